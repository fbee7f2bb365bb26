// Plane geometry: points in drawing units (X to the right, Y up), and the pixel point,
// rectangle and quad that every box of pixels travels as (x to the right, y down, as
// Windows counts on the screen, in a window and in an image).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

namespace vorlix {

struct PixelPoint {
    int x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Pixels from (left, top), width by height; right() and bottom() are the first column and
// row past it. Int64 for rectangles built around corners anywhere in the 32-bit range.
template <class T>
struct BasicPixelRect {
    T left = 0, top = 0, width = 0, height = 0;
    // In 64 bits: the sum may leave the 32-bit range.
    int64_t right() const { return int64_t(left) + width; }
    int64_t bottom() const { return int64_t(top) + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int64_t x, int64_t y) const { return x >= left && y >= top && x < right() && y < bottom(); }
    bool operator==(const BasicPixelRect&) const = default;
};
using PixelRect = BasicPixelRect<int>;
using WidePixelRect = BasicPixelRect<int64_t>;

// The smallest rectangle holding the pixels of both. An empty one holds no pixels, so it adds
// none (and does not drag the result toward its corner). The result's width and height must
// fit in T.
template <class T>
BasicPixelRect<T> united(const BasicPixelRect<T>& a, const BasicPixelRect<T>& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const T left = std::min(a.left, b.left), top = std::min(a.top, b.top);
    return {left, top, T(std::max(a.right(), b.right()) - left), T(std::max(a.bottom(), b.bottom()) - top)};
}

// The smallest rectangle holding r's pixels and the pixel (x, y): the bounds of a piece of
// ink grown one pixel at a time.
template <class T>
BasicPixelRect<T> withPixel(const BasicPixelRect<T>& r, std::type_identity_t<T> x, std::type_identity_t<T> y) {
    return united(r, {x, y, 1, 1});
}

// The four corners of a text box as read: top-left, top-right, bottom-right, bottom-left of
// the text, at any angle. Written and read as x1,y1,...,x4,y4.
using PixelQuad = std::array<PixelPoint, 4>;

struct PointD {
    double x = 0, y = 0;
};

// Euclidean distance: the square root of the squared Y difference plus the squared X
// difference (summed in that order, so results match the original arithmetic bit for bit).
double pointDistance(PointD a, PointD b);

// Direction of the vector from a to b in radians, 0 <= result < 2*pi, counter-clockwise
// from +X. Nearly vertical vectors (|dx| < 1e-5, or dx not a number) give pi/2 when a.y <
// b.y and 3*pi/2 otherwise, so two equal points give 3*pi/2; nearly horizontal ones
// (|dy| < 1e-5, or NaN) give 0 or pi.
double vectorAngle(PointD a, PointD b);

PointD midpoint(PointD a, PointD b);

}  // namespace vorlix
