#include "base/image.h"

#include <algorithm>
#include <cstring>

namespace vorlix {

Image::Image(int width, int height, Rgb fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(size_t(width_) * size_t(height_) * 3) {
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = 0;
        pixels_.clear();
        return;
    }
    if (fill == Rgb{}) return;  // the vector is zeroed already; a second pass costs as much again
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
    }
}

Image loadPng(const fs::path& path) { return decodePng(readFileBytes(path)); }

void savePng(const Image& image, const fs::path& path) { replaceFileAtomically(path, encodePng(image)); }

void copyRect(const Image& src, const PixelRect& from, Image& dst, PixelPoint to) {
    const int sx = from.left, sy = from.top, dx = to.x, dy = to.y;
    // Clip the rectangle against both images, moving both corners together. 64-bit sums:
    // callers pass coordinates from outside (screen rectangles) that may be far off.
    int64_t x0 = 0, y0 = 0, x1 = from.width, y1 = from.height;  // offsets into the rectangle
    x0 = std::max({x0, -int64_t(sx), -int64_t(dx)});
    y0 = std::max({y0, -int64_t(sy), -int64_t(dy)});
    x1 = std::min({x1, int64_t(src.width()) - sx, int64_t(dst.width()) - dx});
    y1 = std::min({y1, int64_t(src.height()) - sy, int64_t(dst.height()) - dy});
    if (x0 >= x1 || y0 >= y1) return;
    const size_t bytes = size_t(x1 - x0) * 3;
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* in = src.row(int(sy + y)) + size_t(sx + x0) * 3;
        uint8_t* out = dst.row(int(dy + y)) + size_t(dx + x0) * 3;
        std::memmove(out, in, bytes);
    }
}

}  // namespace vorlix
