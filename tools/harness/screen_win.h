// What the screen shows, as a user would see it: for screenshots of a test or a demo run.
#pragma once

#include <windows.h>

#include <cstddef>

#include "base/image.h"
#include "base/scoped_win.h"

namespace vorlix::testing {

// The pixels of a rectangle of the screen; blank when the copy cannot be made.
inline Image screenImage(const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    Image img(w, h);
    win::ScopedWindowDC screen(nullptr);
    win::ScopedMemoryDC mem(screen.get());
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB};
    void* bits = nullptr;
    win::ScopedBitmap dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.get() || !bits) return img;
    {
        win::ScopedSelect select(mem.get(), dib.get());
        BitBlt(mem.get(), 0, 0, w, h, screen.get(), area.left, area.top, SRCCOPY | CAPTUREBLT);
        GdiFlush();
    }
    const int stride = (w * 3 + 3) & ~3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE* p = static_cast<BYTE*>(bits) + size_t(y) * size_t(stride) + size_t(x) * 3;
            img.setPixel(x, y, {p[2], p[1], p[0]});
        }
    return img;
}

// The whole screen.
inline Image screenImage() {
    return screenImage(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

// The colour of one pixel of the screen.
inline COLORREF screenPixel(int x, int y) {
    win::ScopedWindowDC screen(nullptr);
    return GetPixel(screen.get(), x, y);
}

}  // namespace vorlix::testing
