/*
 * Turns window handles held as 64-bit integers back into HWNDs to find screen origins and outline
 * the arrow with GDI, giving up silently when no DC or pen is to be had.
 */
#include "review/highlight_win.h"

#include <windows.h>

#include "base/scoped_win.h"

namespace vorlix {

namespace {

HWND asHwnd(int64_t v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }

PixelPoint topLeft(HWND hwnd) {
    RECT r{};
    if (!hwnd || !GetWindowRect(hwnd, &r)) return {};
    return {r.left, r.top};
}

}  // namespace

int64_t SystemHighlightDesktop::desktopWindow() { return reinterpret_cast<intptr_t>(GetDesktopWindow()); }

PixelPoint SystemHighlightDesktop::firstChildScreenOrigin(int64_t hwnd) {
    return topLeft(GetWindow(asHwnd(hwnd), GW_CHILD));
}

PixelPoint SystemHighlightDesktop::windowScreenOrigin(int64_t hwnd) { return topLeft(asHwnd(hwnd)); }

void SystemHighlightDesktop::drawArrow(int64_t surface, PixelPoint tip, int length, int halfHeight) {
    const HWND window = asHwnd(surface);
    win::ScopedWindowDC dc(window);
    if (!dc) return;
    win::ScopedPen pen(CreatePen(PS_SOLID, kArrowPenWidth, RGB(kArrowColor.r, kArrowColor.g, kArrowColor.b)));
    if (!pen) return;
    // Declared after the DC and the pen, so destroyed before them: a pen must not be deleted while
    // selected.
    win::ScopedSelect selected(dc.get(), pen.get());
    // Another program's DC may come with any mix mode; the arrow is plain paint.
    const int previousRop = SetROP2(dc.get(), R2_COPYPEN);
    // Each LineTo starts where the last ended; tip (500, 400), length 50, halfHeight 25 goes
    // through (450, 375) and (450, 425).
    MoveToEx(dc.get(), tip.x, tip.y, nullptr);
    LineTo(dc.get(), tip.x - length, tip.y - halfHeight);
    LineTo(dc.get(), tip.x - length, tip.y + halfHeight);
    LineTo(dc.get(), tip.x, tip.y);
    // SetROP2 returns 0 on failure, which leaves no mode to restore.
    if (previousRop) SetROP2(dc.get(), previousRop);
}

void SystemHighlightDesktop::sleepMs(unsigned ms) { Sleep(ms); }

}  // namespace vorlix
