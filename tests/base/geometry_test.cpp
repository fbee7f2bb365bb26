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

// Checked against the pixels themselves: every pixel of either rectangle lies in the union,
// and each of its four edge rows and columns holds a pixel of one of them, so none is smaller.
TEST(GeometryTest, UnitedHoldsBothAndNothingMore) {
    struct Case {
        PixelRect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 4, 3}, {2, 1, 5, 5}, {0, 0, 7, 6}},          // overlapping
        {{10, 10, 2, 2}, {-3, 20, 1, 1}, {-3, 10, 15, 11}},  // apart, one to the lower left
        {{0, 0, 10, 10}, {3, 3, 2, 2}, {0, 0, 10, 10}},      // one inside the other
        {{5, 6, 1, 1}, {5, 6, 1, 1}, {5, 6, 1, 1}},          // the same pixel
        {{50, 50, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},        // an empty one far off adds nothing
        {{1, 2, 3, 4}, {-9, -9, 5, -2}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.left << "," << c.a.top << " " << c.b.left << "," << c.b.top);
        const PixelRect u = united(c.a, c.b);
        EXPECT_EQ(u, c.expected);
        EXPECT_EQ(united(c.b, c.a), u);
        bool onLeft = false, onRight = false, onTop = false, onBottom = false;
        for (const PixelRect& r : {c.a, c.b})
            for (int y = r.top; y < r.bottom(); ++y)
                for (int x = r.left; x < r.right(); ++x) {
                    EXPECT_TRUE(u.contains(x, y)) << x << "," << y;
                    onLeft = onLeft || x == u.left, onRight = onRight || x == u.right() - 1;
                    onTop = onTop || y == u.top, onBottom = onBottom || y == u.bottom() - 1;
                }
        EXPECT_TRUE(onLeft && onRight && onTop && onBottom);
    }
    EXPECT_TRUE(united(PixelRect{3, 3, 0, 2}, PixelRect{7, 1, -1, 4}).empty());
    // Far corners of the 64-bit rectangle.
    const WidePixelRect far{int64_t(1) << 40, 0, 1, 1}, near{-(int64_t(1) << 40), 5, 2, 2};
    EXPECT_EQ(united(far, near), (WidePixelRect{-(int64_t(1) << 40), 0, (int64_t(1) << 41) + 1, 7}));
}

TEST(GeometryTest, WithPixelGrowsTheBoundsOfAPiece) {
    // An L of ink walked from its corner: the bounds after each pixel.
    struct Step {
        int x, y;
        PixelRect after;
    };
    const Step steps[] = {
        {4, 4, {4, 4, 1, 1}}, {4, 5, {4, 4, 1, 2}}, {5, 5, {4, 4, 2, 2}},
        {3, 3, {3, 3, 3, 3}}, {4, 4, {3, 3, 3, 3}},  // a pixel already inside changes nothing
    };
    PixelRect bounds{};  // no pixel yet: the first one is the whole piece
    for (const Step& s : steps) {
        bounds = withPixel(bounds, s.x, s.y);
        EXPECT_EQ(bounds, s.after) << s.x << "," << s.y;
    }
}

}  // namespace
}  // namespace vorlix
