// Capture of a drawing region: the two picks in the CAD application, the pixel rectangle
// of the view they span, and its pixels, from the screen or from a BMP that the CAD
// exports. Portable: the CAD is reached through cad::Object and the desktop through
// CaptureDesktop (capture_desktop_win.h on Windows, fakes in tests).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/image.h"
#include "cad/automation.h"
#include "capture/capture_geometry.h"

namespace vorlix {

// What the capture needs of the desktop around the CAD application.
class CaptureDesktop {
public:
    virtual ~CaptureDesktop() = default;
    // The program's own main window.
    virtual void minimizeMainWindow() = 0;
    virtual void restoreMainWindow() = 0;  // back to the normal state
    virtual void setMainWindowForeground() = 0;
    virtual void setForegroundWindow(int64_t hwnd) = 0;
    virtual int64_t foregroundWindow() = 0;
    // ESC (virtual key 0x1B with the scan code the keyboard layout gives it).
    virtual void escapeKeyDown() = 0;
    virtual void escapeKeyUp() = 0;
    virtual void sleepMs(unsigned ms) = 0;
    // width x height pixels of a window's client area from (left, top); pixels outside
    // the window keep the image's initial colour. Throws on failure.
    virtual Image copyWindowPixels(int64_t hwnd, int left, int top, int width, int height) = 0;
    // A BMP file as 24-bit RGB. Throws on failure.
    virtual Image loadBmp(const fs::path& path) = 0;
};

// The pixel rectangle of a capture in the view's pixels.
struct CaptureRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const CaptureRect&) const = default;
};

// Rounding to the nearest integer, ties to the even one (801.5 -> 802, 800.5 -> 800).
// Throws cad::AutomationError when the value is outside the 32-bit range.
int32_t roundHalfEvenToInt32(double value);

// The view pixel of a drawing point: x = trunc((P.x - C.x) / u) + W div 2,
// y = H div 2 - trunc((P.y - C.y) / u), truncation toward zero throughout.
struct ViewPixel {
    int x = 0, y = 0;
};
ViewPixel drawingToViewPixel(double px, double py, double cx, double cy, double unitsPerPixel, int32_t screenW,
                             int32_t screenH);

// The CAD-specific choices, by the target ProgID.
bool escapeByKeyPress(std::string_view progId);    // contains "Auto", case-sensitive
bool captureByBmpExport(std::string_view progId);  // upper-cased: AUTOCAD, PCAD or DRAFTSIGHT first

inline constexpr const char* kFirstCornerPrompt = "\n切り取りコーナーの 1 点目を指示 : ";
inline constexpr const char* kSecondCornerPrompt = "\n切り取りコーナーの 2 点目を指示 : ";
inline constexpr const char* kBmpMissingMessage = "BMPOUT した BMP ファイルが見つかりません.";

struct RegionCaptureSettings {
    std::string progId;      // the target ProgID
    fs::path bmpExportFile;  // where the CAD writes its BMP export
};

// The guarded capture block: picks with object snap off, the view geometry, the pixels.
// Any error of a CAD call or of imaging ends it and is otherwise ignored. On the way it
// writes geometry (unitsPerPixel and origin, then width and height) once both picks
// succeeded and the screen size is positive. Returns the captured image, or nothing;
// a rectangle without area gives nothing. log receives the lines for the message log.
std::optional<Image> captureRegion(cad::Object& application, const RegionCaptureSettings& settings,
                                   CaptureDesktop& desktop, CaptureGeometry& geometry,
                                   const std::function<void(const std::string&)>& log);

}  // namespace vorlix
