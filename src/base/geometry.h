// Plane geometry in drawing units (X to the right, Y up).
#pragma once

namespace vorlix {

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
