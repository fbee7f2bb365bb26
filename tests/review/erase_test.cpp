/*
 * Paints over the boxes written in text lines, on small images, and compares the result with the
 * exact set of pixels expected. The line and fill kinds run through makeErasedImage from the text
 * onwards, while the wide line, the region test, the output size and the scaling are also called
 * directly with hand-worked numbers. Slow reference versions of the fill and the scaling then
 * serve as the measure for the real ones on seeded random input. Those comparisons are exact, so
 * both sides have to round alike.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "review/erased_image.h"

namespace vorlix {
namespace {

const Rgb kWhite{255, 255, 255};
// Differs from white, since painted() recognises a touched pixel only by its not being white, and
// has three unequal channels, so that swapped channels show up.
const Rgb kInk{1, 2, 3};

using Pixels = std::set<std::pair<int, int>>;

// Collects coordinates rather than colours, so an expected result can be written as a rect() and a
// stray pixel anywhere in the image makes the sets differ.
Pixels painted(const Image& image) {
    Pixels out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite) out.insert({x, y});
    return out;
}

// Both ends belong to the rectangle: rect(9, 29, 111, 31) is 103 columns by 3 rows.
Pixels rect(int left, int top, int right, int bottom) {
    Pixels out;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) out.insert({x, y});
    return out;
}

// The line runs from the middle of C1-C4 to the middle of C2-C3. For the first case these are (10,
// (20+40)/2) and (110, (20+40)/2), so the expected rectangle follows from the corners by widening
// the line one pixel on each side. A line with only three corners paints nothing.
TEST(EraseTest, LineJoinsTheMiddlesOfTheStartAndEndEdges) {
    struct Case {
        const char* line;
        Pixels expected;
    };
    const Case cases[] = {
        // (10,30) to (110,30): three rows, one pixel beyond each end.
        {"1: ABC, (10,20),(110,20),(110,40),(10,40)", rect(9, 29, 111, 31)},
        // A tall box still joins C1-C4 and C2-C3: (10,70) to (30,70).
        {"1: AB, (10,20),(30,20),(30,120),(10,120)", rect(9, 69, 31, 71)},
        // Halving drops the remainder: (11+10)/2 = 10, (21+40)/2 = 30.
        {"1: f(x), (11,21),(111,21),(110,40),(10,40)", rect(9, 29, 111, 31)},
        // Near the image's edge: clipped.
        {"1: A, (-5,0),(5,0),(5,1),(-5,1)", rect(0, 0, 6, 1)},
        {"1: A, (10,20),(110,20),(110,40)", {}},
        // 12.5 reads 0: the line starts at (5,30).
        {"1: A, (12.5,20),(110,20),(110,40),(10,40)", rect(4, 29, 111, 31)},
    };
    for (const Case& c : cases) {
        Image image(200, 150, kWhite);
        int calls = 0;
        // The callback is passed although the line kind makes no progress calls; the count below
        // must stay 0.
        image = makeErasedImage(std::move(image), {c.line}, EraseKind::Line, kInk, [&](int, int) { ++calls; });
        EXPECT_EQ(painted(image), c.expected) << c.line;
        EXPECT_EQ(calls, 0);
    }
}

// A pixel k columns off a 45 degree line lies k/1.414 from it, so the checks at 2 and 3 columns
// place the limit of the pen between 1.41 and 2.12. The loop stops at 28 because k + 2 then
// reaches 30, the line's end.
TEST(EraseTest, DiagonalLineIsThreePixelsWide) {
    Image image(40, 40, kWhite);
    drawWideLine(image, {5, 5}, {30, 30}, kInk);
    for (int k = 5; k <= 28; ++k) {
        EXPECT_EQ(image.pixel(k, k), kInk);
        EXPECT_EQ(image.pixel(k + 2, k), kInk);  // 1.41 from the line
        EXPECT_EQ(image.pixel(k, k + 2), kInk);
        EXPECT_EQ(image.pixel(k + 3, k), kWhite);  // 2.12 from the line
    }
}

// The centre is the middle of C1-C3 and decides over the whole upright rectangle. It has to lie in
// the polygon but not in the image: the box from (150,100) to (250,200) has its centre at
// (200,150), just outside a 200 x 150 image, and its visible part is still painted.
TEST(EraseTest, FillPaintsTheBoxWhenItsCentreIsInside) {
    struct Case {
        const char* line;
        Pixels expected;
    };
    const Case cases[] = {
        {"1: ABC, (10,20),(110,20),(110,40),(10,40)", rect(10, 20, 110, 40)},
        // Tilted: the whole upright rectangle around the quadrilateral.
        {"1: AB, (50,10),(90,50),(50,90),(10,50)", rect(10, 10, 90, 90)},
        {"1: AB, (150,100),(250,100),(250,200),(150,200)", rect(150, 100, 199, 149)},
        {"1: AB, (250,100),(350,100),(350,200),(250,200)", {}},
        {"1: AB, (-50,-50),(-10,-50),(-10,-10),(-50,-10)", {}},
        // A bow tie whose C1-C3 middle lies outside both of its halves.
        {"1: AB, (0,0),(40,0),(0,40),(40,40)", {}},
        {"1: AB, (a,b),(c,d),(e,f),(g,h)", {}},
        {"no box", {}},
    };
    for (const Case& c : cases) {
        const Image image = makeErasedImage(Image(200, 150, kWhite), {c.line}, EraseKind::Fill, kInk);
        EXPECT_EQ(painted(image), c.expected) << c.line;
    }
}

// Progress counts from 1 and goes up for lines without a readable box too, so the last call
// reaches the total.
TEST(EraseTest, FillReportsEveryLine) {
    std::vector<std::pair<int, int>> calls;
    makeErasedImage(Image(10, 10, kWhite), {"x", "1: A, (0,0),(1,0),(1,1),(0,1)", ""}, EraseKind::Fill, kInk,
                    [&](int i, int n) {
                        calls.push_back({i, n});
                    });
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(fillProgressCaption(3, 12), "塗りつぶし中... 3/12");
    EXPECT_EQ(erasedImageFileName("BK"), "resultBK.png");
}

// The longer side is limited to 2048 and the other follows in proportion with the fraction
// dropped: 3000 x 1000 gives 1000 * 2048 / 3000 = 682.67, hence 682. Sizes within the limit stay
// as they are.
TEST(EraseTest, OutputSizes) {
    struct Case {
        int w, h, outW, outH;
    };
    const Case cases[] = {
        {4000, 3000, 2048, 1536}, {3000, 1000, 2048, 682}, {1000, 3000, 682, 2048}, {2048, 2048, 2048, 2048},
        {2049, 2049, 2048, 2048}, {2049, 10, 2048, 9},     {640, 480, 640, 480},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        fillOutputSize(c.w, c.h, w, h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

TEST(EraseTest, FillKindScalesLineKindDoesNot) {
    const Image filled = makeErasedImage(Image(4000, 3000, kWhite), {}, EraseKind::Fill, kInk);
    EXPECT_EQ(filled.width(), 2048);
    EXPECT_EQ(filled.height(), 1536);
    const Image lined = makeErasedImage(Image(4000, 3000, kWhite), {}, EraseKind::Line, kInk);
    EXPECT_EQ(lined.width(), 4000);
    EXPECT_EQ(lined.height(), 3000);
}

TEST(EraseTest, ScalingAveragesCoveredArea) {
    // Columns alternate black and white: halving gives mid grey.
    Image stripes(8, 2, kWhite);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; x += 2) stripes.setPixel(x, y, {0, 0, 0});
    // Each target pixel covers one black and one white column, and 127.5 rounds up to 128.
    const Image half = scaleDownAveraging(stripes, 4, 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(half.pixel(x, 0), (Rgb{128, 128, 128}));
    // 3 -> 2: the middle source pixel is split between both targets.
    Image three(3, 1);
    three.setPixel(0, 0, {0, 0, 0});
    three.setPixel(1, 0, {90, 90, 90});
    three.setPixel(2, 0, {180, 180, 180});
    // Each target covers 1.5 source pixels, so the whole one weighs 2/3 and the shared one 1/3:
    // 90/3 = 30 on the left, 90/3 + 180 * 2/3 = 150 on the right.
    const Image two = scaleDownAveraging(three, 2, 1);
    EXPECT_EQ(two.pixel(0, 0), (Rgb{30, 30, 30}));
    EXPECT_EQ(two.pixel(1, 0), (Rgb{150, 150, 150}));
}

// Points on a left or top edge belong to the region, those on a right or bottom edge do not. In
// the triangle, row 5 ends where the upper edge crosses at x = 10, so 9 is held and 10 is not; row
// 0 has no width, so even the corner (0, 0) is out.
TEST(EraseTest, RegionHoldsIntegerPointsByTheTopLeftRule) {
    using Box = PixelQuad;
    struct Case {
        Box box;
        int x, y;
        bool held;
    };
    const Box square{0, 0, 10, 0, 10, 10, 0, 10};
    const Box triangle{0, 0, 20, 10, 0, 20, 0, 20};  // C4 repeats C3
    const Case cases[] = {
        {square, 0, 0, true},
        {square, 9, 9, true},
        {square, 10, 5, false},
        {square, 5, 10, false},
        {square, -1, 5, false},
        {triangle, 9, 5, true},
        {triangle, 10, 5, false},
        {triangle, 0, 0, false},
        {triangle, 0, 1, true},
        // The other way round the same square: the winding rule does not care.
        {{0, 10, 10, 10, 10, 0, 0, 0}, 0, 0, true},
        // Between an edge's crossing and the next integer: 150 lies left of 150.37.
        {{127, 79, 170, 33, 173, 30, 150, 67}, 150, 54, false},
        {{127, 79, 170, 33, 173, 30, 150, 67}, 151, 54, true},
        // A line, a point: no area.
        {{5, 5, 5, 5, 5, 5, 5, 5}, 5, 5, false},
        {{0, 0, 10, 10, 0, 0, 10, 10}, 5, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(polygonRegionHolds(c.box, c.x, c.y), c.held)
            << c.box[0].x << "," << c.box[0].y << " .. " << c.x << "," << c.y;
}

TEST(EraseTest, FillPaintsNothingWhenTheRegionMissesTheCentreByLessThanAPixel) {
    // Its centre (150, 54) lies inside the polygon once shifted by half a pixel, but a
    // region does not hold it.
    const Image image =
        makeErasedImage(Image(200, 150, kWhite), {"1: A, (127,79),(170,33),(173,30),(150,67)"}, EraseKind::Fill, kInk);
    EXPECT_EQ(painted(image), Pixels{});
    // C1 one pixel lower: the centre (150, 55) lies right of the crossing at 149.87 and is
    // held, and the whole rectangle is painted.
    const Image lower =
        makeErasedImage(Image(200, 150, kWhite), {"1: A, (127,80),(170,33),(173,30),(150,67)"}, EraseKind::Fill, kInk);
    EXPECT_EQ(painted(lower), rect(127, 30, 173, 80));
}

// The straightforward forms of the fill and of the scaling: one pixel, one weight at a time.
void fillBoxPixelByPixel(Image& image, const PixelQuad& b, Rgb colour) {
    // Adds in 64 bits so that large corners cannot overflow. The division drops the remainder: (79
    // + 30) / 2 is 54.
    const int64_t cx = (int64_t(b[0].x) + b[2].x) / 2, cy = (int64_t(b[0].y) + b[2].y) / 2;
    if (!polygonRegionHolds(b, cx, cy)) return;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Both ends of the bounds are painted, unlike the region test, which leaves out right
            // and bottom edges. Walking over the image's own pixels does the clipping.
            const bool inBox =
                x >= std::min({b[0].x, b[1].x, b[2].x, b[3].x}) && x <= std::max({b[0].x, b[1].x, b[2].x, b[3].x}) &&
                y >= std::min({b[0].y, b[1].y, b[2].y, b[3].y}) && y <= std::max({b[0].y, b[1].y, b[2].y, b[3].y});
            if (inBox) image.setPixel(x, y, colour);
        }
}

Image scalePixelByPixel(const Image& source, int width, int height) {
    struct Tap {
        int source;
        float weight;
    };
    // Lists, for each target pixel, the source pixels it overlaps and their shares of its width.
    // For 3 to 2 the scale is 1.5: target 0 spans 0 to 1.5 and gets source 0 with 2/3 and source 1
    // with 1/3. The shares of one target add up to 1, apart from rounding, which keeps the
    // brightness.
    auto coverage = [](int sourceSize, int targetSize) {
        std::vector<std::vector<Tap>> taps(static_cast<size_t>(targetSize));
        const double scale = double(sourceSize) / targetSize;
        for (int t = 0; t < targetSize; ++t) {
            // The last span may come out slightly past the source through rounding; the limit
            // keeps its width, and so the weights, right.
            const double from = t * scale, to = std::min(double(sourceSize), (t + 1) * scale);
            for (int s = int(from); s < sourceSize && s < to; ++s) {
                const double w = std::min(to, double(s + 1)) - std::max(from, double(s));
                if (w > 0) taps[size_t(t)].push_back({s, float(w / (to - from))});
            }
        }
        return taps;
    };
    Image out(width, height);
    const auto columns = coverage(source.width(), width);
    const auto rows = coverage(source.height(), height);
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < width; ++tx) {
            float sum[3] = {0, 0, 0};
            for (const Tap& rowTap : rows[size_t(ty)]) {
                // Sums along the row first and then over the rows, in float. Another order or
                // precision could round some pixels differently, and the test below allows no
                // difference.
                float r = 0, g = 0, b = 0;
                for (const Tap& c : columns[size_t(tx)]) {
                    const Rgb p = source.pixel(c.source, rowTap.source);
                    r += c.weight * p.r, g += c.weight * p.g, b += c.weight * p.b;
                }
                sum[0] += rowTap.weight * r, sum[1] += rowTap.weight * g, sum[2] += rowTap.weight * b;
            }
            // lround takes halves away from zero, and the clamp holds a sum that rounding has
            // pushed past 255.
            auto byte = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
            out.setPixel(tx, ty, {byte(sum[0]), byte(sum[1]), byte(sum[2])});
        }
    return out;
}

// The generator comes by reference, so successive images continue one sequence instead of
// repeating the same noise.
Image noise(int width, int height, std::mt19937& random) {
    Image image(width, height);
    for (uint8_t& v : image.data()) v = uint8_t(random());
    return image;
}

TEST(EraseTest, FastFillAgreesWithThePixelByPixelFill) {
    std::mt19937 random(7);
    // Reaches beyond the 97 x 61 image on all sides, so boxes are also cut off or missed entirely.
    std::uniform_int_distribution<int> coord(-30, 130);
    for (int round = 0; round < 300; ++round) {
        Image fast = noise(97, 61, random);
        Image slow = fast;
        // The boxes pile up on the same pair of images, so overlapping fills are compared as well;
        // the noise beneath shows any pixel wrongly left or touched.
        for (int k = 0; k < 5; ++k) {
            PixelQuad box{};
            for (PixelPoint& p : box) p.x = coord(random), p.y = coord(random);
            const Rgb colour{uint8_t(random()), uint8_t(random()), uint8_t(random())};
            fillBox(fast, box, colour);
            fillBoxPixelByPixel(slow, box, colour);
        }
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

TEST(EraseTest, SeparableScalingAgreesWithThePixelByPixelScaling) {
    std::mt19937 random(11);
    struct Case {
        int w, h, outW, outH;
    };
    // Includes whole and fractional ratios, a step of a single pixel (100 to 99), a reduction to
    // one pixel, and sides shrunk by very different factors.
    const Case cases[] = {{8, 2, 4, 1},      {3, 1, 2, 1},      {97, 61, 50, 31}, {100, 100, 99, 99},
                          {257, 33, 128, 7}, {40, 300, 13, 97}, {9, 9, 1, 1},     {4000, 3, 2048, 1}};
    for (const Case& c : cases) {
        const Image source = noise(c.w, c.h, random);
        EXPECT_EQ(scaleDownAveraging(source, c.outW, c.outH), scalePixelByPixel(source, c.outW, c.outH))
            << c.w << "x" << c.h << " -> " << c.outW << "x" << c.outH;
    }
}

}  // namespace
}  // namespace vorlix
