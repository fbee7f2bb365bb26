// The desktop around the program: its own main window, the other programs' windows, the
// keyboard, the screen's pixels and the passing of time. Every handler that reaches past
// its own controls goes through this one interface: Windows implements it in
// desktop_win.h, and the tests hand the forms a recording fake.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/colors.h"
#include "base/files.h"
#include "base/geometry.h"
#include "base/image.h"

namespace vorlix {

// Window handles travel as 64-bit integers, as the CAD reports them.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The program's own main window.
    virtual void minimizeMainWindow() = 0;
    virtual void restoreMainWindow() = 0;  // back to the normal state
    virtual void setMainWindowForeground() = 0;

    // Other windows. Whether a foreground request is granted is the system's choice.
    virtual void setForegroundWindow(int64_t hwnd) = 0;
    virtual int64_t foregroundWindow() = 0;
    virtual int64_t desktopWindow() = 0;
    // The screen position of the top-left corner of the window's outer rectangle, and of
    // its first child window's; (0, 0) when there is no such window.
    virtual PixelPoint windowScreenOrigin(int64_t hwnd) = 0;
    virtual PixelPoint firstChildScreenOrigin(int64_t hwnd) = 0;
    // The primary display's full size in pixels.
    virtual PixelPoint screenSize() = 0;
    // For a rectangle that lies on no monitor at all, the work area of the monitor nearest
    // to it; nothing when some monitor shows part of it.
    virtual std::optional<PixelRect> workAreaIfOffScreen(const PixelRect& rect) = 0;

    // ESC (virtual key 0x1B with the scan code the keyboard layout gives it).
    virtual void escapeKeyDown() = 0;
    virtual void escapeKeyUp() = 0;

    // On the window's device context, with a solid pen in the ordinary copy mode: lines from
    // the first corner through the others and back to the first. Nothing when the window
    // cannot be drawn on.
    virtual void drawOutline(int64_t surface, std::span<const PixelPoint> corners, Rgb colour, int penWidth) = 0;
    // The pixels of `area` of a window's client area; pixels outside the window keep the
    // image's initial colour. Throws on failure.
    virtual Image copyWindowPixels(int64_t hwnd, const PixelRect& area) = 0;
    // A BMP file as 24-bit RGB, read as the system reads bitmaps. Throws on failure.
    virtual Image loadBmp(const fs::path& path) = 0;

    // A fixed pause of a protocol with another program, on the user-interface thread.
    virtual void sleepMs(unsigned ms) = 0;
    // Handles every window message waiting in this thread's queue, then returns.
    virtual void processMessages() = 0;
};

}  // namespace vorlix
