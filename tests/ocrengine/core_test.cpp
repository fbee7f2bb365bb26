// The engine's core on drawn fixtures, without Tesseract: the ink, the line work, the lines
// found, the corrections, the confidence rule and the corners.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <tuple>

#include "base/geometry.h"
#include "base/image.h"
#include "base/text.h"
#include "ocrengine/corrections.h"
#include "ocrengine/ink.h"
#include "ocrengine/lines.h"
#include "ocrengine/linework.h"
#include "ocrengine/ocr_engine.h"
#include "ocrengine/reading.h"
#include "ocrengine/words.h"

namespace vorlix::ocrengine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgb kDark{33, 40, 48};
constexpr Rgb kWhite{255, 255, 255};

// A one-pixel line as a CAD view draws it.
void drawLine(Image& img, double x0, double y0, double x1, double y1, Rgb c = kWhite) {
    const int steps = std::max(1, int(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
    for (int k = 0; k <= steps; ++k) {
        const int x = int(std::floor(x0 + (x1 - x0) * k / steps)), y = int(std::floor(y0 + (y1 - y0) * k / steps));
        if (img.contains(x, y)) img.setPixel(x, y, c);
    }
}

void drawCircle(Image& img, double cx, double cy, double r, double from = 0, double to = 2 * kPi) {
    const int steps = int(8 * r);
    for (int k = 0; k < steps; ++k) {
        const double a0 = from + (to - from) * k / steps, a1 = from + (to - from) * (k + 1) / steps;
        drawLine(img, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1));
    }
}

// A character-like glyph h high standing on the base point (x, y) of a line written at
// `angle` (radians, counter-clockwise as seen): a box with a cross, like 田.
void drawGlyph(Image& img, double x, double y, double h, double angle, Rgb colour = kWhite) {
    const double dx = std::cos(angle), dy = -std::sin(angle), ux = -std::sin(angle), uy = -std::cos(angle);
    const auto at = [&](double s, double t, double* px, double* py) {
        *px = x + s * dx + t * ux;
        *py = y + s * dy + t * uy;
    };
    const double w = 0.8 * h;
    const double pts[][4] = {{0, 0, w, 0}, {w, 0, w, h},         {w, h, 0, h},
                             {0, h, 0, 0}, {w / 2, 0, w / 2, h}, {0, h / 2, w, h / 2}};
    for (const auto& p : pts) {
        double ax, ay, bx, by;
        at(p[0], p[1], &ax, &ay);
        at(p[2], p[3], &bx, &by);
        drawLine(img, ax, ay, bx, by, colour);
    }
}

// `count` glyphs of height h from (x, y) along `angle`, a pitch of 1.2 h.
void drawGlyphLine(Image& img, double x, double y, double h, double angle, int count, Rgb colour = kWhite) {
    for (int i = 0; i < count; ++i)
        drawGlyph(img, x + i * 1.2 * h * std::cos(angle), y - i * 1.2 * h * std::sin(angle), h, angle, colour);
}

PageInk pageOf(const Image& img) { return separateLineWork(inkOf(img)); }

size_t inkPixels(const PageInk& page) {
    size_t n = 0;
    for (const Piece& p : page.pieces) n += size_t(p.pixels);
    return n;
}

TEST(InkTest, LetteringStandsApartFromAnyBackground) {
    struct Case {
        Rgb background, lettering;
    };
    for (const Case& c :
         {Case{{0, 0, 0}, {255, 255, 255}}, Case{kDark, {0, 0, 255}}, Case{kDark, {255, 96, 96}},
          Case{{255, 255, 255}, {0, 0, 0}}, Case{{255, 255, 255}, {255, 255, 0}}, Case{{0, 0, 0}, {128, 0, 0}}}) {
        Image img(40, 20, c.background);
        drawLine(img, 5, 10, 30, 10, c.lettering);
        const InkMap ink = inkOf(img);
        SCOPED_TRACE(testing::Message() << int(c.lettering.r) << "," << int(c.lettering.g) << ","
                                        << int(c.lettering.b));
        EXPECT_TRUE(ink.isInk(5, 10));
        EXPECT_TRUE(ink.isInk(30, 10));
        EXPECT_FALSE(ink.isInk(5, 9));
        EXPECT_FALSE(ink.isInk(31, 10));
    }
}

// The strokes of 1, I, l, -, / and 一 at the largest lettering stay, alone and touching a
// drawn line; the drawn line goes.
TEST(LineWorkTest, StrokesOfLettersStay) {
    struct Case {
        const char* letter;
        double x0, y0, x1, y1;
    };
    const int h = 40;
    for (const Case& c :
         {Case{"1 I l", 50, 20, 50, 20 + h}, Case{"-", 40, 40, 40 + h / 2, 40}, Case{"/", 40, 20 + h, 40 + h * 0.6, 20},
          Case{"一", 40, 40, 40 + h * 0.95, 40}, Case{"slanted I", 40, 20 + h, 40 + h * 0.5, 20 + h * 0.15}}) {
        SCOPED_TRACE(c.letter);
        Image img(160, 120, kDark);
        drawLine(img, c.x0, c.y0, c.x1, c.y1);
        const PageInk alone = pageOf(img);
        ASSERT_EQ(alone.pieces.size(), 1u);
        const size_t pixels = inkPixels(alone);
        // A frame line just under the letter, touching it.
        drawLine(img, 5, 20 + h + 1, 155, 20 + h + 1);
        const PageInk touching = pageOf(img);
        EXPECT_EQ(touching.pieces.size(), 1u);
        EXPECT_GE(inkPixels(touching) + 1, pixels);
        EXPECT_TRUE(touching.isLineWork(5, 20 + h + 1));
        EXPECT_TRUE(touching.isLineWork(155, 20 + h + 1));
    }
}

TEST(LineWorkTest, LineShapesGo) {
    struct Case {
        const char* shape;
        void (*draw)(Image&);
    };
    const Case cases[] = {
        {"frame",
         [](Image& i) {
             drawLine(i, 2, 2, 197, 2), drawLine(i, 197, 2, 197, 137), drawLine(i, 197, 137, 2, 137),
                 drawLine(i, 2, 137, 2, 2);
         }},
        {"long horizontal", [](Image& i) { drawLine(i, 10, 50, 10 + kMaxCharSize + 1, 50); }},
        {"long vertical", [](Image& i) { drawLine(i, 50, 10, 50, 10 + kMaxCharSize + 1); }},
        {"leader", [](Image& i) { drawLine(i, 20, 20, 120, 110); }},
        {"circle", [](Image& i) { drawCircle(i, 100, 70, 30); }},
        {"arc", [](Image& i) { drawCircle(i, 100, 70, 60, 0.2, 1.6); }},
        {"hatching",
         [](Image& i) {
             for (int k = 0; k < 8; ++k) drawLine(i, 20 + 12 * k, 130, 80 + 12 * k, 10);
         }},
        {"short hatching inside its outline",
         [](Image& i) {
             drawLine(i, 20, 20, 180, 20), drawLine(i, 180, 20, 180, 50), drawLine(i, 180, 50, 20, 50),
                 drawLine(i, 20, 50, 20, 20);
             for (int k = 1; k < 11; ++k) drawLine(i, 20 + 12 * k, 49, 20 + 12 * k + 28, 21);
         }},
        {"steep hatching inside its outline",
         [](Image& i) {
             drawLine(i, 20, 20, 180, 20), drawLine(i, 180, 20, 180, 60), drawLine(i, 180, 60, 20, 60),
                 drawLine(i, 20, 60, 20, 20);
             for (int k = 1; k < 9; ++k) drawLine(i, 20 + 14 * k, 59, 20 + 14 * k + 18, 21);
         }},
        {"where a stroke crossed a cell border",
         [](Image& i) {
             drawLine(i, 10, 40, 190, 40);
             i.setPixel(100, 41, kWhite), i.setPixel(101, 41, kWhite), i.setPixel(101, 42, kWhite);
         }},
        {"title block cells one row high",
         [](Image& i) {
             drawLine(i, 10, 40, 190, 40), drawLine(i, 10, 77, 190, 77), drawLine(i, 10, 114, 190, 114);
             for (int x : {60, 120}) drawLine(i, x, 41, x, 76), drawLine(i, x + 20, 78, x + 20, 113);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Image img(200, 140, kDark);
        c.draw(img);
        EXPECT_TRUE(pageOf(img).pieces.empty());
    }
}

// A fraction's slash filling its cell runs from one border to the other, as hatching does
// inside its outline; alone, and steep, it is lettering. (A stroke at 45 degrees between
// two rules is hatching, one alone as well.)
TEST(LineWorkTest, AFractionsSlashFillingItsCellStays) {
    struct Case {
        const char* stroke;
        double x0, x1;  // its ends on the lower and upper border
        bool stays;
    };
    for (const Case& c : {Case{"a slash", 90, 106, true}, Case{"a stroke at 45 degrees", 80, 118, false}}) {
        SCOPED_TRACE(c.stroke);
        Image img(200, 80, kDark);
        drawLine(img, 10, 20, 190, 20), drawLine(img, 10, 59, 190, 59);
        drawLine(img, c.x0, 58, c.x1, 21);
        const PageInk page = pageOf(img);
        EXPECT_EQ(page.pieces.size(), c.stays ? 1u : 0u);
        EXPECT_TRUE(page.isLineWork(10, 20));
        EXPECT_TRUE(page.isLineWork(10, 59));
    }
}

// Solid ink touching a drawn line is an arrowhead and goes; a character of thick strokes
// touching one (a TrueType 0 or Ø on an extension line) is as solid, but encloses its
// counter, and stays.
TEST(LineWorkTest, SolidInkOnALineGoesUnlessItEnclosesACounter) {
    struct Case {
        const char* shape;
        bool stays;
    };
    for (const Case& c : {Case{"a filled arrowhead", false}, Case{"a thick ring", true}}) {
        SCOPED_TRACE(c.shape);
        Image img(200, 120, kDark);
        drawLine(img, 10, 40, 190, 40);
        if (c.stays) {
            for (double r = 9; r >= 6; r -= 0.5) drawCircle(img, 100, 40 + 10, r);
        } else {
            for (int k = -4; k <= 4; ++k) drawLine(img, 100, 41, 120, 41 + k);
        }
        const PageInk page = pageOf(img);
        EXPECT_EQ(page.pieces.size(), c.stays ? 1u : 0u);
        EXPECT_TRUE(page.isLineWork(10, 40));
    }
}

// Lettering touching a slanted leader or underline stays, the line goes.
TEST(LineWorkTest, LetteringTouchingASlantedLineStays) {
    Image img(300, 200, kDark);
    drawGlyphLine(img, 40, 60, 20, 0, 4);
    drawLine(img, 40, 60, 270, 190);  // a leader from the first glyph's foot
    const double a = 30 * kPi / 180;
    drawGlyphLine(img, 60, 180, 16, a, 4);
    drawLine(img, 58, 181, 58 + 200 * std::cos(a), 181 - 200 * std::sin(a));  // the underline, touching
    const PageInk page = pageOf(img);
    EXPECT_TRUE(page.isLineWork(270, 190));
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pieces.size() + lines[1].pieces.size(), page.pieces.size());
}

// A piece's box and pixel count are those of the pixels the page labels with it, also where
// a slanted line was taken out of lettering it touched and the rest taken apart again.
TEST(LineWorkTest, APieceBoundsExactlyItsOwnPixels) {
    Image img(300, 200, kDark);
    drawGlyphLine(img, 40, 60, 20, 0, 4);
    drawLine(img, 40, 60, 270, 190);
    drawGlyphLine(img, 60, 180, 16, 30 * kPi / 180, 3);
    drawCircle(img, 240, 40, 4);  // a ring: a piece round a hole
    const PageInk page = pageOf(img);
    ASSERT_GE(page.pieces.size(), 8u);
    struct Seen {
        int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN, pixels = 0;
    };
    std::vector<Seen> seen(page.pieces.size());
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const int id = page.at(x, y);
            if (id < 0) continue;
            Seen& s = seen[size_t(id)];
            s.minX = std::min(s.minX, x), s.maxX = std::max(s.maxX, x);
            s.minY = std::min(s.minY, y), s.maxY = std::max(s.maxY, y);
            ++s.pixels;
        }
    for (size_t id = 0; id < page.pieces.size(); ++id) {
        const Piece& p = page.pieces[id];
        const Seen& s = seen[id];
        SCOPED_TRACE(testing::Message() << "piece " << id << " from " << s.minX << "," << s.minY);
        EXPECT_EQ(p.pixels, s.pixels);
        EXPECT_EQ(p.box, (PixelRect{s.minX, s.minY, s.maxX - s.minX + 1, s.maxY - s.minY + 1}));
        EXPECT_EQ(p.extent(), std::max(s.maxX - s.minX, s.maxY - s.minY) + 1);
    }
}

// What remains of drawn marks once the lines are gone is no text line either.
TEST(LineFindingTest, MarksThatAreNotLetteringGiveNoLines) {
    struct Case {
        const char* shape;
        void (*draw)(Image&);
    };
    const Case cases[] = {
        {"dimension ticks and arrowheads",
         [](Image& i) {
             drawLine(i, 20, 60, 180, 60);
             for (int x : {20, 180}) drawLine(i, x, 45, x, 66);
             for (int k = 0; k < 4; ++k)
                 drawLine(i, 20, 60 - k * 0.5, 32, 60 - k), drawLine(i, 20, 60 + k * 0.5, 32, 60 + k);
         }},
        {"short hatching",
         [](Image& i) {
             for (int k = 0; k < 6; ++k) drawLine(i, 20 + 8 * k, 40, 40 + 8 * k, 20);
         }},
        {"centre line dashes",
         [](Image& i) {
             for (int k = 0; k < 8; ++k) drawLine(i, 10 + 14 * k, 70, 19 + 14 * k, 70);
         }},
        {"lone tick", [](Image& i) { drawLine(i, 60, 40, 60, 60); }},
        {"upright dash-dot line",
         [](Image& i) {
             for (int k = 0; k < 5; ++k) {
                 drawLine(i, 100, 10 + 24 * k, 100, 26 + 24 * k);
                 i.setPixel(100, 30 + 24 * k, kWhite), i.setPixel(101, 30 + 24 * k, kWhite);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Image img(200, 140, kDark);
        c.draw(img);
        EXPECT_TRUE(findLines(pageOf(img)).empty());
    }
}

// The colon of "1:50" and the stop of "1.5" beside a digit's stroke are lettering, also
// when the lettering is turned a quarter and its 1s lie flat.
TEST(LineFindingTest, ColonsAndStopsBesideTheStrokesOfDigitsStay) {
    for (const bool colon : {true, false})
        for (const double degrees : {0.0, 90.0, 270.0}) {
            SCOPED_TRACE(std::string(colon ? "1:1" : "1.1") + " at " + std::to_string(degrees));
            // The upright drawing turned about the image's centre.
            const double a = degrees * kPi / 180;
            const auto at = [&](double x, double y) {
                return std::pair{100 + (x - 100) * std::cos(a) + (y - 100) * std::sin(a),
                                 100 - (x - 100) * std::sin(a) + (y - 100) * std::cos(a)};
            };
            const auto dot = [&](Image& i, int x, int y) {
                for (int v = y; v < y + 2; ++v)
                    for (int u = x; u < x + 2; ++u) {
                        const auto [px, py] = at(u + 0.5, v + 0.5);
                        i.setPixel(int(px), int(py), kWhite);
                    }
            };
            const auto stroke = [&](Image& i, int x, int y0, int y1) {
                const auto [ax, ay] = at(x, y0);
                const auto [bx, by] = at(x, y1);
                drawLine(i, ax, ay, bx, by);
            };
            Image img(200, 200, kDark);
            stroke(img, 92, 90, 106), stroke(img, 106, 90, 106);
            if (colon) dot(img, 98, 95);
            dot(img, 98, 104);
            const PageInk page = pageOf(img);
            ASSERT_EQ(page.pieces.size(), colon ? 4u : 3u);
            const std::vector<TextLine> lines = findLines(page);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].pieces.size(), page.pieces.size());
        }
}

double axisDegrees(const LineFrame& f) { return std::fmod(std::atan2(-f.dy, f.dx) * 180 / kPi + 360, 360); }

// Lettering at 0, 37, 90 and 270 degrees is one line each along its own direction, with
// every glyph in it; steep lines are read both ways, so 90 and 270 share an axis.
TEST(LineFindingTest, LinesAtAnyAngleAreFoundWhole) {
    struct Case {
        double degrees;
        double axis;  // the frame's direction: flat lines left to right, steep ones upward
        bool steep;
    };
    // Lettering 9 degrees off is upright lettering whose axis leans (a φ's stem below the
    // digits after it): taken as upright; from 12 degrees it lies as it is drawn.
    for (const Case& c : {Case{0, 0, false}, Case{37, 37, false}, Case{90, 90, true}, Case{270, 90, true},
                          Case{330, 330, false}, Case{9, 0, false}, Case{12, 12, false}, Case{351, 0, false}}) {
        SCOPED_TRACE(c.degrees);
        Image img(400, 400, kDark);
        const double a = c.degrees * kPi / 180;
        // Started so the line stays in the image: it runs 5 glyphs of 24 px at a pitch of 1.2.
        const double len = 4 * 1.2 * 24;
        drawGlyphLine(img, 200 - std::cos(a) * len / 2, 200 + std::sin(a) * len / 2, 24, a, 5);
        const PageInk page = pageOf(img);
        const std::vector<TextLine> lines = findLines(page);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pieces.size(), page.pieces.size());
        EXPECT_EQ(lines[0].steep, c.steep);
        const double got = axisDegrees(lines[0].frame);
        EXPECT_NEAR(std::remainder(got - c.axis, 360), 0, 1.5) << got;
        if (std::remainder(c.degrees - c.axis, 180) == 0) {
            EXPECT_NEAR(lines[0].frame.height(), 25, 2);
        }
    }
}

// A stop in a face that spaces its letters widely ("DWG NO."): further from the last
// character than letters stand apart, level with it, it is part of the line; a dot as far
// under a character is not.
TEST(LineFindingTest, AStopStandsFurtherOffThanALetter) {
    struct Case {
        const char* what;
        int dotX, dotY;  // the dot's top left corner
        size_t pieces;   // of the line
    };
    const double end = 40 + 2 * 1.2 * 24 + 0.8 * 24;  // the last glyph's right side
    for (const Case& c : {Case{"a stop on the baseline", int(end) + 15, 78, 4},
                          Case{"a dot under the last glyph", int(end) - 10, 80 + 15, 3}}) {
        SCOPED_TRACE(c.what);
        Image img(300, 140, kDark);
        drawGlyphLine(img, 40, 80, 24, 0, 3);
        for (int y = c.dotY; y < c.dotY + 2; ++y)
            for (int x = c.dotX; x < c.dotX + 2; ++x) img.setPixel(x, y, kWhite);
        const PageInk page = pageOf(img);
        ASSERT_EQ(page.pieces.size(), 4u);
        const std::vector<TextLine> lines = findLines(page);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pieces.size(), c.pieces);
    }
}

