#include "review/highlight.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace vorlix {

namespace {

constexpr int kPreviewMargin = 20;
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

void sleepFor(Desktop& desktop, int ms) {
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
                    Desktop& desktop) {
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
        desktop.drawOutline(surface, arrow.corners(), kArrowColor, kArrowPenWidth);
    } catch (const std::exception&) {
        // The CAD went away, refused a call or answered with something else: no highlight.
    }
}

namespace {

// Products of two coordinate differences need up to 66 bits.
__extension__ typedef __int128 Wide;

// Calls put(x, y) for each pixel of the 1-pixel line from (x0, y0) towards (x1, y1) that lies
// in `window`, the end point left out. The pixels are those of the usual error-stepping walk:
// the coordinate that moves farther steps every time, and after i steps the other one has
// stepped floor((2 * minor * i + major - 1) / (2 * major)) times. Only the steps whose
// leading coordinate lies in the window are visited, so a line whose ends lie billions of
// pixels apart costs no more than one across the window.
template <class Put>
void forEachLinePixel(PixelPoint from, PixelPoint to, const WidePixelRect& window, Put put) {
    const int64_t x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool alongX = dx >= dy;
    const int64_t major = alongX ? dx : dy, minor = alongX ? dy : dx;
    const int64_t start = alongX ? x0 : y0, step = alongX ? sx : sy;
    const int64_t low = alongX ? window.left : window.top, high = alongX ? window.right() : window.bottom();
    // Steps i in [0, major) whose leading coordinate start + step * i lies in [low, high).
    int64_t first = 0, last = major;
    if (step > 0) {
        first = std::max(first, low - start);
        last = std::min(last, high - start);
    } else {
        first = std::max(first, start - high + 1);
        last = std::min(last, start - low + 1);
    }
    for (int64_t i = first; i < last; ++i) {
        const int64_t moved = int64_t((Wide(2) * minor * i + major - 1) / (Wide(2) * major));
        const int64_t x = alongX ? x0 + sx * i : x0 + sx * moved;
        const int64_t y = alongX ? y0 + sy * moved : y0 + sy * i;
        if (window.contains(x, y)) put(x, y);
    }
}

}  // namespace

void drawThinLine(Image& image, PixelPoint from, PixelPoint to, Rgb colour) {
    forEachLinePixel(from, to, WidePixelRect{0, 0, image.width(), image.height()},
                     [&](int64_t x, int64_t y) { image.setPixel(int(x), int(y), colour); });
}

Image makeHighlightPreview(const Image& source, const PixelQuad& box, Rgb frame) {
    int64_t minX = source.width(), minY = source.height(), maxX = 0, maxY = 0;
    for (const PixelPoint& p : box) {
        minX = std::min<int64_t>(minX, p.x);
        maxX = std::max<int64_t>(maxX, p.x);
        minY = std::min<int64_t>(minY, p.y);
        maxY = std::max<int64_t>(maxY, p.y);
    }
    // The crop of the box and its margin. Where it would be larger than the image and its
    // margin, it is cut to them: what lies farther out is empty and would only cost memory (a
    // box of 30000 pixels a side would need gigabytes). A crop no larger keeps its size, so
    // for any box on or near the image the preview is the one the plain rule gives.
    auto span = [](int64_t low, int64_t high, int64_t side, int64_t& from, int64_t& to) {
        from = low - kPreviewMargin, to = high + kPreviewMargin;
        if (to - from <= side + 2 * kPreviewMargin) return;
        from = std::max<int64_t>(from, -kPreviewMargin);
        to = std::min<int64_t>(to, side + kPreviewMargin);
    };
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    span(minX, maxX, source.width(), left, right);
    span(minY, maxY, source.height(), top, bottom);
    const WidePixelRect crop{left, top, right - left, bottom - top};
    Image out(int(crop.width), int(crop.height), Rgb{0, 0, 0});
    copyRect(source, {int(crop.left), int(crop.top), out.width(), out.height()}, out, {0, 0});

    // The outline and the marker go onto the image's pixels only, so they are drawn straight
    // into the crop, where it overlaps the image, instead of onto a copy of the whole image.
    const int64_t drawLeft = std::max<int64_t>(crop.left, 0), drawTop = std::max<int64_t>(crop.top, 0);
    const WidePixelRect drawable{drawLeft, drawTop, std::min<int64_t>(crop.right(), source.width()) - drawLeft,
                                 std::min<int64_t>(crop.bottom(), source.height()) - drawTop};
    auto put = [&](int64_t x, int64_t y, Rgb c) { out.setPixel(int(x - crop.left), int(y - crop.top), c); };
    for (size_t i = 0; i < box.size(); ++i)
        forEachLinePixel(box[i], box[(i + 1) % box.size()], drawable, [&](int64_t x, int64_t y) { put(x, y, frame); });
    const int64_t cx = (int64_t(box[0].x) + box[3].x) / 2, cy = (int64_t(box[0].y) + box[3].y) / 2;
    for (int64_t y = cy - 1; y <= cy + 1; ++y)
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            if (drawable.contains(x, y)) put(x, y, x == cx && y == cy ? frame : kMarkerOutline);
    return out;
}

const Image& CachedImageFile::load(const fs::path& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    const fs::file_time_type time = error ? fs::file_time_type{} : fs::last_write_time(path, error);
    if (loaded_ && !error && path == path_ && size == size_ && time == time_) return image_;
    clear();
    Image image = loadPng(path);  // throws FileError or ImageError for what cannot be read
    if (!error) {
        image_ = std::move(image);
        path_ = path, size_ = size, time_ = time;
        loaded_ = true;
        return image_;
    }
    // The file's size or time could not be read: use it this once, keep nothing.
    image_ = std::move(image);
    return image_;
}

void CachedImageFile::keep(const fs::path& path, Image image) {
    clear();
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error) return;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) return;
    image_ = std::move(image);
    path_ = path, size_ = size, time_ = time;
    loaded_ = true;
}

void CachedImageFile::clear() {
    loaded_ = false;
    image_ = Image();
    path_.clear();
}

}  // namespace vorlix
