// The desktop on Windows: window state and the foreground, a synthesized ESC key, GDI
// drawing on and copying from other programs' windows, BMP files, Sleep and the message
// queue.
#pragma once

#include <windows.h>

#include "base/desktop.h"

namespace vorlix::win {

class SystemDesktop : public Desktop {
public:
    // mainWindow may be null where no window of the program's own is involved.
    explicit SystemDesktop(HWND mainWindow = nullptr) : main_(mainWindow) {}

    void minimizeMainWindow() override;
    void restoreMainWindow() override;
    void setMainWindowForeground() override;
    void setForegroundWindow(int64_t hwnd) override;
    int64_t foregroundWindow() override;
    int64_t desktopWindow() override;
    PixelPoint windowScreenOrigin(int64_t hwnd) override;
    PixelPoint firstChildScreenOrigin(int64_t hwnd) override;
    PixelPoint screenSize() override;
    std::optional<PixelRect> workAreaIfOffScreen(const PixelRect& rect) override;
    void escapeKeyDown() override;
    void escapeKeyUp() override;
    void drawOutline(int64_t surface, std::span<const PixelPoint> corners, Rgb colour, int penWidth) override;
    // BitBlt with SRCCOPY | CAPTUREBLT from GetDC(hwnd) into a 24-bit top-down DIB section.
    Image copyWindowPixels(int64_t hwnd, const PixelRect& area) override;
    Image loadBmp(const fs::path& path) override;
    void sleepMs(unsigned ms) override;
    // A WM_QUIT taken from the queue is posted again: it belongs to the main loop.
    void processMessages() override;

private:
    HWND main_;
};

}  // namespace vorlix::win
