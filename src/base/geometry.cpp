/*
 * Computes the distance, direction and midpoint of point pairs in double precision.
 */
#include "geometry.h"

#include <cmath>
#include <numbers>

namespace vorlix {

double pointDistance(PointD a, PointD b) {
    const double dy = a.y - b.y;
    const double dx = a.x - b.x;
    return std::sqrt(dy * dy + dx * dx);
}

double vectorAngle(PointD a, PointD b) {
    constexpr double pi = std::numbers::pi;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Negated comparisons so that NaN takes the degenerate branch.
    if (!(std::fabs(dx) >= 0.00001)) return a.y < b.y ? pi / 2 : 3 * pi / 2;
    if (!(std::fabs(dy) >= 0.00001)) return a.x < b.x ? 0.0 : pi;
    // The absolute slope gives an angle in the first quadrant, and the signs of dx and dy then
    // place it: a (0,0), b (-1,1) gives t = pi/4 and returns 3*pi/4.
    const double t = std::fabs(std::atan(dy / dx));
    if (dx >= 0 && dy >= 0) return t;
    if (dx < 0 && dy >= 0) return pi - t;
    if (dx < 0) return pi + t;
    return 2 * pi - t;
}

PointD midpoint(PointD a, PointD b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace vorlix
