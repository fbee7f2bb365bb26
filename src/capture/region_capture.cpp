#include "capture/region_capture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text.h"

namespace vorlix {

namespace {

// A double that must fit a 32-bit integer: the casts below are undefined otherwise.
int32_t checkedInt32(double value) {
    if (!std::isfinite(value) || value < double(std::numeric_limits<int32_t>::min()) ||
        value > double(std::numeric_limits<int32_t>::max()))
        throw cad::AutomationError(cad::status::Overflow, "value out of range");
    return static_cast<int32_t>(value);
}

// The caller leaves a pick's error as "no point".
std::optional<std::vector<double>> tryPick(cad::Object& document, std::string_view member, const cad::Value& base,
                                           const char* prompt) {
    try {
        cad::ObjectPtr utility = document.getObject("Utility");
        std::vector<double> p = utility->call(member, {base, cad::Value(prompt)}).toDoubles();
        if (p.size() < 2) return std::nullopt;
        return p;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void cancelPending(cad::Object& application, cad::Object& document, const RegionCaptureSettings& settings,
                   Desktop& desktop) {
    if (escapeByKeyPress(settings.progId)) {
        try {
            const int64_t hwnd = application.get("HWND").toInt64();
            desktop.setForegroundWindow(hwnd);
            // A key sent to another window than the CAD's would cancel something else.
            if (desktop.foregroundWindow() == hwnd) {
                desktop.escapeKeyDown();
                desktop.sleepMs(5);
                desktop.escapeKeyUp();
                desktop.sleepMs(100);
            }
        } catch (const std::exception&) {
        }
    } else {
        document.call("SendCommand", {cad::Value("\x1b")});
    }
}

std::optional<Image> exportAndCrop(cad::Object& document, const RegionCaptureSettings& settings, Desktop& desktop,
                                   const PixelRect& r, const std::function<void(const std::string&)>& log) {
    const fs::path& file = settings.bmpExportFile;
    deleteFileIfExists(file);
    document.call("SetVariable", {cad::Value("FILEDIA"), cad::Value(int32_t(0))});
    document.call("SendCommand", {cad::Value("_BMPOUT\r\"" + pathToUtf8(file) + "\"\r\r")});
    document.call("SetVariable", {cad::Value("FILEDIA"), cad::Value(int32_t(1))});
    desktop.sleepMs(500);
    if (!fileExists(file)) {
        log(kBmpMissingMessage);
        return std::nullopt;
    }
    const Image view = desktop.loadBmp(file);
    Image image(r.width, r.height);
    copyRect(view, r, image, {0, 0});
    return image;
}

}  // namespace

int32_t roundHalfEvenToInt32(double value) {
    // nearbyint rounds in the current mode, which is to nearest, ties to even.
    return checkedInt32(std::nearbyint(value));
}

PixelPoint drawingToViewPixel(double px, double py, double cx, double cy, double unitsPerPixel, int32_t screenW,
                              int32_t screenH) {
    const int32_t dx = checkedInt32(std::trunc((px - cx) / unitsPerPixel));
    const int32_t dy = checkedInt32(std::trunc((py - cy) / unitsPerPixel));
    // 64-bit sums: a point far outside the view must not overflow on the way.
    const int64_t x = int64_t(dx) + screenW / 2;
    const int64_t y = int64_t(screenH / 2) - dy;
    return {checkedInt32(double(x)), checkedInt32(double(y))};
}

PixelRect clipToView(const PixelRect& r, int32_t viewWidth, int32_t viewHeight) {
    const int64_t left = std::max<int64_t>(r.left, 0), top = std::max<int64_t>(r.top, 0);
    const int64_t right = std::min<int64_t>(r.right(), viewWidth);
    const int64_t bottom = std::min<int64_t>(r.bottom(), viewHeight);
    // A rectangle without area keeps its corner and size: it is refused as it was picked.
    if (r.empty()) return r;
    return {int(left), int(top), int(std::max<int64_t>(right - left, 0)), int(std::max<int64_t>(bottom - top, 0))};
}

bool escapeByKeyPress(std::string_view progId) { return progId.find("Auto") != std::string_view::npos; }

bool captureByBmpExport(std::string_view progId) {
    const std::string upper = asciiUpper(progId);
    for (const char* prefix : {"AUTOCAD", "PCAD", "DRAFTSIGHT"})
        if (upper.rfind(prefix, 0) == 0) return true;
    return false;
}

std::optional<Image> captureRegion(cad::Object& application, const RegionCaptureSettings& settings, Desktop& desktop,
                                   CaptureGeometry& geometry, const std::function<void(const std::string&)>& log) {
    try {
        cad::ObjectPtr document = application.getObject("ActiveDocument");
        const int16_t osmode = document->call("GetVariable", {cad::Value("osmode")}).toInt16();
        document->call("SetVariable", {cad::Value("osmode"), cad::Value(int32_t(0))});

        const auto p1 = tryPick(*document, "GetPoint", cad::Value::omitted(), kFirstCornerPrompt);
        std::optional<std::vector<double>> p2;
        if (p1) p2 = tryPick(*document, "GetCorner", cad::Value(*p1), kSecondCornerPrompt);

        if (!document->tryCall("SetVariable", std::vector<cad::Value>{cad::Value("osmode"), cad::Value(osmode)})) {
            document->call("SendCommand", {cad::Value("\x1b"
                                                      "SETVAR OSMODE " +
                                                      std::to_string(osmode) + "\r")});
        }
        cancelPending(application, *document, settings, desktop);
        desktop.setMainWindowForeground();
        if (!p1 || !p2) return std::nullopt;

        const int64_t documentWindow = document->get("HWND").toInt64();
        const double viewSize = document->call("GetVariable", {cad::Value("viewsize")}).toDouble();
        const std::vector<double> center = document->call("GetVariable", {cad::Value("viewctr")}).toDoubles();
        const std::vector<double> screen = document->call("GetVariable", {cad::Value("screensize")}).toDoubles();
        if (center.size() < 2 || screen.size() < 2)
            throw cad::AutomationError(cad::status::TypeMismatch, "short array");
        const int32_t w = roundHalfEvenToInt32(screen[0]);
        const int32_t h = roundHalfEvenToInt32(screen[1]);
        if (w <= 0 || h <= 0) return std::nullopt;
        const double viewWidth = viewSize / h * w;

        geometry.unitsPerPixel = viewWidth / w;
        geometry.originX = (*p1)[0];
        geometry.originY = (*p1)[1];
        const double u = geometry.unitsPerPixel;
        const PixelPoint a = drawingToViewPixel((*p1)[0], (*p1)[1], center[0], center[1], u, w, h);
        const PixelPoint b = drawingToViewPixel((*p2)[0], (*p2)[1], center[0], center[1], u, w, h);
        const PixelRect picked{a.x, a.y, checkedInt32(double(b.x) - a.x), checkedInt32(double(b.y) - a.y)};
        // Only the view has pixels: a corner typed in or picked after a zoom may lie far
        // outside it. The image's top-left corner moves with the cut, and the origin with it.
        const PixelRect r = clipToView(picked, w, h);
        if (!picked.empty() && r != picked) log(kClippedMessage);
        geometry.originX = (*p1)[0] + (r.left - picked.left) * u;
        geometry.originY = (*p1)[1] - (r.top - picked.top) * u;
        geometry.width = r.width;
        geometry.height = r.height;
        // Corners picked in the wrong order span no image: nothing is captured, and the
        // OCR step reports the missing image.
        if (r.empty()) return std::nullopt;
        // A view larger than any screen (a CAD's answer gone wrong): no image that the
        // program could not read back.
        if (uint32_t(r.width) > kPngMaxSide || uint32_t(r.height) > kPngMaxSide ||
            uint64_t(r.width) * uint64_t(r.height) > kPngMaxPixels) {
            log(kTooLargeMessage);
            return std::nullopt;
        }

        if (captureByBmpExport(settings.progId)) return exportAndCrop(*document, settings, desktop, r, log);
        return desktop.copyWindowPixels(documentWindow, r);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace vorlix