// "No.5" after Japanese in a Japanese stroke font at 28 pixels, as captures show it: the N
// and the small o beside it lean as a pair, their middles at different heights, and the
// stop stands apart with the 5; they still lie along the line of the words before them.
// - "天井基礎 No.5": the pair leans 14 degrees;
// - "鉛筆天気 No.5" on its underline: 12.6 degrees, the o three quarters as tall as the N
//   across the line between them.
TEST(LineFindingTest, ACapitalAndASmallLetterLieAlongTheLine) {
    for (const char* file : {"japanese-and-no5.png", "japanese-and-no5-underlined.png"}) {
        SCOPED_TRACE(file);
        const PageInk page = pageOf(loadPng(fs::path(VORLIX_OCR_DATA) / file));
        const std::vector<TextLine> lines = findLines(page);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pieces.size(), page.pieces.size());
        EXPECT_NEAR(axisDegrees(lines[0].frame), 0, 1);
    }
}

// Slanted lettering in a face that spaces its first letters widely: the first two stand
// alone, too far apart for letters and, as single characters of no direction of their own,
// not flat or upright beside each other; the first still joins the line it stands in line
// with.
TEST(LineFindingTest, TheFirstLetterOfSlantedLetteringJoinsItsLine) {
    Image img(400, 300, kDark);
    const double a = 30 * kPi / 180, h = 16;
    double s = 0;
    for (int i = 0; i < 5; ++i) {
        drawGlyph(img, 60 + s * std::cos(a), 240 - s * std::sin(a), h, a);
        s += 0.8 * h + (i < 2 ? 1.7 * h : 0.3 * h);  // glyph width and the gap after it
    }
    const PageInk page = pageOf(img);
    ASSERT_EQ(page.pieces.size(), 5u);
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pieces.size(), 5u);
    EXPECT_NEAR(axisDegrees(lines[0].frame), 30, 2);
}

// "DETAIL" in a face whose I stands apart from the A: the I and the L make a word of their
// own, whose ink leans steeply, yet the two strokes lie side by side along the line.
TEST(LineFindingTest, TwoUprightStrokesSideBySideLieAlongTheLine) {
    Image img(300, 120, kDark);
    drawGlyphLine(img, 40, 80, 24, 0, 3);
    const double i = 40 + 3 * 1.2 * 24 + 8;  // more than a letter's gap after the glyphs
    drawLine(img, i, 56, i, 80);
    drawLine(img, i + 10, 56, i + 10, 80), drawLine(img, i + 10, 80, i + 24, 80);
    const PageInk page = pageOf(img);
    ASSERT_EQ(page.pieces.size(), 5u);
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pieces.size(), 5u);
    EXPECT_FALSE(lines[0].steep);
    EXPECT_NEAR(axisDegrees(lines[0].frame), 0, 1.5);
}

// A value on a short leader: a slanted line and the line under the value, both shorter than
// a large character, the value's first character standing on that line (the diameter mark
// of "φ45"). The lines go and the character stays with its value; a ring beside it, whose
// chords are nearly straight, stays line work.
TEST(LineWorkTest, AValueOnAShortLeaderStays) {
    Image img(300, 200, kDark);
    const double h = 12;
    drawGlyphLine(img, 100, 100, h, 0, 3);
    drawLine(img, 100 + 0.4 * h, 100, 100 + 0.4 * h, 102);  // the first character's foot on the line
    drawLine(img, 98, 102, 138, 102);                       // the line under the value
    drawLine(img, 98, 102, 72, 128);                        // the leader
    drawCircle(img, 225, 100, 70);
    const PageInk page = pageOf(img);
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pieces.size(), 3u);
    EXPECT_NEAR(lines[0].frame.height(), h + 1, 1.5);
    for (const Piece& p : page.pieces) EXPECT_LT(p.box.left, 150) << p.box.top;
}

// A value standing on the short line a long leader turns into ("R25"): the leader goes, and
// then that line, which alone is shorter than any line work; the value stays, off it.
TEST(LineWorkTest, AValueOnTheLineALongLeaderTurnsIntoStays) {
    Image img(300, 200, kDark);
    const double h = 12;
    drawGlyphLine(img, 100, 101, h, 0, 3);  // the glyphs' feet on the line
    drawLine(img, 98, 102, 142, 102);       // the line under the value, 45 long
    drawLine(img, 98, 102, 30, 170);        // the leader
    const PageInk page = pageOf(img);
    EXPECT_TRUE(page.isLineWork(30, 170));
    EXPECT_TRUE(page.isLineWork(140, 102));
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].frame.height(), h + 1, 1.5);
}

// A short value whose first character hangs below the others (the stroke fonts' φ in
// "φ50") is found upright: an axis a few degrees off fits its ink more narrowly, but an
// upright value read turned that little reads worse.
TEST(LineFindingTest, AShortValueWithADescenderIsUpright) {
    Image img(300, 200, kDark);
    // "φ00": a ring with a stem through it that hangs below the rings after it.
    const double r = 7;
    drawCircle(img, 100, 100, r);
    drawLine(img, 100, 100 - r - 2, 100, 100 + r + 0.6 * r);
    drawCircle(img, 100 + 2.6 * r, 100, r);
    drawCircle(img, 100 + 5.2 * r, 100, r);
    const std::vector<TextLine> lines = findLines(pageOf(img));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].frame.dx, 1);
    EXPECT_EQ(lines[0].frame.dy, 0);
}

