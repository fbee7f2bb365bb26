// The fill kind's membership test against the polygon regions of Windows itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "base/scoped_win.h"
#include "review/erased_image.h"

namespace vorlix {
namespace {

// Corners x1,y1,...,x4,y4, as the table below writes them.
using Box = std::array<int32_t, 8>;

PixelQuad quad(const Box& b) { return {{{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}, {b[6], b[7]}}}; }

win::ScopedRegion regionOf(const Box& b) {
    const POINT corners[4] = {{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}, {b[6], b[7]}};
    return win::ScopedRegion(CreatePolygonRgn(corners, 4, WINDING));
}

std::string describe(const Box& b) {
    std::ostringstream s;
    for (size_t i = 0; i < 8; i += 2) s << '(' << b[i] << ',' << b[i + 1] << ')';
    return s.str();
}

// Every integer point of the box's bounding rectangle and two more on each side.
void expectSameAsRegionEverywhere(const Box& b) {
    const win::ScopedRegion region = regionOf(b);
    ASSERT_TRUE(region) << describe(b);
    const int32_t minX = std::min({b[0], b[2], b[4], b[6]}), maxX = std::max({b[0], b[2], b[4], b[6]});
    const int32_t minY = std::min({b[1], b[3], b[5], b[7]}), maxY = std::max({b[1], b[3], b[5], b[7]});
    for (int32_t y = minY - 2; y <= maxY + 2; ++y)
        for (int32_t x = minX - 2; x <= maxX + 2; ++x)
            ASSERT_EQ(polygonRegionHolds(quad(b), x, y), PtInRegion(region.get(), x, y) != 0)
                << describe(b) << " at " << x << "," << y;
}

// The fill itself: the whole clipped rectangle when the region holds the centre, else nothing.
void expectFillAsRegionDecides(const Box& b) {
    const Rgb white{255, 255, 255}, ink{0, 0, 0};
    Image image(200, 100, white);  // holds every box of the table
    fillBox(image, quad(b), ink);
    const win::ScopedRegion region = regionOf(b);
    ASSERT_TRUE(region);
    const int cx = int((int64_t(b[0]) + b[4]) / 2), cy = int((int64_t(b[1]) + b[5]) / 2);
    const bool held = PtInRegion(region.get(), cx, cy) != 0;
    const int32_t minX = std::min({b[0], b[2], b[4], b[6]}), maxX = std::max({b[0], b[2], b[4], b[6]});
    const int32_t minY = std::min({b[1], b[3], b[5], b[7]}), maxY = std::max({b[1], b[3], b[5], b[7]});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inRect = x >= minX && x <= maxX && y >= minY && y <= maxY;
            ASSERT_EQ(image.pixel(x, y), held && inRect ? ink : white) << describe(b) << " at " << x << "," << y;
        }
}

TEST(FillRegionWin, TableOfBoxesAgreesWithPolygonRegions) {
    const Box boxes[] = {
        {127, 79, 170, 33, 173, 30, 150, 67},  // a sliver whose centre lies just left of an edge
        {10, 20, 110, 20, 110, 40, 10, 40},    // upright text
        {10, 40, 110, 40, 110, 20, 10, 20},    // the same, the other way round
        {50, 10, 90, 50, 50, 90, 10, 50},      // a diamond
        {12, 30, 61, 3, 72, 23, 23, 50},       // tilted by about 30 degrees
        {3, 60, 80, 2, 85, 9, 8, 67},          // tilted, thin
        {0, 0, 20, 10, 0, 20, 0, 20},          // a triangle (C4 repeats C3)
        {0, 0, 40, 0, 20, 10, 20, 40},         // concave: an arrow head
        {0, 0, 40, 40, 20, 10, 0, 40},         // concave, C3 reaching in
        {0, 0, 40, 0, 0, 40, 40, 40},          // self-crossing: a bow tie through the centre
        {0, 0, 40, 40, 40, 0, 0, 40},          // a bow tie on its side
        {5, 5, 41, 9, 7, 30, 30, 2},           // self-crossing, uneven
        {5, 5, 5, 5, 5, 5, 5, 5},              // a point
        {0, 0, 30, 30, 0, 0, 30, 30},          // a line, back and forth
        {0, 7, 30, 7, 50, 7, 10, 7},           // a horizontal line
        {9, 0, 9, 30, 9, 40, 9, 2},            // a vertical line
        {-20, -10, 15, -10, 15, 12, -20, 12},  // around the image's corner
        {30, 20, 31, 20, 31, 21, 30, 21},      // one pixel
    };
    for (const Box& b : boxes) {
        expectSameAsRegionEverywhere(b);
        expectFillAsRegionDecides(b);
    }
}

TEST(FillRegionWin, SeededRandomBoxesAgreeWithPolygonRegions) {
    std::mt19937 random(20251115);
    // Any four corners: tilted, concave, crossing and degenerate ones all turn up.
    std::uniform_int_distribution<int32_t> small(-4, 52);
    for (int i = 0; i < 3000; ++i) {
        Box b{};
        for (int32_t& v : b) v = small(random);
        expectSameAsRegionEverywhere(b);
        expectFillAsRegionDecides(b);
        if (HasFatalFailure()) return;
    }
    // Text boxes as the OCR program reports them: rotated rectangles with rounded corners,
    // anywhere on a large capture; the centre and the points around it.
    std::uniform_real_distribution<double> angle(0, 6.283185307179586), place(-200, 4200), length(2, 400),
        thickness(1, 60);
    for (int i = 0; i < 3000; ++i) {
        const double a = angle(random), x = place(random), y = place(random), w = length(random), h = thickness(random);
        const double ux = std::cos(a), uy = std::sin(a);
        const double px[4] = {x, x + w * ux, x + w * ux - h * uy, x - h * uy};
        const double py[4] = {y, y + w * uy, y + w * uy + h * ux, y + h * ux};
        Box b{};
        for (size_t k = 0; k < 4; ++k)
            b[2 * k] = int32_t(std::lround(px[k])), b[2 * k + 1] = int32_t(std::lround(py[k]));
        const win::ScopedRegion region = regionOf(b);
        ASSERT_TRUE(region);
        const int32_t cx = int32_t((int64_t(b[0]) + b[4]) / 2), cy = int32_t((int64_t(b[1]) + b[5]) / 2);
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx)
                ASSERT_EQ(polygonRegionHolds(quad(b), cx + dx, cy + dy),
                          PtInRegion(region.get(), cx + dx, cy + dy) != 0)
                    << describe(b) << " at " << cx + dx << "," << cy + dy;
    }
}

}  // namespace
}  // namespace vorlix
