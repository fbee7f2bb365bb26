// The desktop operations of a capture on Windows: the main window's state and the
// foreground, a synthesized ESC key, pixels of another program's window, BMP files.
#pragma once

#include <windows.h>

#include "capture/region_capture.h"

namespace vorlix {

class SystemCaptureDesktop final : public CaptureDesktop {
public:
    explicit SystemCaptureDesktop(HWND mainWindow) : main_(mainWindow) {}
    void minimizeMainWindow() override;
    void restoreMainWindow() override;
    void setMainWindowForeground() override;
    void setForegroundWindow(int64_t hwnd) override;
    int64_t foregroundWindow() override;
    void escapeKeyDown() override;
    void escapeKeyUp() override;
    void sleepMs(unsigned ms) override;
    // BitBlt with SRCCOPY | CAPTUREBLT from GetDC(hwnd) into a 24-bit top-down DIB section.
    Image copyWindowPixels(int64_t hwnd, int left, int top, int width, int height) override;
    Image loadBmp(const fs::path& path) override;

private:
    HWND main_;
};

}  // namespace vorlix
