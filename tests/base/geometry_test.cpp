/*
 * Checks the angle and distance between points, and the edge rules of pixel rectangles. Angles run
 * from 0 up to 2 pi, measured from the first point to the second, with positive y at pi / 2.
 * Rectangles are half-open and compute their edges in 64 bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/geometry.h"

namespace vorlix {
namespace {

TEST(GeometryTest, VectorAngle) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        PointD a, b;
        double expected;
    };
    // Differences of 0.000009 count as zero: (0.000009, 1) gives exactly pi / 2 and (1, 0.000009)
    // gives 0. Two equal points give 3 pi / 2, and a NaN in x is treated as a vertical direction.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 0},           {{0, 0}, {-1, 0}, pi},
        {{0, 0}, {0, 1}, pi / 2},      {{0, 0}, {0, -1}, 3 * pi / 2},
        {{5, 5}, {5, 5}, 3 * pi / 2},  {{0, 0}, {1, 1}, pi / 4},
        {{0, 0}, {-1, 1}, 3 * pi / 4}, {{0, 0}, {-1, -1}, 5 * pi / 4},
        {{0, 0}, {1, -1}, 7 * pi / 4}, {{0, 0}, {0.000009, 1}, pi / 2},
        {{0, 0}, {1, 0.000009}, 0},    {{0, 0}, {std::nan(""), 1}, pi / 2},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(vectorAngle(c.a, c.b), c.expected) << c.b.x << "," << c.b.y;
    EXPECT_DOUBLE_EQ(pointDistance({1, 2}, {4, 6}), 5.0);
}

TEST(GeometryTest, PixelRectExcludesItsRightAndBottomEdges) {
    // Right is 10 + 30 = 40 and bottom is 20 + 40 = 60, so the last pixel inside is (39, 59).
    const PixelRect r{10, 20, 30, 40};
    EXPECT_EQ(r.right(), 40);
    EXPECT_EQ(r.bottom(), 60);
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(39, 59));
    EXPECT_FALSE(r.contains(40, 30));
    EXPECT_FALSE(r.contains(20, 60));
    EXPECT_FALSE(r.contains(9, 30));
    EXPECT_FALSE(r.empty());
    // A zero or negative size makes the rectangle empty, and it then does not contain even its own
    // corner.
    for (const PixelRect& flat : {PixelRect{5, 5, 0, 4}, PixelRect{5, 5, 4, 0}, PixelRect{5, 5, -3, 4}}) {
        EXPECT_TRUE(flat.empty());
        EXPECT_FALSE(flat.contains(5, 5));
    }
    // Edges past the 32-bit range do not wrap round.
    const PixelRect far{2147483647 - 5, -2147483647 - 1, 100, 2147483647};
    EXPECT_EQ(far.right(), int64_t(2147483647) + 95);
    EXPECT_EQ(far.bottom(), -1);
    EXPECT_TRUE(far.contains(int64_t(2147483647) + 10, -5));
    // Runs from -2^40 up to but not including 2^40, so positions as well as edges need 64 bits.
    const WidePixelRect wide{-(int64_t(1) << 40), 0, int64_t(1) << 41, 1};
    EXPECT_TRUE(wide.contains(-(int64_t(1) << 40), 0));
    EXPECT_TRUE(wide.contains((int64_t(1) << 40) - 1, 0));
    EXPECT_FALSE(wide.contains(int64_t(1) << 40, 0));
}

}  // namespace
}  // namespace vorlix
