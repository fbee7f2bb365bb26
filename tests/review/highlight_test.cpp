// The row highlight's own pieces: the pixel box of a row, the preview cut around it and the
// thin lines drawn on it.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "capture/result_table.h"
#include "gradient_image.h"
#include "review/highlight.h"

namespace vorlix {
namespace {

using testing::gradient;

// Corners x1,y1,...,x4,y4, as the older preview below reads them.
using Box = std::array<int32_t, 8>;

PixelQuad quad(const Box& b) { return {{{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}, {b[6], b[7]}}}; }

TEST(RowHighlight, PixelBoxFields) {
    EXPECT_EQ(parsePixelBox("1,2,3,4,5,6,7,8"), quad({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(parsePixelBox("1,x,3,,5,6,7,99999999999"), quad({1, -1, 3, -1, 5, 6, 7, -1}));
    EXPECT_EQ(parsePixelBox(",,,,,,,"), quad({-1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(parsePixelBox("1,2,3,4,5,6,7"));
    EXPECT_FALSE(parsePixelBox("1,2,3,4,5,6,7,8,"));
    EXPECT_FALSE(parsePixelBox(""));
}

TEST(RowHighlight, NonIntegerCornersCountAsMinusOneInTheBounds) {
    // Corner 1 unreadable: (-1, -1); bounds -1..110 x -1..40.
    const Image p = makeHighlightPreview(gradient(), quad({-1, -1, 110, 20, 110, 40, 10, 40}), Rgb{0, 255, 0});
    EXPECT_EQ(p.width(), 151);
    EXPECT_EQ(p.height(), 81);
}

// The preview as first built: the outline and marker drawn on a copy of the whole image,
// one step at a time, then the whole crop taken, however far it reaches.
Image previewOnAFullCopy(const Image& source, const Box& box, Rgb frame, int64_t& originX, int64_t& originY) {
    int64_t minX = source.width(), minY = source.height(), maxX = 0, maxY = 0;
    for (size_t i = 0; i < 8; i += 2) {
        minX = std::min<int64_t>(minX, box[i]), maxX = std::max<int64_t>(maxX, box[i]);
        minY = std::min<int64_t>(minY, box[i + 1]), maxY = std::max<int64_t>(maxY, box[i + 1]);
    }
    Image drawn = source;
    auto line = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        const int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
        const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int64_t err = dx - dy, x = x0, y = y0;
        for (int64_t i = 0; i < std::max(dx, dy); ++i) {
            if (drawn.contains(int(x), int(y))) drawn.setPixel(int(x), int(y), frame);
            const int64_t e2 = 2 * err;
            if (e2 > -dy) err -= dy, x += sx;
            if (e2 < dx) err += dx, y += sy;
        }
    };
    for (size_t i = 0; i < 8; i += 2) line(box[i], box[i + 1], box[(i + 2) % 8], box[(i + 3) % 8]);
    const int64_t cx = (int64_t(box[0]) + box[6]) / 2, cy = (int64_t(box[1]) + box[7]) / 2;
    for (int64_t y = cy - 1; y <= cy + 1; ++y)
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            if (drawn.contains(int(x), int(y)))
                drawn.setPixel(int(x), int(y), x == cx && y == cy ? frame : Rgb{255, 0, 0});
    originX = minX - 20, originY = minY - 20;
    Image crop(int(maxX - minX + 40), int(maxY - minY + 40), Rgb{0, 0, 0});
    copyRect(drawn, {int(originX), int(originY), crop.width(), crop.height()}, crop, {0, 0});
    return crop;
}

TEST(RowHighlight, PreviewShowsTheSamePixelsAsACropOfAFullCopy) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> near(-60, 260), far(-400, 600);
    const Image source = gradient();
    const Rgb frame{0, 255, 0};
    for (int round = 0; round < 200; ++round) {
        Box box{};
        for (int32_t& v : box) v = round % 2 ? near(random) : far(random);
        int64_t ox = 0, oy = 0;
        const Image full = previewOnAFullCopy(source, box, frame, ox, oy);
        const Image preview = makeHighlightPreview(source, quad(box), frame);
        // A side no longer than the image's and its margins is kept whole; a longer one is cut
        // to the image and its margins.
        int64_t left = ox, top = oy, right = ox + full.width(), bottom = oy + full.height();
        if (full.width() > source.width() + 40)
            left = std::max<int64_t>(left, -20), right = std::min<int64_t>(right, source.width() + 20);
        if (full.height() > source.height() + 40)
            top = std::max<int64_t>(top, -20), bottom = std::min<int64_t>(bottom, source.height() + 20);
        ASSERT_EQ(preview.width(), right - left) << round;
        ASSERT_EQ(preview.height(), bottom - top) << round;
        Image expected(preview.width(), preview.height());
        copyRect(full, {int(left - ox), int(top - oy), expected.width(), expected.height()}, expected, {0, 0});
        ASSERT_EQ(preview, expected) << "round " << round;
        // Everything the cut leaves out is black: no pixel of the image is lost.
        size_t lit = 0;
        for (uint8_t v : full.data()) lit += v != 0;
        size_t kept = 0;
        for (uint8_t v : preview.data()) kept += v != 0;
        ASSERT_EQ(kept, lit) << "round " << round;
    }
}

TEST(RowHighlight, AHugeBoxGivesACropNoLargerThanTheImageAndItsMargin) {
    const Image source = gradient();  // 200 x 100
    const Rgb frame{0, 255, 0}, black{0, 0, 0};
    struct Case {
        Box box;
        int width, height;
    };
    const Case cases[] = {
        // 30040 x 30040 pixels (2.7 GB) before the cut.
        {{0, 0, 30000, 0, 30000, 30000, 0, 30000}, 240, 140},
        {{0, 0, 2147483647, 0, 5, 5, 0, 5}, 240, 45},
        {{-2147483647 - 1, -2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647, 2147483647, -2147483647 - 1,
          2147483647},
         240,
         140},
    };
    for (const Case& c : cases) {
        const Image p = makeHighlightPreview(source, quad(c.box), frame);
        ASSERT_EQ(p.width(), c.width) << c.box[2];
        ASSERT_EQ(p.height(), c.height) << c.box[2];
    }
    // The first: taken from (-20, -20); the outline runs along row 0 and column 0 of the image,
    // the marker sits at (0, 15000), outside it.
    const Image p = makeHighlightPreview(source, quad(cases[0].box), frame);
    for (int x = 0; x < 200; ++x) EXPECT_EQ(p.pixel(x + 20, 20), frame) << x;
    for (int y = 0; y < 100; ++y) EXPECT_EQ(p.pixel(20, y + 20), frame) << y;
    EXPECT_EQ(p.pixel(20 + 50, 20 + 60), source.pixel(50, 60));
    EXPECT_EQ(p.pixel(20 + 199, 20 + 99), source.pixel(199, 99));
    EXPECT_EQ(p.pixel(19, 50), black);
    EXPECT_EQ(p.pixel(220, 120), black);
    EXPECT_EQ(p.pixel(239, 139), black);
}

TEST(RowHighlight, ThinLinesAgreeWithTheStepByStepWalk) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coord(-80, 120);
    for (int round = 0; round < 3000; ++round) {
        const int x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
        Image fast(41, 37), slow(41, 37);
        drawThinLine(fast, {x0, y0}, {x1, y1}, Rgb{9, 9, 9});
        const int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int64_t err = dx - dy, x = x0, y = y0;
        for (int64_t i = 0; i < std::max(dx, dy); ++i) {
            if (slow.contains(int(x), int(y))) slow.setPixel(int(x), int(y), Rgb{9, 9, 9});
            const int64_t e2 = 2 * err;
            if (e2 > -dy) err -= dy, x += sx;
            if (e2 < dx) err += dx, y += sy;
        }
        ASSERT_EQ(fast, slow) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

TEST(RowHighlight, ThinLinesLeaveOutTheirEndPoint) {
    Image img(5, 5);
    const Rgb c{9, 9, 9};
    drawThinLine(img, {0, 0}, {4, 4}, c);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(img.pixel(i, i), c);
    EXPECT_EQ(img.pixel(4, 4), Rgb{});
    drawThinLine(img, {-3, 2}, {8, 2}, c);  // clipped, no crash
    EXPECT_EQ(img.pixel(0, 2), c);
    EXPECT_EQ(img.pixel(4, 2), c);
}

}  // namespace
}  // namespace vorlix
