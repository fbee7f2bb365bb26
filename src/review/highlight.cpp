#include "review/highlight.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/numtext.h"

namespace vorlix {

namespace {

constexpr int kPreviewMargin = 20;
// No capture comes near this; a box beyond it is garbage that must not allocate gigabytes.
constexpr int64_t kMaxPreviewSide = 1 << 15;
constexpr Rgb kMarkerOutline{255, 0, 0};

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The screen size element as an integer, rounded to nearest with ties to even; nullopt
// for what no integer holds.
std::optional<int> roundedPixels(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < double(INT_MIN) || r > double(INT_MAX)) return std::nullopt;
    return int(r);
}

void sleepFor(HighlightDesktop& desktop, int ms) {
    if (ms > 0) desktop.sleepMs(unsigned(ms));
}

}  // namespace

ArrowShape arrowFor(int w, int h, PixelPoint offset) {
    ArrowShape a;
    a.tip = {w / 2 + offset.x, h / 2 + offset.y};
    a.length = int(std::trunc(double(w) * 0.05));
    a.halfHeight = int(std::trunc(double(w) * 0.05 * 0.5));
    return a;
}

void showPointOnCad(cad::Object& application, double x, double y, bool drawArrow, const HighlightTarget& target,
                    HighlightDesktop& desktop) {
    try {
        cad::ObjectPtr document = application.getObject("ActiveDocument");
        const double viewSize = document->call("GetVariable", {"VIEWSIZE"}).toDouble();
        const cad::Value point = cad::Value::point(x, y, 0.0);
        application.call("ZoomCenter", {point, viewSize});
        // This family needs a second call before the view really moves.
        if (contains(target.progId, "Gcad")) application.call("ZoomCenter", {point, viewSize});
        if (!drawArrow) return;

        // Give the CAD time to repaint the moved view, or it paints over the arrow.
        if (contains(target.progId, "ZWCAD")) sleepFor(desktop, target.zcadSleep);
        int64_t surface = 0;
        PixelPoint offset;
        if (contains(target.progId, "Auto")) {
            sleepFor(desktop, target.acadSleep);
            const int64_t view = document->get("HWND").toInt64();
            surface = desktop.desktopWindow();
            offset = desktop.firstChildScreenOrigin(view);
        } else if (contains(target.progId, "PCAD")) {
            const int64_t view = document->get("HWND").toInt64();
            surface = desktop.desktopWindow();
            offset = desktop.windowScreenOrigin(view);
        } else {
            surface = document->get("HWND").toInt64();
        }

        const std::vector<double> size = document->call("GetVariable", {"SCREENSIZE"}).toDoubles();
        if (size.size() < 2) return;
        const std::optional<int> w = roundedPixels(size[0]), h = roundedPixels(size[1]);
        if (!w || !h || surface == 0 || *w <= 0 || *h <= 0) return;
        const ArrowShape arrow = arrowFor(*w, *h, offset);
        desktop.drawArrow(surface, arrow.tip, arrow.length, arrow.halfHeight);
    } catch (const std::exception&) {
        // The CAD went away, refused a call or answered with something else: no highlight.
    }
}

std::optional<std::array<int32_t, 8>> parsePixelBox(std::string_view cell) {
    std::array<int32_t, 8> box{};
    size_t field = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = cell.find(',', start);
        const std::string_view part = cell.substr(start, comma == std::string_view::npos ? cell.npos : comma - start);
        if (field == box.size()) return std::nullopt;
        box[field++] = parseInt32(part).value_or(-1);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (field != box.size()) return std::nullopt;
    return box;
}

void drawThinLine(Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
    const int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int64_t steps = std::max(dx, dy);
    int64_t err = dx - dy;
    int64_t x = x0, y = y0;
    for (int64_t i = 0; i < steps; ++i) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) image.setPixel(int(x), int(y), colour);
        const int64_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

std::optional<Image> makeHighlightPreview(const Image& source, const std::array<int32_t, 8>& box, Rgb frame) {
    int64_t minX = source.width(), minY = source.height(), maxX = 0, maxY = 0;
    for (size_t i = 0; i < box.size(); i += 2) {
        minX = std::min<int64_t>(minX, box[i]);
        maxX = std::max<int64_t>(maxX, box[i]);
        minY = std::min<int64_t>(minY, box[i + 1]);
        maxY = std::max<int64_t>(maxY, box[i + 1]);
    }
    const int64_t width = maxX - minX + 2 * kPreviewMargin, height = maxY - minY + 2 * kPreviewMargin;
    if (width > kMaxPreviewSide || height > kMaxPreviewSide) return std::nullopt;

    Image drawn = source;
    for (size_t i = 0; i < box.size(); i += 2) {
        const size_t next = (i + 2) % box.size();
        drawThinLine(drawn, box[i], box[i + 1], box[next], box[next + 1], frame);
    }
    const int64_t cx = (int64_t(box[0]) + box[6]) / 2, cy = (int64_t(box[1]) + box[7]) / 2;
    for (int64_t y = cy - 1; y <= cy + 1; ++y)
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            if (drawn.contains(int(x), int(y))) drawn.setPixel(int(x), int(y), x == cx && y == cy ? frame : kMarkerOutline);

    Image crop(int(width), int(height), Rgb{0, 0, 0});
    copyRect(drawn, int(minX - kPreviewMargin), int(minY - kPreviewMargin), int(width), int(height), crop, 0, 0);
    return crop;
}

}  // namespace vorlix