// A column of upright glyphs close beside a frame, crossed by a drawn line: one steep line
// holding the column's glyphs and nothing of the frame; two lines one above the other at
// line spacing stay two.
TEST(LineFindingTest, ColumnBesideAFrameAndStackedLines) {
    Image img(400, 300, kDark);
    drawLine(img, 4, 4, 395, 4), drawLine(img, 4, 4, 4, 295), drawLine(img, 4, 295, 395, 295);
    for (int i = 0; i < 4; ++i) drawGlyph(img, 12, 40 + i * 25.0, 18, 0);
    drawLine(img, 4, 62, 200, 62);  // a drawn line across the column, between two glyphs
    drawGlyphLine(img, 120, 100, 20, 0, 5);
    drawGlyphLine(img, 120, 132, 20, 0, 5);
    const std::vector<TextLine> lines = findLines(pageOf(img));
    ASSERT_EQ(lines.size(), 3u);
    int columns = 0;
    for (const TextLine& l : lines) {
        if (!l.steep) {
            EXPECT_EQ(l.pieces.size(), 5u);
            continue;
        }
        ++columns;
        const PixelQuad c = cornersOf(frameOf(pageOf(img), l.pieces, 1, 0));
        EXPECT_EQ(c[0], (PixelPoint{12, 40 - 18}));
        EXPECT_EQ(c[2], (PixelPoint{int(12 + 0.8 * 18) + 1, 40 + 3 * 25 + 1}));
    }
    EXPECT_EQ(columns, 1);
}

// "ANCHOR FLOOR LEVEL 1:10" at 90 degrees in the TrueType face, as a capture shows it, with
// the flat label "INSULATION" of smaller lettering beside its end: one letter of the turned
// line stands alone, of no direction of its own, level with the label and near enough to
// it. It is the turned line's; the label stays a line of its own (joined through that
// letter, the two made one line too large for lettering, and both were lost).
TEST(LineFindingTest, ALetterBetweenLinesAcrossEachOtherJoinsOne) {
    const PageInk page = pageOf(loadPng(fs::path(VORLIX_OCR_DATA) / "column-beside-a-label.png"));
    const std::vector<TextLine> lines = findLines(page);
    size_t steep = 0, flat = 0;
    for (const TextLine& l : lines) {
        if (l.pieces.size() < 10) continue;  // the hatching's remains beside the label
        (l.steep ? steep : flat) = l.pieces.size();
    }
    EXPECT_EQ(steep, 21u);  // 20 characters, the colon in two
    EXPECT_EQ(flat, 10u);
}

// Vertical Japanese stands at a pitch of up to one and a half times its size, nearly twice
// its ink's: still one column; characters further apart, or touching drawn lines
// (arrowheads at the ends of dimension lines one above the other), stay apart.
TEST(LineFindingTest, ColumnPitchAndCharactersOnDrawnLines) {
    struct Case {
        double pitch;  // in glyph heights
        bool onLines;
        size_t lines;
    };
    for (const Case& c :
         {Case{1.2, false, 1}, Case{1.5, false, 1}, Case{1.9, false, 1}, Case{2.1, false, 3}, Case{1.7, true, 3}}) {
        SCOPED_TRACE(c.pitch);
        Image img(300, 300, kDark);
        const double h = 20;
        for (int i = 0; i < 3; ++i) {
            const double base = 60 + i * c.pitch * h;
            drawGlyph(img, 100, base, h, 0);
            if (c.onLines) drawLine(img, 100 + 0.8 * h, base - h / 2, 280, base - h / 2);
        }
        const std::vector<TextLine> lines = findLines(pageOf(img));
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 1) {
            EXPECT_TRUE(lines[0].steep);
        }
    }
}

// Texts of different colours are different texts, however close they stand: a row just
// above and beside another (in one colour, the two rows would be taken for one line too
// tall for lettering, and both lost), or a word in another colour one letter's gap after
// a word (in one colour, one line).
TEST(LineFindingTest, TextsOfAnotherColourStayApart) {
    constexpr Rgb kYellow{255, 255, 0}, kMagenta{255, 0, 255}, kRed{255, 0, 0}, kCyan{0, 255, 255};
    struct Case {
        const char* what;
        Rgb background, first, second;
        bool stacked;  // the second row under and after the first; else after it on its line
        size_t lines;
    };
    for (const Case& c : {Case{"white over yellow", kDark, kWhite, kYellow, true, 2},
                          Case{"magenta over red, on white", kWhite, kMagenta, kRed, true, 2},
                          Case{"one colour, in line", kDark, kCyan, kCyan, false, 1},
                          Case{"white beside cyan", kDark, kWhite, kCyan, false, 2}}) {
        SCOPED_TRACE(c.what);
        Image img(400, 200, c.background);
        const double h = 24;
        drawGlyphLine(img, 40, 80, h, 0, 3, c.first);
        // Stacked: the next row starts a quarter glyph right of the last glyph above, a
        // quarter glyph lower (a diagonal gap within the letters' reach). In line: one
        // glyph's gap.
        const double x = c.stacked ? 40 + 2 * 1.2 * h + 0.8 * h + 0.25 * h : 40 + 3 * 1.2 * h + 0.6 * h;
        drawGlyphLine(img, x, c.stacked ? 80 + 1.25 * h : 80, h, 0, 3, c.second);
        const std::vector<TextLine> lines = findLines(pageOf(img));
        ASSERT_EQ(lines.size(), c.lines);
        for (const TextLine& line : lines) EXPECT_NEAR(line.frame.height(), h + 1, 1.5);
    }
}

// The end of an extension or leader line that stops just short of lettering, pointing at a
// character's top, is line work: the lettering is one line as high as its characters. A
// stroke of the lettering itself (a hyphen between characters) stays with it.
TEST(LineFindingTest, ALineEndingAtLetteringIsNotPartOfIt) {
    for (const bool extension : {false, true}) {
        SCOPED_TRACE(extension);
        Image img(400, 200, kDark);
        const double h = 24;
        drawGlyphLine(img, 100, 120, h, 0, 2);
        drawLine(img, 100 + 1.2 * h + 0.8 * h + 3, 120 - h / 2, 100 + 1.2 * h + 0.8 * h + 3 + 0.6 * h, 120 - h / 2);
        drawGlyphLine(img, 100 + 1.2 * h + 0.8 * h + 6 + 0.6 * h, 120, h, 0, 2);
        if (extension) {
            // A dimension line drawn across, its extension line hanging down to 6 pixels over
            // the first character.
            drawLine(img, 20, 60, 380, 60);
            drawLine(img, 104, 60, 104, 120 - h - 6);
        }
        const std::vector<TextLine> lines = findLines(pageOf(img));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].frame.height(), h + 1, 1.5);
        // Two glyphs, the hyphen with 3 pixels either side, two glyphs.
        EXPECT_NEAR(lines[0].frame.length(), 2 * (1.2 * h + 0.8 * h) + 6 + 0.6 * h + 1, 1.5);
    }
}

// Two rows closer than their letters' gap (labels either side of one dimension line) are
// two lines, as long as each row holds letters of its own; and the rest of a leader beside
// lettering, a stroke cut off by the drawn line it belongs to, reaches no further than the
// letters do.
TEST(LineFindingTest, CloseRowsAndTheRestOfALeaderStayApart) {
    const double h = 15;
    for (const int rowGap : {4, 40}) {
        SCOPED_TRACE(rowGap);
        Image img(400, 200, kDark);
        drawGlyphLine(img, 40, 60, h, 0, 6);
        drawGlyphLine(img, 40 + 0.6 * h, 60 + h + rowGap, h, 0, 4);
        const std::vector<TextLine> lines = findLines(pageOf(img));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].pieces.size(), 6u);
        EXPECT_EQ(lines[1].pieces.size(), 4u);
        for (const TextLine& line : lines) EXPECT_NEAR(line.frame.height(), h + 1, 1.5);
    }
    // Lettering turned upright, its foot at x = 200; a stroke twice its height long 0.8 of
    // its height right of it, whose end meets a drawn line going off to the right.
    Image img(400, 200, kDark);
    drawGlyphLine(img, 200, 150, h, kPi / 2, 3);
    drawLine(img, 200 + 0.8 * h, 150, 200 + 0.8 * h, 150 - 2 * h);
    drawLine(img, 200 + 0.8 * h, 151, 390, 151);
    const std::vector<TextLine> lines = findLines(pageOf(img));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pieces.size(), 3u);
}

// Rows one above the other stay apart: large lettering close under a row of small kanji,
// and a "/" whose foot crosses the cell border into the row below, the foot going with the
// stroke it belongs to.
TEST(LineFindingTest, RowsStayApart) {
    struct Case {
        const char* rows;
        double upper, lower;  // glyph heights
        double lowerBase;     // the lower row's baseline; the upper one's is 100
        int upperGlyphs;
        bool slash;  // a "/" in the upper row crossing a border under it
    };
    for (const Case& c : {Case{"16 px kanji over 40 px lettering", 16, 40, 156, 4, false},
                          Case{"cells with a slash across the border", 24, 24, 134, 4, true}}) {
        SCOPED_TRACE(c.rows);
        Image img(400, 200, kDark);
        drawGlyphLine(img, 60, 100, c.upper, 0, c.upperGlyphs);
        drawGlyphLine(img, c.slash ? 120 : 40, c.lowerBase, c.lower, 0, 4);
        if (c.slash) {
            drawLine(img, 10, 104, 390, 104);
            drawLine(img, 60 + 4 * 1.2 * c.upper, 108, 60 + 4 * 1.2 * c.upper + 12, 77);
        }
        const PageInk page = pageOf(img);
        const std::vector<TextLine> lines = findLines(page);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].pieces.size(), size_t(c.upperGlyphs) + (c.slash ? 2u : 0u));
        EXPECT_EQ(lines[1].pieces.size(), 4u);
        EXPECT_NEAR(lines[0].frame.height(), c.upper + (c.slash ? 9 : 1), 2);
        EXPECT_NEAR(lines[1].frame.height(), c.lower + 1, 2);
    }
}

// The colon of "1:1" in lettering turned a quarter: the flagged 1s lie flat and stand taller
// than the dots between them, which still belong to the line.
TEST(LineFindingTest, ColonOfTurnedLetteringStaysBesideFlaggedOnes) {
    Image img(200, 200, kDark);
    for (int y : {92, 113}) drawLine(img, 90, y, 107, y), drawLine(img, 107, y, 103, y - 4);
    for (int x : {95, 101})
        for (int y = 100; y < 102; ++y) img.setPixel(x, y, kWhite), img.setPixel(x + 1, y, kWhite);
    drawGlyph(img, 107, 84, 18, kPi / 2), drawGlyph(img, 107, 136, 18, kPi / 2);
    const PageInk page = pageOf(img);
    ASSERT_EQ(page.pieces.size(), 6u);
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pieces.size(), 6u);
    EXPECT_TRUE(lines[0].steep);
}

// C1 is the start-top corner at any angle, and the reader's rule (angle from the middle of
// C1-C4 to the middle of C2-C3) gives the line's direction back; a point of a cut-out maps
// back onto the image point it shows.
TEST(OutputTest, CornersStartTopAtAnyAngleAndCutsMapBack) {
    for (double degrees : {0.0, 37.0, 90.0, 180.0, 270.0, 330.0}) {
        SCOPED_TRACE(degrees);
        const double a = degrees * kPi / 180;
        LineFrame f;
        f.dx = std::cos(a), f.dy = -std::sin(a);
        // A line 200 long and 30 high whose start-top corner lies at (300, 250).
        f.s0 = 300 * f.dx + 250 * f.dy, f.s1 = f.s0 + 200;
        f.t1 = 300 * f.ux() + 250 * f.uy(), f.t0 = f.t1 - 30;
        const PixelQuad c = cornersOf(f);
        EXPECT_EQ(c[0], (PixelPoint{300, 250}));
        const auto mid = [](PixelPoint p, PixelPoint q) { return PointD{(p.x + q.x) / 2.0, -(p.y + q.y) / 2.0}; };
        const double angle = vectorAngle(mid(c[0], c[3]), mid(c[1], c[2])) * 180 / kPi;
        EXPECT_NEAR(std::remainder(angle - degrees, 360), 0, 0.5);

        Cut cut;
        cut.frame = f;
        cut.scale = 2.5;
        double x = 0, y = 0;
        cutToImage(cut, cut.margin, cut.margin, &x, &y);
        EXPECT_NEAR(x, 300, 1e-9);
        EXPECT_NEAR(y, 250, 1e-9);
        // The cut-out's bottom-right corner of the ink is the line's end-bottom corner.
        cutToImage(cut, cut.margin + 200 * 2.5, cut.margin + 30 * 2.5, &x, &y);
        EXPECT_NEAR(x, c[2].x, 0.5);
        EXPECT_NEAR(y, c[2].y, 0.5);
        // Read the other way round, the same ink has its start-top corner at the far end.
        EXPECT_EQ(cornersOf(reversed(f))[0], c[2]);
    }
}

