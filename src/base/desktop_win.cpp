/*
 * Carries out window, keyboard, drawing and message-queue requests by direct Win32 calls, with
 * handles turned from 64-bit integers into HWNDs on the way in and back on the way out. Window
 * pixels and bitmap files share one path: copyFromDc blits into a fresh 24-bit DIB, and toImage
 * reorders its bytes into RGB. Scoped wrappers hold the GDI objects, so the order in which they
 * are declared fixes the order of their release. Image failures throw, while drawOutline gives up
 * silently.
 */
#include "base/desktop_win.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/geometry_win.h"
#include "base/message_pump_win.h"
#include "base/scoped_win.h"

namespace vorlix::win {

namespace {

// CAPTUREBLT adds the layered windows lying over the source; loadBmp reads from a memory DC and
// does with plain SRCCOPY.
constexpr DWORD kCopyWithLayered = 0x40CC0020;  // SRCCOPY | CAPTUREBLT

HWND toHwnd(int64_t value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }

PixelPoint topLeft(HWND hwnd) {
    RECT r{};
    if (!hwnd || !GetWindowRect(hwnd, &r)) return {};
    return {r.left, r.top};
}

// The key enters the system's input stream and names no window, so it goes to whichever one has
// the keyboard focus. Each press needs its matching release, or the key counts as held down.
void sendEscape(bool up) {
    const BYTE scan = static_cast<BYTE>(MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC));
    keybd_event(VK_ESCAPE, scan, up ? KEYEVENTF_KEYUP : 0, 0);
}

// A 24-bit top-down DIB section: rows are 4-byte aligned, pixels in B G R order.
struct DibSection {
    ScopedBitmap bitmap;
    // Points into memory that belongs to `bitmap`, so it is valid only while the bitmap lives.
    uint8_t* bits = nullptr;
    size_t stride = 0;
};

DibSection makeDib(HDC dc, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order in which toImage walks the
    // rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    DibSection dib;
    dib.bitmap.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.bitmap || !bits) throw std::runtime_error("CreateDIBSection failed");
    dib.bits = static_cast<uint8_t*>(bits);
    // Rounds the row up to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16, width 4
    // stays at 12.
    dib.stride = (size_t(width) * 3 + 3) & ~size_t(3);
    return dib;
}

Image toImage(const DibSection& dib, int width, int height) {
    GdiFlush();  // the DIB's memory is up to date only after GDI's batch has run
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = dib.bits + size_t(y) * dib.stride;
        uint8_t* dst = image.row(y);
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return image;
}

// Copies width x height pixels of a DC at (left, top) into a fresh DIB (zero-filled:
// pixels the source does not have stay black).
Image copyFromDc(HDC source, int left, int top, int width, int height, DWORD rop) {
    // Keeps negative sizes out of makeDib, where the sign of the height selects the row order.
    if (width <= 0 || height <= 0) throw std::runtime_error("empty rectangle");
    ScopedMemoryDC memory(source);
    if (!memory) throw std::runtime_error("CreateCompatibleDC failed");
    DibSection dib = makeDib(source, width, height);
    {
        // The inner block ends the selection before the pixels are read and before the bitmap is
        // released; GDI does not delete a bitmap that is still selected into a DC.
        ScopedSelect select(memory.get(), dib.bitmap.get());
        if (!BitBlt(memory.get(), 0, 0, width, height, source, left, top, rop))
            throw std::runtime_error("BitBlt failed");
    }
    return toImage(dib, width, height);
}

}  // namespace

