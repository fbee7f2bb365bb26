/*
 * Carries out the desktop side of a capture with Win32 calls: window state and focus, the Escape
 * key, pauses, and pixels copied into an Image. Window contents and BMP files share one path:
 * copyFromDc blits a rectangle into a 24-bit DIB, and toImage turns that into an Image. The pixel
 * functions throw std::runtime_error when a step they check fails, while the window and key
 * functions report nothing.
 */
#include "capture/capture_desktop_win.h"

#include <cstring>
#include <stdexcept>

#include "base/scoped_win.h"

namespace vorlix {

namespace {

// CAPTUREBLT includes layered windows lying over the source, which a plain SRCCOPY may leave out.
constexpr DWORD kCopyWithLayered = 0x40CC0020;  // SRCCOPY | CAPTUREBLT

HWND toHwnd(int64_t value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }

// Sends half a key press; a down without a later up leaves Escape pressed for the whole system.
void sendEscape(bool up) {
    const BYTE scan = static_cast<BYTE>(MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC));
    keybd_event(VK_ESCAPE, scan, up ? KEYEVENTF_KEYUP : 0, 0);
}

// A 24-bit top-down DIB section: rows are 4-byte aligned, pixels in B G R order.
struct DibSection {
    win::ScopedBitmap bitmap;
    uint8_t* bits = nullptr;
    size_t stride = 0;
};

DibSection makeDib(HDC dc, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 in memory is the top row and toImage need
    // not flip.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    DibSection dib;
    dib.bitmap.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.bitmap || !bits) throw std::runtime_error("CreateDIBSection failed");
    dib.bits = static_cast<uint8_t*>(bits);
    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and gets 16, width 4 needs 12
    // and keeps 12.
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
            // Swaps the first and third bytes, turning B G R into R G B.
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
    // makeDib relies on positive sizes: it negates the height and casts the width to size_t.
    if (width <= 0 || height <= 0) throw std::runtime_error("empty rectangle");
    win::ScopedMemoryDC memory(source);
    if (!memory) throw std::runtime_error("CreateCompatibleDC failed");
    DibSection dib = makeDib(source, width, height);
    {
        // The block ends the selection before toImage reads the bitmap's memory.
        win::ScopedSelect select(memory.get(), dib.bitmap.get());
        if (!BitBlt(memory.get(), 0, 0, width, height, source, left, top, rop))
            throw std::runtime_error("BitBlt failed");
    }
    return toImage(dib, width, height);
}

}  // namespace

void SystemCaptureDesktop::minimizeMainWindow() { ShowWindow(main_, SW_MINIMIZE); }
void SystemCaptureDesktop::restoreMainWindow() { ShowWindow(main_, SW_RESTORE); }
void SystemCaptureDesktop::setMainWindowForeground() { SetForegroundWindow(main_); }
void SystemCaptureDesktop::setForegroundWindow(int64_t hwnd) { SetForegroundWindow(toHwnd(hwnd)); }
int64_t SystemCaptureDesktop::foregroundWindow() {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(GetForegroundWindow()));
}
void SystemCaptureDesktop::escapeKeyDown() { sendEscape(false); }
void SystemCaptureDesktop::escapeKeyUp() { sendEscape(true); }
void SystemCaptureDesktop::sleepMs(unsigned ms) { Sleep(ms); }

Image SystemCaptureDesktop::copyWindowPixels(int64_t hwnd, int left, int top, int width, int height) {
    win::ScopedWindowDC dc(toHwnd(hwnd));
    if (!dc) throw std::runtime_error("GetDC failed");
    return copyFromDc(dc.get(), left, top, width, height, kCopyWithLayered);
}

Image SystemCaptureDesktop::loadBmp(const fs::path& path) {
    win::ScopedBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!bitmap) throw std::runtime_error("LoadImage failed");
    BITMAP info{};
    if (!GetObjectW(bitmap.get(), sizeof info, &info)) throw std::runtime_error("GetObject failed");
    win::ScopedMemoryDC source(nullptr);
    if (!source) throw std::runtime_error("CreateCompatibleDC failed");
    // Declared last, so destroyed first: GDI cannot delete a bitmap that is still selected into a
    // DC.
    win::ScopedSelect select(source.get(), bitmap.get());
    // BitBlt converts to the 24-bit DIB, so the file's own colour depth does not matter to
    // toImage.
    return copyFromDc(source.get(), 0, 0, info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
}

}  // namespace vorlix