// A cut-out shows the line's own ink upright, darker than the ground, thickened where the
// strokes are thin, without a neighbouring line's ink.
TEST(OutputTest, CutHoldsOnlyItsOwnInkUpright) {
    Image img(300, 120, kDark);
    drawGlyphLine(img, 20, 50, 20, 0, 3);
    drawGlyphLine(img, 20, 100, 20, 0, 3);
    const InkMap ink = inkOf(img);
    const PageInk page = pageOf(img);
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 2u);
    for (const LineFrame& frame : {lines[0].frame, reversed(lines[0].frame)}) {
        const Cut cut = cutLine(ink, page, lines[0].pieces, frame, 2);
        EXPECT_EQ(cut.image.width, int(std::ceil(frame.length() * 2)) + 2 * cut.margin);
        EXPECT_EQ(cut.image.height, int(std::ceil(frame.height() * 2)) + 2 * cut.margin);
        // The margin is white; the glyph's outer strokes are dark and at least 3 pixels wide.
        EXPECT_EQ(cut.image.at(2, 2), 255);
        int dark = 0;
        for (int y = 0; y < cut.image.height; ++y) dark += cut.image.at(cut.margin + 1, y) < 128;
        EXPECT_GE(dark, 30);
        int across = 0;
        for (int x = 0; x < cut.image.width; ++x) across += cut.image.at(x, cut.image.height / 2 + 3) < 128;
        EXPECT_GE(across, 3 * 9);
    }
}

// A text is drawn in one colour: a short line of another colour that the lettering stands
// on, and so joins its pieces, stays out of the cut-out.
TEST(OutputTest, CutLeavesOutInkOfAnotherColour) {
    constexpr Rgb kCyan{0, 255, 255}, kYellow{255, 255, 0};
    for (const bool yellow : {true, false}) {
        SCOPED_TRACE(yellow ? "a yellow line under cyan lettering" : "a line of the lettering's colour");
        Image img(200, 100, kDark);
        drawGlyphLine(img, 20, 60, 12, 0, 3, kCyan);
        drawLine(img, 18, 61, 60, 61, yellow ? kYellow : kCyan);
        const InkMap ink = inkOf(img);
        const PageInk page = pageOf(img);
        const std::vector<TextLine> lines = findLines(page);
        ASSERT_EQ(lines.size(), 1u);
        const Cut cut = cutLine(ink, page, lines[0].pieces, lines[0].frame, 2);
        // The column between the first two glyphs holds only the line.
        const int x = int((20 + 0.8 * 12 + 2.4 - lines[0].frame.s0) * 2) + cut.margin;
        int dark = 0;
        for (int y = 0; y < cut.image.height; ++y) dark += cut.image.at(x, y) < 128;
        if (yellow)
            EXPECT_EQ(dark, 0);
        else
            EXPECT_GT(dark, 0);
        // The glyphs' own upright strokes stay.
        int glyph = 0;
        for (int y = 0; y < cut.image.height; ++y) glyph += cut.image.at(cut.margin + 4, y) < 128;
        EXPECT_GE(glyph, 20);
    }
}

// A line drawn along the foot of slanted lettering takes the glyphs' feet with it as line
// work: the cut-out shows them again.
TEST(OutputTest, CutKeepsTheFeetOnALineAlongSlantedLettering) {
    const double a = 30 * kPi / 180, h = 16;
    Image img(300, 220, kDark);
    drawGlyphLine(img, 60, 180, h, a, 4);
    drawLine(img, 58, 181, 58 + 200 * std::cos(a), 181 - 200 * std::sin(a));  // touching the feet
    const InkMap ink = inkOf(img);
    const PageInk page = pageOf(img);
    const std::vector<TextLine> lines = findLines(page);
    ASSERT_EQ(lines.size(), 1u);
    const Cut cut = cutLine(ink, page, lines[0].pieces, lines[0].frame, 2);
    const LineFrame& f = cut.frame;
    int feet = 0, taken = 0;
    for (int i = 0; i < 4; ++i)
        for (double along : {0.25, 0.5, 0.75}) {
            // A point on the foot of glyph i, and the cut-out's pixel that shows it.
            const double s = i * 1.2 * h + along * 0.8 * h;
            const double x = 60 + s * std::cos(a) + 0.5, y = 180 - s * std::sin(a) + 0.5;
            if (!page.isLineWork(int(x), int(y))) continue;
            ++taken;
            const double cx = cut.margin + (x * f.dx + y * f.dy - f.s0) * cut.scale;
            const double cy = cut.margin + (f.t1 - (x * f.ux() + y * f.uy())) * cut.scale;
            bool dark = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) dark = dark || cut.image.at(int(cx) + dx, int(cy) + dy) < 128;
            feet += dark;
        }
    // The line took feet; every one of them is in the cut-out.
    EXPECT_GE(taken, 3);
    EXPECT_EQ(feet, taken);
    // Between the characters the line stays out, but for a cut-out that takes all of it, and
    // one that takes none has no feet.
    const auto inkBetween = [&](Feet take) {
        const Cut c = cutLine(ink, page, lines[0].pieces, lines[0].frame, 2, kReadMargin, take);
        int dark = 0;
        for (int i = 0; i + 1 < 4; ++i) {
            const double gap = c.margin + (i * 1.2 * h + h) * c.scale, foot = c.margin + h * c.scale;
            for (int dy = -2; dy <= 2; ++dy) dark += c.image.at(int(gap), int(foot) + dy) < 128;
        }
        return dark;
    };
    EXPECT_EQ(inkBetween(Feet::under), 0);
    EXPECT_GT(inkBetween(Feet::all), 0);
    const Cut none = cutLine(ink, page, lines[0].pieces, lines[0].frame, 2, kReadMargin, Feet::none);
    EXPECT_LT(std::count(none.image.pixels.begin(), none.image.pixels.end(), 0),
              std::count(cut.image.pixels.begin(), cut.image.pixels.end(), 0));
}

TEST(CorrectionsTest, WhatAReaderOfDrawingsWouldCorrect) {
    struct Case {
        const char* read;
        const char* corrected;
    };
    for (const Case& c : {Case{"Aー3674", "A-3674"},
                          Case{"AB—5866", "AB-5866"},
                          Case{"C―12", "C-12"},
                          Case{"2一M8", "2-M8"},
                          Case{"GL – 200", "GL-200"},
                          Case{"ーA", "ーA"},
                          Case{"データ", "データ"},
                          Case{"図ー3", "図ー3"},
                          Case{"Ａ－１２", "A-12"},
                          Case{"図 面 番 号 A-12", "図面番号 A-12"},
                          Case{"SCALE 1:50", "SCALE 1:50"},
                          Case{"30o", "30°"},
                          Case{"45º", "45°"},
                          Case{"Room", "Room"},
                          Case{"30or", "30or"},
                          Case{"Ø30", "Ø30"},
                          Case{"ø120", "Ø120"},
                          Case{"Φ30", "φ30"},
                          Case{"Ø", "Ø"},
                          Case{"1O0", "100"},
                          Case{"1l0", "110"},
                          Case{"A2O", "A2O"},
                          Case{"R2O", "R20"},
                          Case{"M1O", "M10"},
                          Case{"R2O 3", "R2O 3"},
                          Case{"1:5ロ", "1:50"},
                          Case{"ロビー", "ロビー"},
                          Case{"SUS304__", "SUS304"},
                          Case{"| 5214 |", "5214"},
                          Case{"TOP_HR-4302", "TOP HR-4302"},
                          Case{"DWG NO、", "DWG NO."},
                          Case{"図面、番号", "図面、番号"},
                          Case{"2x45", "2×45"},
                          Case{"±0.5", "±0.5"},
                          Case{"DWG NO,", "DWG NO."},
                          Case{"1,000,", "1,000,"},
                          Case{"R2,5 TYP", "R2.5 TYP"},
                          Case{"4580±0,25", "4580±0.25"},
                          Case{"1,500", "1,500"},
                          Case{"12,500,3", "12,500.3"},
                          Case{"A,5", "A,5"},
                          Case{"A, B", "A, B"},
                          Case{"GL土0", "GL±0"},
                          Case{"4790 土 1", "4790±1"},
                          Case{"土木", "土木"},
                          Case{"土 1", "土 1"},
                          Case{"12x 150", "12×150"},
                          Case{"2x200", "2×200"},
                          Case{"x2", "x2"},
                          Case{"2xM8", "2xM8"},
                          Case{"8 X 200", "8×200"},
                          Case{"BOX 2", "BOX 2"},
                          Case{"うーM8", "3-M8"},
                          Case{"らーM12", "5-M12"},
                          Case{"アーM16", "7-M16"},
                          Case{"とうーM8", "とうーM8"},
                          Case{"ア", "ア"},
                          Case{"p55", "φ55"},
                          Case{"p 55", "p 55"},
                          Case{"w25", "φ25"},
                          Case{"w 10", "φ10"},
                          Case{"SW2", "SW2"},
                          Case{"A w 10", "A w 10"},
                          Case{"DWG NQ.", "DWG NO."},
                          Case{"DWG NQ,", "DWG NO."},
                          Case{"SHEET ND.", "SHEET NO."},
                          Case{"2ND.", "2ND."},
                          Case{"ND. 5", "NO. 5"},
                          Case{"DWG ND. 5", "DWG NO. 5"},
                          Case{"RS", "R5"},
                          Case{"MG", "M6"},
                          Case{"RE", "RE"},
                          Case{"MS-6236", "MS-6236"},
                          Case{"ROBS", "ROBS"},
                          Case{"Z-M10", "2-M10"},
                          Case{"クーM16", "2-M16"},
                          Case{"1250 ェ 0.5", "1250±0.5"},
                          Case{"GL エ 0", "GL±0"},
                          Case{"エア", "エア"},
                          Case{"6a°", "60°"},
                          Case{"5a", "5a"},
                          Case{"5-M1?", "5-M12"},
                          Case{"5-N16", "5-M16"},
                          Case{"2-MG", "2-M6"},
                          Case{"WA-S8 12", "WA-5812"},
                          Case{"FLOOR S-82 18", "FLOOR S-8218"},
                          Case{"DA-372 ロ", "DA-3720"},
                          Case{"GRID A-1 2F", "GRID A-1 2F"},
                          Case{"A-1 2", "A-1 2"},
                          Case{"AB-CD 12", "AB-CD 12"},
                          Case{"ABCD-12 34", "ABCD-12 34"},
                          Case{"SUS-MS", "SUS-MS"},
                          Case{"A-M10", "A-M10"},
                          Case{"B-N", "B-N"},
                          Case{"2290)", "2290"},
                          Case{"(2290)", "(2290)"},
                          Case{"[A", "A"},
                          Case{".1250±0.5", "1250±0.5"},
                          Case{".5", ".5"},
                          Case{"3180±05", "3180±0.5"},
                          Case{"3000±0 5", "3000±0.5"},
                          Case{"3000±1 5", "3000±1 5"},
                          Case{"3180±0.5", "3180±0.5"},
                          Case{"R±0", "R±0"},
                          Case{"NQ", "NQ"},
                          Case{"6-M&", "6-M8"},
                          Case{"M&", "M8"},
                          Case{"3-M8&", "3-M8"},
                          Case{"RE-4&795", "RE-4795"},
                          Case{"R&D", "R&D"},
                          Case{"AM&B", "AM&B"},
                          Case{"\"番号平面図", "番号平面図"},
                          Case{"“ ROOF", "ROOF"},
                          Case{"\"A\" SECTION", "\"A\" SECTION"},
                          Case{"3/4\"", "3/4\""},
                          Case{"up5", "up5"},
                          Case{"†=3", "t=3"},
                          Case{"— ROOF t=12", "ROOF t=12"},
                          Case{"SECTION A ―", "SECTION A"},
                          Case{"4500 ー", "4500"},
                          Case{"- 150", "- 150"},
                          Case{"— 150", "— 150"},
                          Case{"—ROOF", "—ROOF"},
                          Case{"A-—2935", "A-2935"},
                          Case{"A - — 29", "A-29"},
                          Case{"A--B", "A-B"},
                          Case{"CP~ 3296", "CP-3296"},
                          Case{"GRID F~4", "GRID F-4"},
                          Case{"EH~55 16", "EH-5516"},
                          Case{"3~5", "3~5"},
                          Case{"A~", "A~"},
                          Case{"GL-200", "GL-200"},
                          Case{"A -", "A -"},
                          Case{"PL †12", "PL t12"},
                          Case{"†", "†"},
                          Case{"WELD ±=9", "WELD t=9"},
                          Case{"$-298", "S-298"},
                          Case{"$US304", "SUS304"},
                          Case{"$", "$"},
                          Case{"$ 5", "$ 5"},
                          Case{"REV STEEL TOP S8490", "REV STEEL TOP SS490"},
                          Case{"S5400 PLATE", "SS400 PLATE"},
                          Case{"S8491", "S8491"},
                          Case{"S84900", "S84900"},
                          Case{"AS8490", "AS8490"},
                          Case{"仕上 tg", "仕上 t9"},
                          Case{"t1g", "t19"},
                          Case{"tga", "tga"},
                          Case{"tg-1", "tg-1"},
                          Case{"GL±9", "GL±0"},
                          Case{"FL±8", "FL±0"},
                          Case{"GL±9 1:50", "GL±0 1:50"},
                          Case{"GL±95", "GL±95"},
                          Case{"GL+9", "GL+9"},
                          Case{"2021, 9.23", "2021.9.23"},
                          Case{"日付 2021,12.1", "日付 2021.12.1"},
                          Case{"2021, 9.235", "2021, 9.235"},
                          Case{"12021, 9.23", "12021, 9.23"},
                          Case{"2021, 9", "2021, 9"},
                          Case{"1,500.5", "1,500.5"},
                          Case{"2024 8.25", "2024.8.25"},
                          Case{"1500 8.25", "1500 8.25"},
                          Case{"SLAB FLOOR WELD SS&90", "SLAB FLOOR WELD SS490"},
                          Case{"SS&00", "SS400"},
                          Case{"SS&&0", "SS&&0"},
                          Case{"DOOR ANCHOR f=3", "DOOR ANCHOR t=3"},
                          Case{"f=3.5", "f=3.5"},
                          Case{"GRID F-&", "GRID F-8"},
                          Case{"F-&2", "F-&2"},
                          Case{"窓天井 1/58", "窓天井 1/50"},
                          Case{"寸法は 1/59", "寸法は 1/50"},
                          Case{"SCALE 1:209", "SCALE 1:200"},
                          Case{"1/106", "1/100"},
                          Case{"1/58.5", "1/58.5"},
                          Case{"1/78", "1/78"},
                          Case{"1/18", "1/18"},
                          Case{"1/8", "1/8"},
                          Case{"11/58", "11/58"},
                          Case{"材質 Ci", "材質 C1"},
                          Case{"Cia", "Cia"},
                          Case{"範囲 Ww1200", "範囲 W1200"},
                          Case{"Wa1200", "Wa1200"},
                          Case{"Ww", "Ww"},
                          Case{"", ""}}) {
        EXPECT_EQ(correctReading(c.read), c.corrected) << c.read;
    }
}

