// The stand-in CAD's stroke fonts: reading LibreCAD .lff files and laying out TEXT
// entities with them, against small fonts written here and the fonts Debian ships.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "stroke_font.h"

namespace standin {
namespace {

namespace fake = vorlix::cad::fake;

// Two letters, a reference, an arc and the header keys the layout uses.
constexpr char kTinyFont[] =
    "# Format:            LibreCAD Font 1\n"
    "# Name:              Tiny\n"
    "# LetterSpacing:     2\n"
    "# WordSpacing:       5\n"
    "# LineSpacingFactor: 1.5\n"
    "\n"
    "[0049] I\n"
    "0,9;0,0\n"
    "\n"
    "[004c] L\n"
    "0,9;0,0;4,0\n"
    "\n"
    "# a dropped stroke stays a comment\n"
    "[00c8] \xc3\x88\n"
    "C004C\n"
    "1,11;3,10\n"
    "\n"
    "[00b0] \xc2\xb0\n"
    "1,9;1,5,A1;1,9,A1\n"
    "\n"
    "[002d] -\n"
    "0,4;bad;6,4\n"
    "1,4;5,4\n";

const std::filesystem::path kFonts = "/usr/share/librecad/fonts";

double maxX(const std::vector<Polyline>& lines) {
    double m = -1e300;
    for (const auto& l : lines)
        for (const auto& p : l) m = std::max(m, p.x);
    return m;
}

TEST(StrokeFontTest, ReadsHeaderGlyphsReferencesAndArcs) {
    StrokeFont f = StrokeFont::parse(kTinyFont);
    EXPECT_EQ(f.name(), "Tiny");
    EXPECT_DOUBLE_EQ(f.letterSpacing(), 2);
    EXPECT_DOUBLE_EQ(f.wordSpacing(), 5);
    EXPECT_DOUBLE_EQ(f.lineSpacingFactor(), 1.5);
    EXPECT_EQ(f.glyphCount(), 5u);

    const StrokeGlyph* l = f.glyph(U'L');
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->strokes.size(), 1u);
    EXPECT_EQ(l->strokes[0].size(), 3u);
    EXPECT_DOUBLE_EQ(l->maxX, 4);

    // The accented letter is its base letter plus its own stroke, in either hex case.
    const StrokeGlyph* e = f.glyph(U'\u00c8');
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->strokes.size(), 2u);

    // Two half-turn arcs through (1,9) and (1,5): a circle of radius 2 around (1,7); the
    // first bulge belongs to the segment that ends at its vertex.
    const StrokeGlyph* degree = f.glyph(U'\u00b0');
    ASSERT_NE(degree, nullptr);
    ASSERT_EQ(degree->strokes.size(), 1u);
    const Polyline& circle = degree->strokes[0];
    EXPECT_GT(circle.size(), 16u);
    double minX = 1e9, maxXv = -1e9;
    for (const Point& p : circle) {
        EXPECT_NEAR(std::hypot(p.x - 1, p.y - 7), 2, 1e-9);
        minX = std::min(minX, p.x);
        maxXv = std::max(maxXv, p.x);
    }
    // Positive bulges turn counter-clockwise: from the top down the left side first.
    EXPECT_LT(circle[circle.size() / 4].x, 1);
    EXPECT_NEAR(minX, -1, 0.05);
    EXPECT_NEAR(maxXv, 3, 0.05);

    // A line that cannot be read is skipped; the rest of the glyph stays.
    const StrokeGlyph* dash = f.glyph(U'-');
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->strokes.size(), 1u);
    EXPECT_EQ(f.glyph(U'Z'), nullptr);
}

TEST(StrokeFontTest, NotAFontThrows) {
    EXPECT_THROW(StrokeFont::parse("# just a comment\nhello\n"), std::runtime_error);
    EXPECT_EQ(StrokeFont::load("/nonexistent/none.lff"), nullptr);
}