void SystemDesktop::minimizeMainWindow() { ShowWindow(main_, SW_MINIMIZE); }
void SystemDesktop::restoreMainWindow() { ShowWindow(main_, SW_RESTORE); }
void SystemDesktop::setMainWindowForeground() { SetForegroundWindow(main_); }
void SystemDesktop::setForegroundWindow(int64_t hwnd) { SetForegroundWindow(toHwnd(hwnd)); }
int64_t SystemDesktop::foregroundWindow() {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(GetForegroundWindow()));
}
int64_t SystemDesktop::desktopWindow() { return static_cast<int64_t>(reinterpret_cast<intptr_t>(GetDesktopWindow())); }
PixelPoint SystemDesktop::windowScreenOrigin(int64_t hwnd) { return topLeft(toHwnd(hwnd)); }
// Without a child GetWindow returns null, which topLeft turns into (0, 0).
PixelPoint SystemDesktop::firstChildScreenOrigin(int64_t hwnd) { return topLeft(GetWindow(toHwnd(hwnd), GW_CHILD)); }
PixelPoint SystemDesktop::screenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
std::optional<PixelRect> SystemDesktop::workAreaIfOffScreen(const PixelRect& r) {
    // An empty rectangle is widened to one pixel so that it still covers a place on the screen:
    // left 100 with width 0 tests 100 to 101.
    const RECT rect{r.left, r.top, r.left + std::max(r.width, 1), r.top + std::max(r.height, 1)};
    if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL)) return std::nullopt;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // A failed query gives the same answer as a visible rectangle, so the caller then has no work
    // area to move to.
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) return std::nullopt;
    return toPixelRect(info.rcWork);
}

void SystemDesktop::escapeKeyDown() { sendEscape(false); }
void SystemDesktop::escapeKeyUp() { sendEscape(true); }

void SystemDesktop::drawOutline(int64_t surface, std::span<const PixelPoint> corners, Rgb colour, int penWidth) {
    if (corners.empty()) return;
    ScopedWindowDC dc(toHwnd(surface));
    if (!dc) return;
    ScopedPen pen(CreatePen(PS_SOLID, penWidth, RGB(colour.r, colour.g, colour.b)));
    if (!pen) return;
    // Declared after the pen, so the selection ends before the pen is deleted.
    ScopedSelect selected(dc.get(), pen.get());
    // Another program's DC may come with any mix mode; the outline is plain paint.
    const int previousRop = SetROP2(dc.get(), R2_COPYPEN);
    MoveToEx(dc.get(), corners[0].x, corners[0].y, nullptr);
    // The index runs one past the last corner and wraps: with four corners the steps go to 1, 2, 3
    // and then 0, which closes the outline.
    for (size_t i = 1; i <= corners.size(); ++i) {
        const PixelPoint& to = corners[i % corners.size()];
        LineTo(dc.get(), to.x, to.y);
    }
    // SetROP2 returns 0 when it fails, and then there is no earlier mode to put back.
    if (previousRop) SetROP2(dc.get(), previousRop);
}

Image SystemDesktop::copyWindowPixels(int64_t hwnd, const PixelRect& area) {
    ScopedWindowDC dc(toHwnd(hwnd));
    if (!dc) throw std::runtime_error("GetDC failed");
    return copyFromDc(dc.get(), area.left, area.top, area.width, area.height, kCopyWithLayered);
}

Image SystemDesktop::loadBmp(const fs::path& path) {
    // Sizes of 0 without LR_DEFAULTSIZE keep the bitmap's own dimensions. LR_CREATEDIBSECTION
    // keeps its own colour format too, and the later blit converts it to 24 bits.
    ScopedBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!bitmap) throw std::runtime_error("LoadImage failed");
    BITMAP info{};
    if (!GetObjectW(bitmap.get(), sizeof info, &info)) throw std::runtime_error("GetObject failed");
    ScopedMemoryDC source(nullptr);
    if (!source) throw std::runtime_error("CreateCompatibleDC failed");
    ScopedSelect select(source.get(), bitmap.get());
    return copyFromDc(source.get(), 0, 0, info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
}

void SystemDesktop::sleepMs(unsigned ms) { Sleep(ms); }

void SystemDesktop::processMessages() {
    // A quit belongs to the main loop, which ends the program.
    if (const auto quit = pumpWaitingMessages()) PostQuitMessage(*quit);
}

}  // namespace vorlix::win