// Line work at a column's ends is read as Latin letters and bars; the column's own digits
// and a column of Latin lettering stay.
TEST(CorrectionsTest, TheFrameAtAColumnsEndsIsNotLettering) {
    struct Case {
        const char* read;
        const char* corrected;
    };
    for (const Case& c : {Case{"ll|立面図溶", "立面図溶"}, Case{"鉄骨工場Po", "鉄骨工場"}, Case{"| 平面図 |", "平面図"},
                          Case{"第2工区", "第2工区"}, Case{"3階平面", "3階平面"}, Case{"AB図", "AB図"},
                          Case{"DETAIL", "DETAIL"}, Case{"縦書注記", "縦書注記"}, Case{"", ""}}) {
        EXPECT_EQ(correctColumn(c.read), c.corrected) << c.read;
    }
}

// Characters side by side, each in columns of its own.
Reading readingOf(std::vector<std::pair<const char*, float>> symbols) {
    std::vector<Symbol> s;
    for (const auto& [text, confidence] : symbols) {
        const int left = 10 + 20 * int(s.size());
        s.push_back({text, confidence, false, left, left + 18});
    }
    return makeReading(std::move(s), true);
}

TEST(ConfidenceTest, JudgedPerCharacter) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> symbols;
        bool kept;
    };
    const double min = kDefaultMinConfidence;
    for (const Case& c : {
             Case{"strong line, one weak character", {{"A", 96}, {"ー", 44}, {"3", 97}, {"6", 95}}, true},
             Case{"half strong", {{"A", 90}, {"B", 30}}, true},
             Case{"less than half strong", {{"A", 90}, {"B", 30}, {"C", 30}}, false},
             Case{"exactly at the threshold", {{"A", float(min)}}, true},
             Case{"just under it", {{"A", float(min) - 0.01f}}, false},
             Case{"weak characters only", {{"N", 50}, {"N", 55}}, false},
             Case{"signs only", {{"|", 95}, {"-", 95}}, false},
             Case{"one kanji", {{"図", 80}}, true},
             Case{"nothing", {}, false},
         }) {
        EXPECT_EQ(keepReading(readingOf(c.symbols), min), c.kept) << c.what;
    }
    // The line's confidence is the mean over characters, not bytes: 図 is three bytes.
    EXPECT_DOUBLE_EQ(readingOf({{"図", 40}, {"A", 100}}).confidence, 70);
    EXPECT_EQ(readingOf({{"A", 90}, {"B", 90}}).text, "AB");
}

// A Latin reading takes the other model's letters and digits where that one is surer.
TEST(ConfidenceTest, SurerLettersOfTheOtherModel) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> latin, other;
        const char* merged;                                       // nullptr: nothing changes
        std::vector<std::pair<int, int>> otherBoxes, latinBoxes;  // columns, where they matter
    };
    for (const Case& c : {
             Case{"a surer letter", {{"B", 97}, {"W", 99}, {"G", 99}}, {{"D", 99}, {"W", 99}, {"G", 99}}, "DWG"},
             Case{"a surer digit",
                  {{"1", 99}, {":", 99}, {"1", 99}, {"6", 97}},
                  {{"1", 99}, {":", 99}, {"1", 99}, {"0", 99}},
                  "1:10"},
             Case{"a digit for a sign", {{"M", 99}, {"&", 91}}, {{"M", 99}, {"8", 98}}, "M8"},
             Case{"surer by exactly the margin", {{"B", 97}}, {{"D", 97 + kSurerLetter}}, "D"},
             Case{"surer by less", {{"B", 97}}, {{"D", 97 + kSurerLetter - 0.01f}}, nullptr},
             Case{
                 "a letter for a digit", {{"M", 99}, {"2", 91}, {"4", 99}}, {{"M", 99}, {"Z", 96}, {"4", 99}}, nullptr},
             Case{"a digit for a letter", {{"R", 99}, {"S", 90}}, {{"R", 99}, {"5", 99}}, nullptr},
             Case{"a kana for a digit", {{"5", 90}, {"0", 99}}, {{"ら", 99}, {"0", 99}}, nullptr},
             Case{"a sign for a sign", {{"A", 99}, {"—", 90}, {"1", 99}}, {{"A", 99}, {"-", 99}, {"1", 99}}, nullptr},
             Case{"a sure digit more before",
                  {{"1", 99}, {"4", 99}, {"0", 99}},
                  {{"1", 97}, {"1", 98}, {"4", 99}, {"0", 99}},
                  "1140"},
             Case{"a sure digit more after",
                  {{"2", 99}, {"4", 99}, {"5", 99}},
                  {{"2", 99}, {"4", 99}, {"5", 99}, {"0", 96}},
                  "2450"},
             Case{"an unsure digit more", {{"1", 99}, {"4", 99}}, {{"1", 90}, {"1", 98}, {"4", 99}}, nullptr},
             Case{"a digit read twice over its ink",
                  {{"4", 99}, {"3", 99}, {"5", 99}, {"0", 99}},
                  {{"4", 99}, {"4", 93}, {"3", 93}, {"5", 99}, {"0", 97}},
                  nullptr,
                  {{11, 40}, {33, 52}, {47, 73}, {81, 107}, {114, 140}}},
             Case{"two narrow digits read as one",
                  {{"1", 99}, {"4", 99}, {"0", 99}},
                  {{"1", 97}, {"1", 98}, {"4", 99}, {"0", 99}},
                  "1140",
                  {{11, 24}, {31, 45}, {51, 83}, {90, 119}}},
             Case{"a digit the Latin model read twice",
                  {{"3", 96}, {"3", 97}, {"0", 99}, {"0", 99}, {"0", 99}},
                  {{"3", 99}, {"0", 99}, {"0", 99}, {"0", 99}},
                  "3000",
                  {},
                  {{11, 38}, {33, 47}, {45, 72}, {79, 106}, {113, 140}}},
             Case{"a digit the other model left out",
                  {{"1", 99}, {"1", 99}, {"4", 99}, {"0", 99}},
                  {{"1", 99}, {"4", 99}, {"0", 99}},
                  nullptr},
             Case{"a letter more", {{"1", 99}, {"4", 99}}, {{"A", 99}, {"1", 98}, {"4", 99}}, nullptr},
             Case{"a digit more and another changed",
                  {{"1", 99}, {"4", 99}},
                  {{"1", 99}, {"7", 98}, {"4", 99}},
                  nullptr},
             Case{"as many characters only", {{"B", 97}, {"W", 99}}, {{"D", 99}, {"W", 99}, {"G", 99}}, nullptr},
             Case{"the same reading", {{"A", 90}}, {{"A", 99}}, nullptr},
         }) {
        SCOPED_TRACE(c.what);
        Reading other = readingOf(c.other);
        for (size_t i = 0; i < c.otherBoxes.size(); ++i)
            std::tie(other.symbols[i].left, other.symbols[i].right) = c.otherBoxes[i];
        Reading latin = readingOf(c.latin);
        for (size_t i = 0; i < c.latinBoxes.size(); ++i)
            std::tie(latin.symbols[i].left, latin.symbols[i].right) = c.latinBoxes[i];
        const std::optional<Reading> merged = surerLetters(latin, other);
        ASSERT_EQ(merged.has_value(), c.merged != nullptr);
        if (!merged) continue;
        EXPECT_EQ(merged->text, c.merged);
        // The letters put in in place bring the other model's confidence with them.
        if (c.latin.size() == c.other.size()) {
            EXPECT_GT(merged->confidence, readingOf(c.latin).confidence);
        }
    }
}

// The Latin lettering after a line's last Japanese character, and where that character ends.
TEST(ConfidenceTest, TheLatinTailOfAJapaneseReading) {
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, int, int, bool>> symbols;  // text, columns, starts a word
        std::optional<std::pair<size_t, int>> tail;                    // first symbol, column
    };
    for (const Case& c : {
             Case{"a value after kanji",
                  {{"番", 10, 30, true}, {"号", 32, 52, false}, {"1", 70, 80, true}, {"/", 82, 90, false}},
                  std::pair{size_t(2), 52}},
             Case{"nothing after the kanji", {{"番", 10, 30, true}, {"号", 32, 52, false}}, std::pair{size_t(2), 52}},
             Case{"a long dash is not Japanese",
                  {{"屋", 10, 30, true}, {"ー", 40, 60, true}, {"A", 62, 80, false}},
                  std::pair{size_t(1), 30}},
             Case{"Latin only", {{"A", 10, 30, true}, {"B", 32, 52, false}}, std::nullopt},
         }) {
        SCOPED_TRACE(c.what);
        std::vector<Symbol> symbols;
        for (const auto& [text, left, right, starts] : c.symbols) {
            Symbol s{text, 99, starts};
            s.left = left, s.right = right;
            symbols.push_back(s);
        }
        const std::optional<LatinTail> tail = latinTailOf(makeReading(std::move(symbols), true));
        ASSERT_EQ(tail.has_value(), c.tail.has_value());
        if (!tail) continue;
        EXPECT_EQ(tail->first, c.tail->first);
        EXPECT_EQ(tail->column, c.tail->second);
    }
}