TEST(StrokeFontTest, AdvancesByRightmostStrokeAndSpacing) {
    StrokeFont f = StrokeFont::parse(kTinyFont);
    struct Case {
        const char* text;
        double width;
        size_t strokes;
    } cases[] = {
        {"I", 0, 1},
        {"L", 4, 1},
        {"LI", 4 + 2 + 0, 2},  // the I starts after L's 4 units and the letter spacing
        {"IL", 0 + 2 + 4, 2},
        {"I I", 0 + 2 + 5 + 0, 2},              // a blank adds the word spacing
        {"I\xe3\x80\x80I", 0 + 2 + 10 + 0, 2},  // an ideographic blank two of them
        {"LZ", 4, 1},                           // a missing glyph, and no '?' in the font: nothing
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StrokeLayout l = layoutText(f, c.text);
        EXPECT_DOUBLE_EQ(l.width, c.width);
        EXPECT_EQ(l.strokes.size(), c.strokes);
    }
    StrokeLayout li = layoutText(f, "LI");
    ASSERT_EQ(li.strokes.size(), 2u);
    EXPECT_DOUBLE_EQ(li.strokes[1][0].x, 6);
}

TEST(StrokeFontTest, PlacesByHeightWidthFactorAngleAndJustification) {
    StrokeFont f = StrokeFont::parse(kTinyFont);
    // "L" of height 18 (scale 2): the corner of the L at the start of the base line.
    auto corner = [&](const fake::Text& t) { return placeText(f, t)[0][1]; };
    auto top = [&](const fake::Text& t) { return placeText(f, t)[0][0]; };
    auto end = [&](const fake::Text& t) { return placeText(f, t)[0][2]; };

    fake::Text t;
    t.text = "L";
    t.height = 18;
    t.insertion = {100, 50};
    EXPECT_NEAR(corner(t).x, 100, 1e-9);
    EXPECT_NEAR(corner(t).y, 50, 1e-9);

    // The end of the base line and the top of the stem, from the corner at (100, 50).
    struct Turn {
        const char* name;
        double widthFactor, angle;
        double endX, endY, topX, topY;
    } turns[] = {
        {"upright", 1, 0, 108, 50, 100, 68},
        {"half as wide", 0.5, 0, 104, 50, 100, 68},
        // Turned by 90 degrees the text runs upwards and its top points to -x.
        {"upwards", 1, 90, 100, 58, 82, 50},
        {"downwards", 1, 270, 100, 42, 118, 50},
    };
    for (const Turn& c : turns) {
        SCOPED_TRACE(c.name);
        t.widthFactor = c.widthFactor;
        t.angle = c.angle;
        EXPECT_NEAR(end(t).x, c.endX, 1e-9);
        EXPECT_NEAR(end(t).y, c.endY, 1e-9);
        EXPECT_NEAR(top(t).x, c.topX, 1e-9);
        EXPECT_NEAR(top(t).y, c.topY, 1e-9);
    }
    t.widthFactor = 1;
    t.angle = 0;

    // Justified texts hang on the alignment point.
    t.alignment = {200, 0};
    struct Just {
        int h, v;
        double cornerX, cornerY;
    } cases[] = {
        {1, 0, 196, 0},    // center: half the width (8) to the left
        {2, 0, 192, 0},    // right
        {0, 2, 200, -9},   // middle-left: half the capital height below
        {0, 3, 200, -18},  // top-left
        {0, 1, 200, 6},    // bottom-left: the descenders (3 units) above the point
        {4, 0, 196, -9},   // middle
    };
    for (const Just& j : cases) {
        SCOPED_TRACE(std::to_string(j.h) + "/" + std::to_string(j.v));
        t.halign = j.h;
        t.valign = j.v;
        EXPECT_NEAR(corner(t).x, j.cornerX, 1e-9);
        EXPECT_NEAR(corner(t).y, j.cornerY, 1e-9);
    }

    // Aligned: from the insertion point to the alignment point, height scaled alike; fit
    // keeps the height.
    t.halign = 3;
    t.valign = 0;
    t.insertion = {0, 0};
    t.alignment = {0, 16};  // twice the natural width (8), straight up
    EXPECT_NEAR(end(t).x, 0, 1e-9);
    EXPECT_NEAR(end(t).y, 16, 1e-9);
    EXPECT_NEAR(top(t).x, -36, 1e-9);
    t.halign = 5;
    EXPECT_NEAR(top(t).x, -18, 1e-9);
}

