#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "base/files.h"
#include "base/image.h"
#include "base/numtext.h"
#include "base/result_line.h"
#include "base/text.h"
#include "capture/result_reader.h"
#include "ocrengine/engine.h"
#include "temp_dir.h"

namespace vorlix::ocrengine {
namespace {

const char* const kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

const char* const kTessdata = "/usr/share/tesseract-ocr/5/tessdata";

bool haveTools() {
    for (const char* model : {"eng", "jpn", "jpn_vert"})
        if (!fileExists(fs::path(kTessdata) / (std::string(model) + ".traineddata"))) return false;
    return fileExists("/usr/bin/convert") && fileExists(kFont);
}

#define REQUIRE_TOOLS()                                                                                      \
    if (!haveTools())                                                                                        \
    GTEST_SKIP() << "needs Debian's Tesseract models eng, jpn and jpn_vert, ImageMagick and the IPA Gothic " \
                    "font (scripts/deps.sh installs them)"

// Draws an image with ImageMagick: `draw` is a list of -draw primitives.
fs::path drawImage(const testing::TempDir& temp, const std::string& name, int w, int h, int points,
                   const std::vector<std::string>& draw) {
    const fs::path file = temp.file(name);
    std::string command = "convert -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:white -font " + kFont +
                          " -pointsize " + std::to_string(points) + " -fill black";
    for (const std::string& d : draw) command += " -draw \"" + d + "\"";
    command += " '" + pathToUtf8(file) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

struct Ink {
    int left, top, right, bottom;  // edges: right and bottom one past the last dark pixel
};

// The dark pixels of an image inside a rectangle, as the independent measure of where
// the lettering is.
std::optional<Ink> inkWithin(const Image& img, int left, int top, int right, int bottom) {
    std::optional<Ink> ink;
    for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
        for (int x = std::max(0, left); x < std::min(img.width(), right); ++x) {
            const Rgb c = img.pixel(x, y);
            if (c.r + c.g + c.b > 3 * 128) continue;
            if (!ink) ink = Ink{x, y, x + 1, y + 1};
            ink->left = std::min(ink->left, x), ink->top = std::min(ink->top, y);
            ink->right = std::max(ink->right, x + 1), ink->bottom = std::max(ink->bottom, y + 1);
        }
    return ink;
}

// The engine on a file, the way vorlix-tesseract.exe runs it, and VORLIX's own reader on
// what it writes (1 unit per pixel, origin at the top-left corner).
struct Reading {
    std::string resultText;
    ResultTable table;
    int rows() const { return int(table.rows.size()) - 1; }
    std::string cell(int col, int row) const { return std::string(trimBlanks(table.cell(col, row))); }
    int findRow(const std::string& text) const {
        for (int r = 1; r <= rows(); ++r)
            if (cell(kColText, r) == text) return r;
        return 0;
    }
};

// The engine is made once: its models load once per Engine, as in the OCR program.
Engine& engine() {
    static Engine e = [] {
        EngineSettings settings;
        settings.tessdataDir = kTessdata;
        return Engine(settings);
    }();
    return e;
}

// The engine on a file, the way vorlix-tesseract.exe runs it, and VORLIX's own reader on
// what it writes (1 unit per pixel, origin at the top-left corner).
Reading recognizeFile(const fs::path& file) {
    const Image image = loadPng(file);
    Reading r;
    r.resultText = formatResult(engine().recognize(image));
    r.table.rows.resize(1);
    r.table.rows[0] = resultHeaderRow();
    FixedWidthMeasurer measurer{7};
    readResultSL(splitLines(r.resultText), CaptureGeometry{1, 0, 0, image.width(), image.height()}, r.table, measurer,
                 {});
    return r;
}

// The row's pixel box (column 7) lies on the lettering's ink within a few pixels.
void expectBoxOnInk(const Reading& r, int row, const Image& image, int tolerance = 4) {
    std::vector<int> v;
    const std::string box = r.cell(kColPixelBox, row);
    size_t start = 0;
    for (;;) {
        const size_t comma = box.find(',', start);
        v.push_back(std::atoi(box.substr(start, comma - start).c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    ASSERT_EQ(v.size(), 8u) << box;
    const int left = std::min({v[0], v[2], v[4], v[6]}), right = std::max({v[0], v[2], v[4], v[6]});
    const int top = std::min({v[1], v[3], v[5], v[7]}), bottom = std::max({v[1], v[3], v[5], v[7]});
    const std::optional<Ink> ink = inkWithin(image, left - 8, top - 8, right + 8, bottom + 8);
    ASSERT_TRUE(ink.has_value());
    EXPECT_NEAR(left, ink->left, tolerance) << r.cell(kColText, row);
    EXPECT_NEAR(top, ink->top, tolerance) << r.cell(kColText, row);
    EXPECT_NEAR(right, ink->right, tolerance) << r.cell(kColText, row);
    EXPECT_NEAR(bottom, ink->bottom, tolerance) << r.cell(kColText, row);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { setDecimalSeparator("."); }
    // Draws each text on a line of its own, `pitch` apart from `top` down, and expects each
    // read exactly, in that order.
    void expectEachLineRead(const std::vector<std::string>& texts, const char* name, int width, int height,
                            int pointSize, int top, int pitch) {
        std::vector<std::string> draw;
        for (size_t i = 0; i < texts.size(); ++i)
            draw.push_back("text 30," + std::to_string(top + pitch * int(i)) + " '" + texts[i] + "'");
        const fs::path file = drawImage(temp, name, width, height, pointSize, draw);
        const Reading r = recognizeFile(file);
        SCOPED_TRACE(r.resultText);
        ASSERT_EQ(r.rows(), int(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(r.cell(kColText, int(i) + 1), texts[i]);
    }
    testing::TempDir temp;
};

// Lettering at the four quarter turns and at 37 degrees, light on a dark view: each found
// once, with its text, the angle the reader derives from the corner order, and a box on
// the ink.
TEST_F(EngineTest, LetteringAtEveryQuarterTurnIsReadOnceWithItsAngle) {
    REQUIRE_TOOLS();
    const fs::path file = drawImage(
        temp, "turns.png", 800, 460, 30,
        {"text 30,60 'ABC-123 DRAWING'", "translate 640,400 rotate -90 text 0,0 'ROTATED 90'",
         "translate 730,40 rotate 90 text 0,0 'TURNED 270'", "translate 460,420 rotate 180 text 0,0 'UPSIDE DOWN'",
         "translate 60,420 rotate -37 text 0,0 'SLANT 37'"});
    const Image image = loadPng(file);
    const Reading r = recognizeFile(file);
    SCOPED_TRACE(r.resultText);
    struct Expect {
        const char* text;
        const char* angle;
    };
    for (const Expect& e : {Expect{"ABC-123 DRAWING", "0.0"}, Expect{"ROTATED 90", "90.0"},
                            Expect{"TURNED 270", "270.0"}, Expect{"UPSIDE DOWN", "180.0"}}) {
        const int row = r.findRow(e.text);
        ASSERT_GT(row, 0) << e.text;
        EXPECT_EQ(r.cell(kColAngle, row), e.angle) << e.text;
        expectBoxOnInk(r, row, image);
    }
    const int slant = r.findRow("SLANT 37");
    ASSERT_GT(slant, 0);
    EXPECT_NEAR(std::atof(r.cell(kColAngle, slant).c_str()), 37, 1.5);
    // Each line once: its readings the other way round were not kept beside it.
    EXPECT_EQ(r.rows(), 5);
}

// Values on vertical dimension lines, turned to be read from the right: one or two digits
// show no direction in their ink, and "90", "6" and "8008" read as digits the wrong way
// round too ("06", "9"), so the upward reading is taken.
TEST_F(EngineTest, TurnedValuesAreReadUpward) {
    REQUIRE_TOOLS();
    const char* const values[] = {"25", "6", "90", "8008", "47505", "GL+1100"};
    std::vector<std::string> draw;
    for (int i = 0; i < 6; ++i)
        draw.push_back("translate " + std::to_string(60 + 90 * i) + ",260 rotate -90 text 0,0 '" + values[i] + "'");
    const fs::path file = drawImage(temp, "values.png", 600, 300, 28, draw);
    const Image image = loadPng(file);
    const Reading r = recognizeFile(file);
    SCOPED_TRACE(r.resultText);
    for (const char* value : values) {
        const int row = r.findRow(value);
        ASSERT_GT(row, 0) << value;
        EXPECT_EQ(r.cell(kColAngle, row), "90.0") << value;
        expectBoxOnInk(r, row, image);
    }
    EXPECT_EQ(r.rows(), 6);
}

// Japanese and Latin on one line: no blanks inside the Japanese, one where the drawing has one.
TEST_F(EngineTest, JapaneseLineKeepsItsBlanksOnlyWhereDrawn) {
    REQUIRE_TOOLS();
    // Large lettering is read as it is, smaller lettering on the enlarged copy too.
    const fs::path file = drawImage(temp, "japanese.png", 520, 200, 36,
                                    {"text 30,70 '図面番号 A-12'", "font-size 24 text 30,150 '図面番号 A-12'"});
    const Reading r = recognizeFile(file);
    SCOPED_TRACE(r.resultText);
    ASSERT_EQ(r.rows(), 2);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(r.cell(kColText, row), "図面番号 A-12");
        EXPECT_EQ(r.cell(kColAngle, row), "0.0");
        expectBoxOnInk(r, row, loadPng(file));
    }
}

// Each line is read by both models and taken in its own script: katakana, as sparse as
// Latin lettering, and small kanji, which the Latin model reads as confident letters, in
// Japanese; part numbers and values in Latin.
TEST_F(EngineTest, EachLineIsReadInItsOwnScript) {
    REQUIRE_TOOLS();
    expectEachLineRead({"モルタル", "コンクリート", "尺度 1:50", "AB-5866", "SCALE"}, "scripts.png", 420, 300, 26, 50,
                       50);
}

// A value after Japanese: the Japanese model reads the line's kanji but its digits worse
// than the Latin model does ("1/59"), so the value is read again with the Latin model.
TEST_F(EngineTest, AValueAfterJapaneseIsReadWithTheLatinModel) {
    REQUIRE_TOOLS();
    expectEachLineRead({"番号 1/50", "窓天井 1/50", "詳細図 2-M8"}, "tails.png", 300, 160, 16, 40, 40);
}

// Small kanji of title blocks and notes: at 9 points the models read 割栗石 as "PRG" and
// 図面名称 as "固面名称"; a reader who knows the words of drawings reads each right.
TEST_F(EngineTest, TheWordsOfDrawingsAreReadAsSuch) {
    REQUIRE_TOOLS();
    expectEachLineRead({"割栗石", "尺度", "図面名称", "コンクリート"}, "words.png", 300, 200, 9, 40, 40);
}

// Kana ending in a stroke like an L (ル, し) and nothing after it: no Latin tail is read
// from within the last character.
TEST_F(EngineTest, KanaEndingInAnLHaveNoLatinTail) {
    REQUIRE_TOOLS();
    expectEachLineRead({"モルタル", "埋戻し", "ボルト"}, "kana.png", 300, 200, 16, 40, 50);
}

// Cut from captures of stroke-font and outline lettering, each read wrong without a rule:
// - words of one kanji, the labels of parts and rooms: the Latin model reads 梁 turned a
//   quarter as "BK", and 壁 and 扉 flat as "BE" and "EE", each surer than the Japanese
//   model reads the kanji;
// - a diameter on its leader's end, read upside down as "GSB", surer than the right way;
// - two bold kanji of a title block, in which Tesseract's own line finding finds no line.
TEST_F(EngineTest, CutsOfCapturesReadAsDrawn) {
    REQUIRE_TOOLS();
    struct Case {
        const char* file;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{"kanji-alone.png", {"梁", "壁", "扉"}}, Case{"diameter-on-a-leader.png", {"Ø55"}},
                          Case{"two-bold-kanji.png", {"承認"}}}) {
        const Reading r = recognizeFile(fs::path(VORLIX_OCR_DATA) / c.file);
        SCOPED_TRACE(c.file + std::string(": ") + r.resultText);
        ASSERT_EQ(r.rows(), int(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(r.cell(kColText, int(i) + 1), c.lines[i]);
            EXPECT_EQ(r.cell(kColAngle, int(i) + 1), "0.0");  // and the right way up
        }
    }
}

// A column of Japanese is one line in a tall box, so the reader takes it as written downward.
TEST_F(EngineTest, VerticalJapaneseIsOneTallLineReadDownward) {
    REQUIRE_TOOLS();
    std::vector<std::string> draw;
    const char* const chars[] = {"縦", "書", "き", "の", "文", "字"};
    for (int i = 0; i < 6; ++i) draw.push_back("text 90," + std::to_string(50 + 40 * i) + " '" + chars[i] + "'");
    const fs::path file = drawImage(temp, "vertical.png", 240, 320, 34, draw);
    const Reading r = recognizeFile(file);
    SCOPED_TRACE(r.resultText);
    ASSERT_EQ(r.rows(), 1);
    EXPECT_EQ(r.cell(kColText, 1), "縦書きの文字");
    EXPECT_EQ(r.cell(kColAngle, 1), "270.0");
    expectBoxOnInk(r, 1, loadPng(file));
}

// Capitals of about 8 pixels: Tesseract misreads them as they are (M10 as "io"), so each
// line is read enlarged, with its box on the original pixels.
TEST_F(EngineTest, SmallLetteringIsReadEnlargedWithBoxesOnTheOriginal) {
    REQUIRE_TOOLS();
    const fs::path file = drawImage(temp, "small.png", 400, 100, 11,
                                    {"text 20,40 'M10 BOLT 4-PLACES'", "text 200,40 '2500'", "text 20,80 'R2.5 TYP'"});
    const Image image = loadPng(file);
    const Reading r = recognizeFile(file);
    SCOPED_TRACE(r.resultText);
    EXPECT_EQ(r.rows(), 3);
    for (const char* text : {"M10 BOLT 4-PLACES", "2500", "R2.5 TYP"}) {
        const int row = r.findRow(text);
        ASSERT_GT(row, 0) << text;
        EXPECT_EQ(r.cell(kColAngle, row), "0.0");
        expectBoxOnInk(r, row, image, 2);
    }
}

// Nothing to read: no lines, and hatching is not reported as text.
TEST_F(EngineTest, BlankImageAndHatchingGiveNoLines) {
    REQUIRE_TOOLS();
    std::vector<std::string> hatch;
    for (int i = 0; i < 12; ++i)
        hatch.push_back("line " + std::to_string(20 + 12 * i) + ",20 " + std::to_string(60 + 12 * i) + ",100");
    hatch.push_back("line 300,60 380,60");
    hatch.push_back("polygon 380,55 390,60 380,65");
    for (const auto& [name, draw] :
         {std::pair{"blank.png", std::vector<std::string>{}}, std::pair{"hatch.png", hatch}}) {
        SCOPED_TRACE(name);
        const Reading r = recognizeFile(drawImage(temp, name, 420, 140, 20, draw));
        EXPECT_EQ(r.resultText, "");
    }
}

}  // namespace
}  // namespace vorlix::ocrengine