// Ink sparser than lettering is mostly marks (a centre cross read as 十, arrowheads as テー)
// and stands only as sure Japanese or a sure value.
TEST(ConfidenceTest, WhatASparseLineMustBeToStand) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> symbols;
        bool stands;
    };
    for (const Case& c : {
             Case{"katakana, every character sure", {{"コ", 97}, {"ン", 96}, {"ク", 99}}, true},
             Case{"katakana, one character unsure", {{"コ", 97}, {"ン", 90}, {"ク", 99}}, false},
             Case{"a value in a thin face", {{"9", 100}, {"/", 99}, {"1", 100}, {"7", 99}}, true},
             Case{"a value at the sure mark", {{"1", kSureSparse}, {":", 99}, {"5", 99}}, true},
             Case{"a value, one character just under it", {{"1", kSureSparse - 0.01f}, {":", 99}, {"5", 99}}, false},
             Case{"a chamfer in a drafting face", {{"C", 99}, {"1", 99}}, true},
             Case{"two letters", {{"o", 99}, {"A", 99}}, false},
             Case{"one digit", {{"1", 99}}, false},
             Case{"one digit among letters", {{"o", 99}, {"A", 99}, {"1", 99}}, false},
             Case{"a centre cross", {{"十", 98}}, false},
             Case{"an arrowhead", {{"テ", 97}, {"ー", 98}}, false},
             Case{"digits beside a kana", {{"1", 99}, {"2", 99}, {"き", 99}}, false},
         }) {
        EXPECT_EQ(sparseLineStands(readingOf(c.symbols)), c.stands) << c.what;
    }
}

// A reading of `text`, every character read at 99 but those `unsure` names (by index among
// the characters, blanks not counted); a blank starts a word.
Reading wordsReading(const char* text, std::vector<std::pair<size_t, float>> unsure = {}) {
    std::vector<Symbol> symbols;
    bool starts = true;
    for (char32_t c : toUtf32(text)) {
        if (c == U' ') {
            starts = true;
            continue;
        }
        Symbol s{fromUtf32(std::u32string(1, c)), 99, starts};
        for (const auto& [at, confidence] : unsure)
            if (at == symbols.size()) s.confidence = confidence;
        symbols.push_back(std::move(s));
        starts = false;
    }
    return makeReading(std::move(symbols), true);
}

// A reading and what the words of drawings make of it; `unsure`: the characters read with
// less confidence than the rest (at 99).
struct WordsCase {
    const char* what;
    const char* read;
    std::vector<std::pair<size_t, float>> unsure;
    const char* mended;
};

void expectMended(std::initializer_list<WordsCase> cases) {
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = withDrawingWords(wordsReading(c.read, c.unsure));
        EXPECT_EQ(r.text, c.mended);
        // One symbol per character, as the rest of the engine counts them.
        EXPECT_EQ(r.symbols.size(), wordsReading(c.mended).symbols.size());
    }
}

// The Japanese model's slips in the small kanji of title blocks and notes, mended as a
// reader who knows the words of drawings mends them; what is no slip stays.
TEST(WordsTest, SlipsInTheWordsOfDrawings) {
    using Case = WordsCase;
    const float unsure = kUnsureCharacter - 0.01f;
    expectMended({
        Case{"an unsure kanji of a short word", "割粟石", {{1, 83}}, "割栗石"},
        Case{"just unsure", "割粟石", {{1, unsure}}, "割栗石"},
        Case{"a sure kanji stays", "割粟石", {{1, kUnsureCharacter}}, "割粟石"},
        Case{"a label before other words the slip could be (角度, 強度)", "見度", {{0, 88}}, "尺度"},
        Case{"the rest a word already", "寸法外", {{2, 80}}, "寸法外"},
        Case{"a character that is a word by itself", "柱壁", {{1, 80}}, "柱壁"},
        Case{"nor its neighbour then", "寸法梁", {{2, 80}}, "寸法梁"},
        Case{"words the slip could be, none a label (平面図, 断面図)", "同面図", {{0, 84}}, "同面図"},
        Case{"the clearly less sure of two slips", "浴接", {{0, 82}, {1, 88}}, "溶接"},
        Case{"two slips about as unsure", "浴接", {{0, 86}, {1, 88}}, "浴接"},
        Case{"a long word with a sure slip", "図面名弥", {{3, 96}}, "図面名称"},
        Case{"a long word with one character too many", "コンクタリート", {}, "コンクリート"},
        Case{"a long word with one left out", "特記なき限", {}, "特記なき限り"},
        Case{"a word is no long word left short", "図面名", {}, "図面名"},
        Case{"a word after a long word", "図面名称欄", {}, "図面名称欄"},
        Case{"a word by itself is not one too many", "コンク柱リート", {}, "コンク柱リート"},
        Case{"a slip in place, not one left out", "特記なき限品寸法は", {{5, 82}}, "特記なき限り寸法は"},
        Case{"two slips in a long word", "図面吉弥", {{2, 87}, {3, 89}}, "図面吉弥"},
        Case{"a word beside, not one left short", "詳細図名称", {}, "詳細図名称"},
        Case{"a sure lookalike no drawing uses, in a short word", "尽度", {}, "尺度"},
        Case{"a sure lookalike, a word of one character among words", "染配置図", {}, "梁配置図"},
        Case{"a lookalike alone", "璧", {}, "壁"},
        Case{"two lookalikes", "尽麻", {}, "尺度"},
        Case{"a kana with a voicing mark it lacks", "のごと", {}, "のこと"},
        Case{"a roof (屋根) read with a star", "星根", {}, "屋根"},
        Case{"a window (窓) read as a cave, among words", "断面図窟のこと", {}, "断面図窓のこと"},
        Case{"a star that makes no word stays", "星座", {}, "星座"},
        Case{"a lookalike and a slip unlike", "尽木", {}, "尽木"},
        Case{"a lookalike among what is no word", "染物", {}, "染物"},
        Case{"a lookalike of two characters, the word telling which (度, not 床)", "尺麻", {}, "尺度"},
        Case{"Latin lettering stays", "RE", {{0, 50}, {1, 50}}, "RE"},
        Case{"the value after it stays, and the blanks", "割票石 t=9", {{1, 83}}, "割栗石 t=9"},
        Case{"words between Latin", "A-1 図面独称 2F", {{5, 80}}, "A-1 図面名称 2F"},
    });
}

// The English words of drawings: a word of capitals read with one slip is the word; part
// numbers, values and words written in small letters are not looked at.
TEST(WordsTest, SlipsInTheEnglishWordsOfDrawings) {
    using Case = WordsCase;
    expectMended({
        Case{"a long word, a sure slip between lookalikes", "SECTIGN WALL", {}, "SECTION WALL"},
        Case{"a sure slip between letters unlike (FLOOR)", "FLOOD", {}, "FLOOD"},
        Case{"a short word, a sure slip", "NDTE 1:100", {}, "NDTE 1:100"},
        Case{"a short word, an unsure slip", "NDTE 1:100", {{1, 80}}, "NOTE 1:100"},
        Case{"the lookalike of two words the slip could make (SITE)", "SIBE DETAIL", {{2, 80}}, "SIDE DETAIL"},
        Case{"two words (SIDE, SITE), neither a lookalike", "SIXE", {{2, 80}}, "SIXE"},
        Case{"a small letter for a capital", "DwG", {}, "DWG"},
        Case{"a small letter and a lookalike", "OwG ND.", {}, "DWG ND."},
        Case{"two small letters and a lookalike", "Owg", {}, "Owg"},
        Case{"a small letter and a slip unlike", "TwPE", {}, "TwPE"},
        Case{"a label before NO.", "OWG NO.", {}, "DWG NO."},
        Case{"a title block's abbreviation, a sure slip between lookalikes", "REY", {}, "REV"},
        Case{"another three-letter word, a sure slip between lookalikes", "TOR", {}, "TOR"},
        Case{"a short word, an unsure slip", "OWG", {{0, 80}}, "DWG"},
        Case{"a word written in small letters", "Nate", {}, "Nate"},
        Case{"a word as it stands", "ROOF DOOR", {}, "ROOF DOOR"},
        Case{"a small letter for another capital", "DxOR", {}, "DxOR"},
        Case{"a part number", "WA-5812", {}, "WA-5812"},
        Case{"a code of letters and digits", "SIBE-12", {}, "SIBE-12"},
        Case{"letters before digits", "S5400", {}, "S5400"},
        Case{"a value", "t=9", {}, "t=9"},
        Case{"two slips", "SECTIGM", {}, "SECTIGM"},
    });
}

// A reading that is words of drawings through and through is the likelier one of a line.
TEST(WordsTest, ReadingsMadeOfTheWordsOfDrawings) {
    struct Case {
        const char* read;
        bool words;
    };
    for (const Case& c : {
             Case{"尺度", true},
             Case{"梁床", true},
             Case{"柱扉 1/50", true},
             Case{"コンクリート", true},
             Case{"中主筋", false},
             Case{"日付十", false},
             Case{"GL上1050", false},  // a lone kanji among Latin is a sign misread
             Case{"9-ゴム", false},    // short kana alone: Latin read turned
             Case{"RE", false},
             Case{"", false},
         }) {
        EXPECT_EQ(madeOfDrawingWords(wordsReading(c.read)), c.words) << c.read;
    }
    EXPECT_TRUE(isDrawingWord("割栗石"));
    EXPECT_FALSE(isDrawingWord("割票石"));
}

// Values as drawings write them, against what lettering read the wrong way round makes of
// them (the readings of captures at 90 and 270 degrees).
TEST(WordsTest, ReadingsInTheFormsOfDrawings) {
    struct Case {
        const char* read;
        bool forms;
    };
    for (const Case&
             c : {
                 Case{"FT-5158", true},      Case{"8919-54", false},
                 Case{"SS-9327", true},      Case{"LZE63SS", false},
                 Case{"GL+1950", true},      Case{"Ø961459", false},  // no diameter that large
                 Case{"GL+1700", true},      Case{"Ø0/1419", false},
                 Case{"GLー1700", true},  // as corrected: a long dash between capitals and digits
                 Case{"2250", true},         Case{"0250", false},  // a leading nought
                 Case{"1,500", true},        Case{"2230±5", true},
                 Case{"R25 C10 2-M8", true}, Case{"φ50", true},
                 Case{"SCALE 1:50", true},   Case{"PLATE E-1555", true},
                 Case{"DOGR S-3666", false}, Case{"DWG NO.", true},
                 Case{"2024.8.25", true},    Case{"t=9 SS400", true},
                 Case{"尺度", false},        Case{"", false},
             }) {
        EXPECT_EQ(madeOfDrawingForms(wordsReading(c.read)), c.forms) << c.read;
    }
}

// A cut-out as the reader makes it: dark strokes three pixels wide on white, capitals
// kReadHeight high between the margins.
struct Sheet {
    GreyImage image;
    Sheet() {
        image.width = 80, image.height = int(kReadHeight) + 2 * kReadMargin;
        image.pixels.assign(size_t(image.width) * size_t(image.height), 255);
    }
    void line(double x0, double y0, double x1, double y1, uint8_t level = 0) {
        const int steps = int(std::ceil(2 * std::max(std::abs(x1 - x0), std::abs(y1 - y0)))) + 1;
        for (int k = 0; k <= steps; ++k) {
            const int x = int(std::lround(x0 + (x1 - x0) * k / steps)),
                      y = int(std::lround(y0 + (y1 - y0) * k / steps));
            for (int j = y - 1; j <= y + 1; ++j)
                for (int i = x - 1; i <= x + 1; ++i)
                    if (i >= 0 && j >= 0 && i < image.width && j < image.height)
                        image.pixels[size_t(j) * size_t(image.width) + size_t(i)] = level;
        }
    }
    void ellipse(double cx, double cy, double rx, double ry, double from = 0, double to = 2 * kPi) {
        for (int k = 0; k < 64; ++k) {
            const double a0 = from + (to - from) * k / 64, a1 = from + (to - from) * (k + 1) / 64;
            line(cx + rx * std::cos(a0), cy + ry * std::sin(a0), cx + rx * std::cos(a1), cy + ry * std::sin(a1));
        }
    }
};

