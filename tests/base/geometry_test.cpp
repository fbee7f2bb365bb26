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

}  // namespace
}  // namespace vorlix