TEST(StrokeFontTest, DebianFontsLayOutKnownGlyphs) {
    if (!std::filesystem::exists(kFonts / "romans.lff")) GTEST_SKIP() << "librecad-data is not installed";
    StrokeFontSet fonts(kFonts, "simplex", {{"TITLE", "ROMANS.SHX"}, {"JP", "kst32b.shx"}, {"TT", "arial.ttf"}});
    const StrokeFont* romans = fonts.fontFor("title");
    const StrokeFont* simplex = fonts.fontFor("Standard");
    const StrokeFont* kst = fonts.fontFor("JP");
    ASSERT_NE(romans, nullptr);
    ASSERT_NE(kst, nullptr);
    ASSERT_NE(simplex, nullptr);
    EXPECT_NE(romans, simplex);
    EXPECT_EQ(fonts.fontFor("TT"), simplex);    // a TrueType style falls back to the drawing's font
    EXPECT_EQ(fonts.fontFor("title"), romans);  // read once
    EXPECT_EQ(StrokeFontSet(kFonts, "", {}).fontFor("Standard"), nullptr);
    EXPECT_EQ(StrokeFontSet(kFonts, "nosuchfont", {}).fontFor("Standard"), nullptr);

    // romans "H": two uprights 6 units apart and a bar, at height 4.5 (scale 0.5).
    fake::Text h;
    h.text = "HH";
    h.height = 4.5;
    h.insertion = {10, 20};
    std::vector<Polyline> lines = placeText(*romans, h);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NEAR(lines[0][0].x, 10, 1e-9);
    EXPECT_NEAR(lines[0][0].y, 24.5, 1e-9);
    EXPECT_NEAR(lines[0][1].y, 20, 1e-9);
    EXPECT_NEAR(lines[1][0].x, 13, 1e-9);
    // The second H after 6 units and the font's letter spacing of 3.
    EXPECT_NEAR(lines[3][0].x, 10 + (6 + 3) * 0.5, 1e-9);
    EXPECT_NEAR(layoutText(*romans, "HH").width, 15, 1e-9);
    EXPECT_NEAR(layoutText(*romans, "H H").width, 6 + 3 + 6.75 + 6, 1e-9);

    // kst32b "図": its frame from x 0.31 to 8.12, y 0.62 to 9.06 of the 9-unit capital height.
    fake::Text zu;
    zu.text = "\xe5\x9b\xb3";
    zu.height = 9;
    std::vector<Polyline> z = placeText(*kst, zu);
    ASSERT_FALSE(z.empty());
    EXPECT_NEAR(z[0][0].x, 0.31, 1e-9);
    EXPECT_NEAR(z[0][1].y, 9.06, 1e-9);
    EXPECT_NEAR(maxX(z), 8.12, 1e-9);
    // Every kana and kanji of a drawing's lettering is in the Japanese font.
    for (char32_t c : {U'図', U'面', U'番', U'号', U'寸', U'法', U'縦', U'書', U'き', U'ア', U'Ａ'})
        EXPECT_NE(kst->glyph(c), nullptr) << static_cast<unsigned>(c);
    EXPECT_NE(romans->glyph(U'\u00c0'), nullptr);
    EXPECT_GT(romans->glyph(U'\u00c0')->strokes.size(), romans->glyph(U'A')->strokes.size());
}

TEST(StrokeFontTest, ReadsTheFontOfEachStyle) {
    constexpr char dxf[] =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n 70\n2\n"
        "  0\nSTYLE\n  2\nStandard\n 70\n0\n  3\ntxt\n"
        "  0\nSTYLE\n  2\nRomanS\n 70\n0\n  3\nromans.shx\n  4\nbigfont.shx\n"
        "  0\nSTYLE\n  2\nEmpty\n 70\n0\n"
        "  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  7\nRomanS\n  3\nnot a style\n  0\nENDSEC\n  0\nEOF\n";
    std::map<std::string, std::string> fonts = readStyleFonts(dxf);
    EXPECT_EQ(fonts, (std::map<std::string, std::string>{{"STANDARD", "txt"}, {"ROMANS", "romans.shx"}}));
    EXPECT_TRUE(readStyleFonts("").empty());
}

}  // namespace
}  // namespace standin