// The models read neither diameter mark; the ink tells them from 0, 8 and letters.
TEST(DiameterMarkTest, TheInkTellsTheMark) {
    const double top = kReadMargin, base = kReadMargin + kReadHeight, mid = (top + base) / 2;
    struct Case {
        const char* glyph;
        void (*draw)(Sheet&, double top, double base, double mid);
        const char* mark;         // "" for none
        bool onLineWork = false;  // the line touches line work
    };
    const Case cases[] = {
        {"φ, a loop split by an upright stroke",
         [](Sheet& s, double t, double b, double m) { s.ellipse(20, m, 11, 12), s.line(20, t - 4, 20, b + 6); }, "φ"},
        {"Ø, a loop split by a slash",
         [](Sheet& s, double t, double b, double m) { s.ellipse(20, m, 9, 17), s.line(8, b + 2, 32, t - 2); }, "Ø"},
        {"a Ø whose slash is fainter than its ring",
         [](Sheet& s, double t, double b, double m) { s.ellipse(20, m, 9, 17), s.line(8, b + 2, 32, t - 2, 150); },
         "Ø"},
        {"two holes side by side only where faint ink counts (the corner of a 4)",
         [](Sheet& s, double t, double b, double m) { s.ellipse(20, m, 11, 12), s.line(20, t - 4, 20, b + 6, 150); },
         ""},
        {"a 0 with a fainter crumb beside it",
         [](Sheet& s, double, double, double m) { s.ellipse(20, m, 9, 17), s.line(35, m, 37, m, 150); }, ""},
        {"a narrow Ø, its slash steep",
         [](Sheet& s, double t, double b, double m) { s.ellipse(20, m, 7, 17), s.line(14, b + 2, 26, t - 2); }, "Ø"},
        {"the stroke fonts' φ, an open bowl on a stem below the line",
         [](Sheet& s, double t, double b, double) { s.ellipse(20, t + 8, 11, 14, 0, kPi), s.line(20, t, 20, b + 8); },
         "φ"},
        {"8", [](Sheet& s, double t, double b, double) { s.ellipse(20, t + 8, 8, 8), s.ellipse(20, b - 10, 10, 10); },
         ""},
        {"slanted 8",
         [](Sheet& s, double t, double b, double) { s.ellipse(24, t + 8, 8, 8), s.ellipse(18, b - 10, 10, 10); }, ""},
        {"0", [](Sheet& s, double, double, double m) { s.ellipse(20, m, 10, 17); }, ""},
        {"T", [](Sheet& s, double t, double b, double) { s.line(8, t, 32, t), s.line(20, t, 20, b); }, ""},
        {"an upright stroke in a bowl, not below the line",
         [](Sheet& s, double t, double b, double) { s.ellipse(20, t + 8, 11, 14, 0, kPi), s.line(20, t, 20, b); }, ""},
        {"the same, on a line that cut the stem off at the foot",
         [](Sheet& s, double t, double b, double) { s.ellipse(20, t + 8, 11, 14, 0, kPi), s.line(20, t, 20, b); }, "φ",
         true},
        {"a plus on a line", [](Sheet& s, double t, double b, double m) { s.line(8, m, 32, m), s.line(20, t, 20, b); },
         "", true},
        {"a plus-minus on a line",
         [](Sheet& s, double t, double b, double m) {
             s.line(8, m - 4, 32, m - 4), s.line(20, t, 20, b), s.line(8, b, 32, b);
         },
         "", true},
        {"a loop split by a stem, joined to what follows by a line along the feet",
         [](Sheet& s, double t, double b, double m) {
             s.ellipse(20, m, 11, 12), s.line(20, t - 4, 20, b + 6), s.line(4, b + 6, 76, b + 6);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        Sheet sheet;
        c.draw(sheet, top, base, mid);
        sheet.line(50, top, 50, base);  // the digit after it: a 1
        const std::vector<InkMark> marks = diameterMarks(sheet.image, c.onLineWork);
        if (!*c.mark) {
            EXPECT_TRUE(marks.empty());
            continue;
        }
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0].text, c.mark);
        // Over the glyph's columns (the narrow Ø's are 12 to 29), not the 1's after it.
        EXPECT_LE(marks[0].left, 13);
        EXPECT_GE(marks[0].right, 27);
        EXPECT_LE(marks[0].right, 45);
    }
}

// A slashed zero joined to the digit before it ("50" of "1/50" in a face with one) is one
// piece: the mark is the zero's, over its columns, not the 5's.
TEST(DiameterMarkTest, AMarkJoinedToTheDigitBeforeItIsTheZerosColumns) {
    const double top = kReadMargin, base = kReadMargin + kReadHeight, mid = (top + base) / 2;
    Sheet sheet;
    // A 5 (columns 2 to 23) whose middle bar runs into a narrow slashed zero (23 to 37).
    sheet.line(2, top, 12, top), sheet.line(2, top, 2, mid), sheet.line(2, mid, 24, mid);
    sheet.ellipse(30, mid, 7, 17), sheet.line(25, base - 4, 35, top + 4);
    const std::vector<InkMark> marks = diameterMarks(sheet.image, false);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].text, "Ø");
    EXPECT_GE(marks[0].left, 14);  // past the 5's middle
    EXPECT_LE(marks[0].left, 24);
    EXPECT_GE(marks[0].right, 36);
}

// Symbols as read, each with its columns: "8@0-20" is an 8 read over columns 0 to 20.
Reading placedReading(std::vector<std::tuple<const char*, int, int, bool>> symbols) {
    std::vector<Symbol> s;
    for (const auto& [text, left, right, startsWord] : symbols) s.push_back({text, 90, startsWord, left, right});
    return makeReading(std::move(s), true);
}

TEST(DiameterMarkTest, TheMarkTakesThePlaceOfWhatWasRead) {
    const InkMark phi{0, 20, "φ"}, slashed{0, 20, "Ø"}, slashedAfter{40, 60, "Ø"}, faintAfter{40, 60, "Ø", true};
    struct Case {
        const char* what;
        Reading read;
        InkMark mark;
        const char* text;
    };
    for (const Case& c : {
             Case{"read as 8", placedReading({{"8", 1, 19, true}, {"5", 22, 35, false}, {"5", 38, 50, false}}), phi,
                  "φ55"},
             Case{"read as two signs", placedReading({{"~", 1, 9, true}, {"'", 10, 18, false}, {"5", 22, 35, true}}),
                  phi, "φ5"},
             Case{"a digit it overlaps stays",
                  placedReading({{"p", 0, 12, true}, {"1", 15, 22, false}, {"0", 24, 35, false}}), phi, "φ10"},
             Case{"not read at all", placedReading({{"5", 22, 35, true}, {"5", 38, 50, false}}), slashed, "Ø55"},
             Case{"a slashed zero within a number", placedReading({{"2", 22, 35, true}, {"W", 41, 58, false}}),
                  slashedAfter, "20"},
             Case{"a faint slash within a number is no mark",
                  placedReading({{"2", 22, 35, true}, {"9", 41, 58, false}, {"6", 62, 70, false}}), faintAfter, "296"},
             Case{
                 "a slashed zero read as two digits",
                 placedReading({{"C", 10, 20, true}, {"1", 22, 35, false}, {"0", 41, 50, false}, {"9", 51, 58, false}}),
                 slashedAfter, "C10"},
             Case{
                 "a slashed zero after a tolerance's sign",
                 placedReading({{"±", 22, 35, true}, {"Ø", 41, 58, false}, {".", 60, 61, false}, {"5", 62, 70, false}}),
                 slashedAfter, "±0.5"},
             Case{
                 "and after the Japanese model's sign, a blank between",
                 placedReading({{"土", 22, 35, true}, {"Ø", 41, 58, true}, {".", 60, 61, false}, {"5", 62, 70, false}}),
                 slashedAfter, "土 0.5"},
             Case{"a slashed zero after a letter stays as read",
                  placedReading({{"Z", 22, 35, true}, {"W", 41, 58, false}, {"5", 62, 70, false}}), slashedAfter,
                  "ZW5"},
             Case{"not read, the next digit's box reaching over it",
                  placedReading({{"7", 2, 35, true}, {"5", 38, 50, false}}), phi, "φ75"},
             Case{"no digit after it", placedReading({{"8", 1, 19, true}, {"A", 22, 35, false}}), phi, "8A"},
             Case{"a kanji stays", placedReading({{"中", 1, 19, true}, {"2", 22, 35, false}}), phi, "中2"},
         }) {
        EXPECT_EQ(withDiameterMarks(c.read, {c.mark}).text, c.text) << c.what;
    }
    const Reading none = placedReading({{"8", 1, 19, true}, {"5", 22, 35, false}});
    EXPECT_EQ(withDiameterMarks(none, {}).text, "85");
}

