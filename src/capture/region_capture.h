// Capture of a drawing region: the two picks in the CAD application, the pixel rectangle
// of the view they span, and its pixels, from the screen or from a BMP that the CAD
// exports. Portable: the CAD is reached through cad::Object and the desktop through
// Desktop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/desktop.h"
#include "base/files.h"
#include "base/geometry.h"
#include "base/image.h"
#include "cad/automation.h"
#include "capture/capture_geometry.h"

namespace vorlix {

// Rounding to the nearest integer, ties to the even one (801.5 -> 802, 800.5 -> 800).
// Throws cad::AutomationError when the value is outside the 32-bit range.
int32_t roundHalfEvenToInt32(double value);

// The view pixel of a drawing point: x = trunc((P.x - C.x) / u) + W div 2,
// y = H div 2 - trunc((P.y - C.y) / u), truncation toward zero throughout.
PixelPoint drawingToViewPixel(double px, double py, double cx, double cy, double unitsPerPixel, int32_t screenW,
                              int32_t screenH);

// The part of a rectangle that lies in a view of viewWidth x viewHeight pixels; one without
// area comes back as it is.
PixelRect clipToView(const PixelRect& r, int32_t viewWidth, int32_t viewHeight);

// The CAD-specific choices, by the target ProgID.
bool escapeByKeyPress(std::string_view progId);    // contains "Auto", case-sensitive
bool captureByBmpExport(std::string_view progId);  // upper-cased: AUTOCAD, PCAD or DRAFTSIGHT first

inline constexpr const char* kFirstCornerPrompt = "\n切り取りコーナーの 1 点目を指示 : ";
inline constexpr const char* kSecondCornerPrompt = "\n切り取りコーナーの 2 点目を指示 : ";
inline constexpr const char* kBmpMissingMessage = "BMPOUT した BMP ファイルが見つかりません.";
inline constexpr const char* kClippedMessage =
    "切り取り範囲が CAD の表示範囲の外にはみ出したため, 表示範囲の内側だけを切り取りました.";
inline constexpr const char* kTooLargeMessage = "切り取り範囲が大きすぎます.";

struct RegionCaptureSettings {
    std::string progId;      // the target ProgID
    fs::path bmpExportFile;  // where the CAD writes its BMP export
};

// The guarded capture block: picks with object snap off, the view geometry, the pixels.
// Any error of a CAD call or of imaging ends it and is otherwise ignored. On the way it
// writes geometry (unitsPerPixel and origin, then width and height) once both picks
// succeeded and the screen size is positive. Returns the captured image, or nothing;
// a rectangle without area gives nothing. log receives the lines for the message log.
std::optional<Image> captureRegion(cad::Object& application, const RegionCaptureSettings& settings, Desktop& desktop,
                                   CaptureGeometry& geometry, const std::function<void(const std::string&)>& log);

}  // namespace vorlix