// The drafting face's narrow 0 read as 6 or 9: one hole over nearly its whole height is a 0;
// a 6's or a 9's loop fills half of it.
TEST(DigitInkTest, DigitsReadForOthersOfTheStrokeFonts) {
    const double top = kReadMargin, base = kReadMargin + kReadHeight, mid = (top + base) / 2;
    struct Case {
        const char* glyph;
        void (*draw)(Sheet&, double top, double base, double mid);
        const char* read;
        const char* text;
    };
    const Case cases[] = {
        {"a narrow 0", [](Sheet& s, double, double, double m) { s.ellipse(20, m, 7, 17); }, "6", "0"},
        {"the same read as 9", [](Sheet& s, double, double, double m) { s.ellipse(20, m, 7, 17); }, "9", "0"},
        {"a 6",
         [](Sheet& s, double t, double b, double) {
             s.ellipse(20, b - 9, 9, 9), s.line(11, b - 9, 22, t), s.line(22, t, 28, t + 4);
         },
         "6", "6"},
        {"a 9",
         [](Sheet& s, double t, double b, double) {
             s.ellipse(20, t + 9, 9, 9), s.line(29, t + 9, 18, b), s.line(18, b, 12, b - 4);
         },
         "9", "9"},
        {"a narrow 0 read as 8 stays as read", [](Sheet& s, double, double, double m) { s.ellipse(20, m, 7, 17); }, "8",
         "8"},
        // The flat-topped 3 of the stroke fonts: a bar, a stroke down to the middle from its
        // right end, a bowl under it.
        {"a flat-topped 3 read as 5",
         [](Sheet& s, double t, double b, double m) {
             s.line(11, t, 29, t), s.line(29, t, 19, m), s.ellipse(19, (m + b) / 2, 10, (b - m) / 2);
         },
         "5", "3"},
        {"a 5",
         [](Sheet& s, double t, double b, double m) {
             s.line(13, t, 29, t), s.line(13, t, 13, m), s.ellipse(19, (m + b) / 2, 10, (b - m) / 2);
         },
         "5", "5"},
        {"a 5 whose bowl reaches further left than its stem",
         [](Sheet& s, double t, double b, double m) {
             s.line(16, t, 29, t), s.line(16, t, 16, m), s.ellipse(19, (m + b) / 2, 10, (b - m) / 2),
                 s.line(9, b - 3, 12, b);
         },
         "5", "5"},
        {"a 2 read as 7",
         [](Sheet& s, double t, double b, double) { s.line(11, t, 29, t), s.line(29, t, 11, b), s.line(11, b, 29, b); },
         "7", "2"},
        {"a 7", [](Sheet& s, double t, double b, double) { s.line(11, t, 29, t), s.line(29, t, 17, b); }, "7", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        Sheet sheet;
        c.draw(sheet, top, base, mid);
        const Reading read = placedReading({{"4", 0, 8, true}, {c.read, 10, 32, false}});
        EXPECT_EQ(withDigitShapes(read, sheet.image).text, std::string("4") + c.text);
    }
    // A bar along the foot of a 7 is the line the lettering stands on where the cut-out took it.
    Sheet sheet;
    sheet.line(11, top, 29, top), sheet.line(29, top, 17, base), sheet.line(5, base, 35, base);
    EXPECT_EQ(withDigitShapes(placedReading({{"4", 0, 8, true}, {"7", 10, 32, false}}), sheet.image, true).text, "47");
    // Where line work the lettering touches was taken out of the cut-out, a 2's bar may have
    // gone with it: its stroke still comes down at its left end, a 7's a third of the way in.
    struct Taken {
        const char* glyph;
        double footX;      // where the stroke from the top right comes down
        bool lineTaken;    // line work was taken out
        const char* text;  // the 7 read, as it stands after
    };
    for (const Taken& c :
         {Taken{"a 2 whose bar went with the line", 11, true, "2"}, Taken{"a 7 on a line", 17, true, "7"},
          Taken{"the same 2 where no line was taken out", 11, false, "7"}}) {
        SCOPED_TRACE(c.glyph);
        Sheet glyph;
        glyph.line(11, top, 29, top), glyph.line(29, top, c.footX, base);
        const Reading read = placedReading({{"4", 0, 8, true}, {"7", 10, 32, false}});
        EXPECT_EQ(withDigitShapes(read, glyph.image, false, c.lineTaken).text, std::string("4") + c.text);
    }
    // A thickness's t read as 1 before its digits: its bar crosses the stem straight and out
    // on both sides; a 1's flag slants out to the left from its top.
    struct Thickness {
        const char* glyph;
        bool bar;  // a t, else a 1
        std::vector<std::tuple<const char*, int, int, bool>> read;
        const char* text;
    };
    for (const Thickness& c : {
             Thickness{"a t before a digit", true, {{"1", 10, 32, true}, {"9", 34, 50, false}}, "t9"},
             Thickness{"a t before =", true, {{"1", 10, 32, true}, {"=", 34, 50, false}}, "t="},
             Thickness{"a 1 before a digit", false, {{"1", 10, 32, true}, {"9", 34, 50, false}}, "19"},
             Thickness{
                 "a t within a number", true, {{"2", 0, 8, true}, {"1", 10, 32, false}, {"9", 34, 50, false}}, "219"},
             Thickness{"a t before a letter", true, {{"1", 10, 32, true}, {"A", 34, 50, false}}, "1A"},
         }) {
        SCOPED_TRACE(c.glyph);
        Sheet glyph;
        glyph.line(20, top, 20, base);
        if (c.bar)
            glyph.line(13, top + (base - top) / 3, 27, top + (base - top) / 3);
        else
            glyph.line(20, top, 14, top + 6);
        EXPECT_EQ(withDigitShapes(placedReading(c.read), glyph.image).text, c.text);
    }
}

TEST(PlusMinusTest, TheInkUnderThePlusDecides) {
    const double top = kReadMargin, base = kReadMargin + kReadHeight;
    struct Case {
        const char* glyph;
        void (*draw)(Sheet&, double top, double base);
        bool onLine;  // the cut-out took a line drawn along the lettering's foot
        const char* text;
        const char* read = "+";  // what the model read for the glyph
    };
    const auto plusMinus = [](Sheet& s, double t, double b) {
        s.line(20, t + 4, 20, b - 12), s.line(10, t + 14, 30, t + 14), s.line(10, b, 30, b);
    };
    const auto onTheLine = [](Sheet& s, double t, double b) {
        s.line(20, t + 6, 20, b), s.line(10, t + 18, 30, t + 18), s.line(0, b, 80, b);
    };
    const Case cases[] = {
        {"±", plusMinus, false, "2±5"},
        {"+", [](Sheet& s, double t, double b) { s.line(20, t + 6, 20, b - 6), s.line(10, t + 18, 30, t + 18); }, false,
         "2+5"},
        {"+ over an underline outside its columns",
         [](Sheet& s, double t, double b) {
             s.line(20, t + 6, 20, b - 6), s.line(10, t + 18, 30, t + 18), s.line(34, b + 4, 60, b + 4);
         },
         false, "2+5"},
        {"± over a line along the foot", plusMinus, true, "2±5"},
        {"+ standing on a line along the foot", onTheLine, true, "2+5"},
        {"± read as 4", plusMinus, false, "2±5", "4"},
        {"± whose arm runs into its bar, read as 4",
         [](Sheet& s, double t, double b) {
             s.line(20, t + 4, 20, b), s.line(10, t + 14, 30, t + 14), s.line(10, b, 30, b);
         },
         false, "2±5", "4"},
        {"two bars with an arm off the middle, read as 4",
         [](Sheet& s, double t, double b) {
             s.line(11, t + 4, 11, b), s.line(10, t + 14, 30, t + 14), s.line(10, b, 30, b);
         },
         false, "245", "4"},
        {"± whose arm runs into its bar, read as 2",
         [](Sheet& s, double t, double b) {
             s.line(20, t + 4, 20, b), s.line(10, t + 14, 30, t + 14), s.line(10, b, 30, b);
         },
         false, "2±5", "2"},
        {"two bars with an arm over them and a stroke across between them, read as 2",
         [](Sheet& s, double t, double b) {
             s.line(20, t + 4, 20, t + 14), s.line(10, t + 14, 30, t + 14), s.line(30, t + 14, 10, b),
                 s.line(10, b, 30, b);
         },
         false, "225", "2"},
        {"a 2 with a flat top",
         [](Sheet& s, double t, double b) { s.line(10, t, 30, t), s.line(30, t, 10, b), s.line(10, b, 30, b); }, false,
         "225", "2"},
        {"two bars and nothing over them, read as 4",
         [](Sheet& s, double t, double b) {
             s.line(20, t + 14, 20, b), s.line(10, t + 14, 30, t + 14), s.line(10, b, 30, b);
         },
         false, "245", "4"},
        {"4",
         [](Sheet& s, double t, double b) {
             s.line(26, t, 26, b), s.line(26, t, 10, b - 12), s.line(10, b - 12, 32, b - 12);
         },
         false, "245", "4"},
    };
    for (const Case& c : cases) {
        Sheet sheet;
        c.draw(sheet, top, base);
        const Reading read = placedReading({{"2", 0, 8, true}, {c.read, 9, 33, false}, {"5", 34, 44, false}});
        EXPECT_EQ(withPlusMinus(read, sheet.image, c.onLine).text, c.text) << c.glyph;
    }
}

// A reading that leaves lettering unread loses by how much of it: the columns of ink at
// least a quarter of the lettering high outside every character; an underline between the
// characters, or the foot of a letter, is not lettering left unread.
TEST(ConfidenceTest, LetteringLeftUnread) {
    Sheet sheet;
    const double top = kReadMargin, base = kReadMargin + kReadHeight;
    for (const double x : {6.0, 26.0, 46.0, 66.0}) sheet.line(x, top, x, base);  // four strokes, 3 px wide
    sheet.line(0, base + 3, 79, base + 3);                                       // an underline
    struct Case {
        const char* what;
        Reading read;
        double share;
    };
    const Case cases[] = {
        {"all read",
         placedReading({{"1", 4, 9, true}, {"1", 24, 29, false}, {"1", 44, 49, false}, {"1", 64, 69, false}}), 0},
        {"boxes a pixel short",
         placedReading({{"1", 6, 7, true}, {"1", 26, 27, false}, {"1", 46, 47, false}, {"1", 66, 67, false}}), 0},
        {"the last two only", placedReading({{"1", 44, 49, false}, {"1", 64, 69, false}}), 0.5},
        {"the first only", placedReading({{"1", 4, 9, true}}), 0.75},
    };
    for (const Case& c : cases) EXPECT_NEAR(uncoveredShare(c.read, sheet.image, kReadMargin), c.share, 1e-9) << c.what;
}

// Readings of one column made into one, character by character: the character most of
// them read, as surely as its surest reading; readings of different lengths, or fewer than
// three, make nothing.
TEST(ConfidenceTest, ReadingsMadeIntoOne) {
    const auto reading = [](std::vector<std::pair<const char*, float>> chars) {
        std::vector<Symbol> s;
        for (const auto& [text, confidence] : chars) s.push_back({text, confidence, false, 0, 0});
        return makeReading(std::move(s), false);
    };
    const Reading a = reading({{"縦", 97}, {"書", 96}, {"字", 95}});
    const Reading b = reading({{"終", 93}, {"書", 94}, {"字", 92}});
    const Reading c = reading({{"縦", 98}, {"書", 98}, {"宇", 99}});
    const std::optional<Reading> one = consensus({a, b, c});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text, "縦書字");
    EXPECT_FLOAT_EQ(one->symbols[0].confidence, 98);
    EXPECT_FLOAT_EQ(one->symbols[2].confidence, 95);
    // No majority at a place: the surest reading's character.
    EXPECT_EQ(consensus({reading({{"a", 90}}), reading({{"b", 95}}), reading({{"c", 80}})})->text, "b");
    EXPECT_FALSE(consensus({a, b}));
    EXPECT_FALSE(consensus({a, b, reading({{"縦", 97}, {"書", 96}})}));
    EXPECT_FALSE(consensus({reading({}), reading({}), reading({})}));
}

TEST(ConfidenceTest, TheReadingThatStands) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> better, worse;
    };
    for (const Case& c : {
             Case{"confident kanji win a near tie", {{"日", 99}, {"付", 99}}, {{"A", 99.5}, {"f", 99.5}, {"t", 99.5}}},
             Case{"but not a clear lead", {{"A", 99}, {"f", 99}, {"t", 99}}, {{"日", 94}, {"付", 94}}},
             Case{"nor with a weak kanji",
                  {{"A", 89.6f}, {"B", 89.6f}},
                  {{"日", kConfidentJapanese - 0.5f}, {"付", kConfidentJapanese - 0.5f}}},
             Case{"nor Latin read with a kana",
                  {{"S", 99}, {"C", 99}, {"A", 99}},
                  {{"S", 98.5}, {"じ", 98.5}, {"A", 98.5}}},
             Case{"a weak character costs more than the mean",
                  {{"A", 90}, {"B", 90}},
                  {{"A", 100}, {"B", 100}, {"C", 60}}},
             Case{"signs alone would be dropped", {{"1", 75}, {"0", 75}}, {{"=", 99}}},
         }) {
        EXPECT_GT(choiceScore(readingOf(c.better)), choiceScore(readingOf(c.worse))) << c.what;
    }
}

TEST(SettingsTest, EngineSettingsFromTheIniFile) {
    const EngineSettings none = readEngineSettings(IniFile::parse(""));
    EXPECT_EQ(none.languages, "eng+jpn");
    EXPECT_EQ(none.verticalLanguages, "jpn_vert");
    EXPECT_DOUBLE_EQ(none.minConfidence, kDefaultMinConfidence);
    EXPECT_EQ(none.workers, 0u);
    EXPECT_EQ(none.timeLimitSeconds, 60);

    const EngineSettings set = readEngineSettings(
        IniFile::parse("[Tesseract]\r\nTessdataDir= C:\\tessdata \r\nLanguages=eng\r\nVerticalLanguages=\r\n"
                       "MinConfidence=72.5\r\nWorkers=3\r\nTimeLimit=3600\r\n"));
    EXPECT_EQ(set.tessdataDir, "C:\\tessdata");
    EXPECT_EQ(set.languages, "eng");
    EXPECT_EQ(set.verticalLanguages, "");
    EXPECT_DOUBLE_EQ(set.minConfidence, 72.5);
    EXPECT_EQ(set.workers, 3u);
    EXPECT_EQ(set.timeLimitSeconds, 3600);

    const EngineSettings bad = readEngineSettings(
        IniFile::parse("[Tesseract]\r\nLanguages= + \r\nMinConfidence=high\r\nWorkers=65\r\nTimeLimit=0\r\n"));
    EXPECT_EQ(bad.languages, "eng+jpn");
    EXPECT_DOUBLE_EQ(bad.minConfidence, kDefaultMinConfidence);
    EXPECT_EQ(bad.workers, 0u);
    EXPECT_EQ(bad.timeLimitSeconds, 60);
    EXPECT_EQ(splitLanguages(" eng + jpn+"), (std::vector<std::string>{"eng", "jpn"}));
}

}  // namespace
}  // namespace vorlix::ocrengine
