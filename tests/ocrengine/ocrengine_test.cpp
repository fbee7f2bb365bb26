#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "base/files.h"
#include "base/image.h"
#include "base/numtext.h"
#include "base/result_line.h"
#include "base/text.h"
#include "capture/result_reader.h"
#include "ocrengine/ocr_engine.h"
#include "ocrengine/tesseract_runner.h"
#include "temp_dir.h"

namespace vorlix::ocrengine {
namespace {

const char* const kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

bool haveTools() {
    return fileExists("/usr/bin/tesseract") && fileExists("/usr/bin/convert") && fileExists(kFont) &&
           fileExists("/usr/share/tesseract-ocr/5/tessdata/jpn.traineddata") &&
           fileExists("/usr/share/tesseract-ocr/5/tessdata/jpn_vert.traineddata");
}

#define REQUIRE_TOOLS()                                                                                    \
    if (!haveTools())                                                                                      \
    GTEST_SKIP() << "needs /usr/bin/tesseract with eng, jpn and jpn_vert, ImageMagick and the IPA Gothic " \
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

Reading recognizeFile(const fs::path& file, const testing::TempDir& temp) {
    const Image image = loadPng(file);
    EngineSettings settings;
    std::unique_ptr<TesseractRunner> runner = makeTesseractRunner(settings);
    const fs::path work = temp.file("work");
    fs::create_directories(work);
    Reading r;
    r.resultText = formatResult(recognizeImage(image, *runner, settings, work));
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
    testing::TempDir temp;
};

// Lettering at the four quarter turns: each found once, with its text, the angle the
// reader derives from the corner order, and a box on the ink.
TEST_F(EngineTest, LetteringAtEveryQuarterTurnIsReadOnceWithItsAngle) {
    REQUIRE_TOOLS();
    const fs::path file = drawImage(
        temp, "turns.png", 800, 460, 30,
        {"text 30,60 'ABC-123 DRAWING'", "translate 640,400 rotate -90 text 0,0 'ROTATED 90'",
         "translate 730,40 rotate 90 text 0,0 'TURNED 270'", "translate 460,420 rotate 180 text 0,0 'UPSIDE 180'"});
    const Image image = loadPng(file);
    const Reading r = recognizeFile(file, temp);
    SCOPED_TRACE(r.resultText);
    struct Expect {
        const char* text;
        const char* angle;
    };
    for (const Expect& e : {Expect{"ABC-123 DRAWING", "0.0"}, Expect{"ROTATED 90", "90.0"},
                            Expect{"TURNED 270", "270.0"}, Expect{"UPSIDE 180", "180.0"}}) {
        const int row = r.findRow(e.text);
        ASSERT_GT(row, 0) << e.text;
        EXPECT_EQ(r.cell(kColAngle, row), e.angle) << e.text;
        expectBoxOnInk(r, row, image);
    }
    // The other passes' misreadings of the same lettering were merged away.
    EXPECT_EQ(r.rows(), 4);
}

// Japanese and Latin on one line: no blanks inside the Japanese, one where the drawing has one.
TEST_F(EngineTest, JapaneseLineKeepsItsBlanksOnlyWhereDrawn) {
    REQUIRE_TOOLS();
    // Large lettering is read as it is, smaller lettering on the enlarged copy too.
    const fs::path file = drawImage(temp, "japanese.png", 520, 200, 36,
                                    {"text 30,70 '図面番号 A-12'", "font-size 24 text 30,150 '図面番号 A-12'"});
    const Reading r = recognizeFile(file, temp);
    SCOPED_TRACE(r.resultText);
    ASSERT_EQ(r.rows(), 2);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(r.cell(kColText, row), "図面番号 A-12");
        EXPECT_EQ(r.cell(kColAngle, row), "0.0");
        expectBoxOnInk(r, row, loadPng(file));
    }
}

// A column of Japanese is one line in a tall box, so the reader takes it as written downward.
TEST_F(EngineTest, VerticalJapaneseIsOneTallLineReadDownward) {
    REQUIRE_TOOLS();
    std::vector<std::string> draw;
    const char* const chars[] = {"縦", "書", "き", "の", "文", "字"};
    for (int i = 0; i < 6; ++i) draw.push_back("text 90," + std::to_string(50 + 40 * i) + " '" + chars[i] + "'");
    const fs::path file = drawImage(temp, "vertical.png", 240, 320, 34, draw);
    const Reading r = recognizeFile(file, temp);
    SCOPED_TRACE(r.resultText);
    ASSERT_EQ(r.rows(), 1);
    EXPECT_EQ(r.cell(kColText, 1), "縦書きの文字");
    EXPECT_EQ(r.cell(kColAngle, 1), "270.0");
    expectBoxOnInk(r, 1, loadPng(file));
}

// Capitals of about 8 pixels: Tesseract misreads them as they are (M10 as "io"), so the
// engine enlarges the image first and shrinks the boxes back onto the original pixels.
TEST_F(EngineTest, SmallLetteringIsReadEnlargedWithBoxesOnTheOriginal) {
    REQUIRE_TOOLS();
    const fs::path file = drawImage(temp, "small.png", 400, 100, 11,
                                    {"text 20,40 'M10 BOLT 4-PLACES'", "text 200,40 '2500'", "text 20,80 'R2.5 TYP'"});
    const Image image = loadPng(file);
    const Reading r = recognizeFile(file, temp);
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
        const Reading r = recognizeFile(drawImage(temp, name, 420, 140, 20, draw), temp);
        EXPECT_EQ(r.resultText, "");
    }
}

// The image turns match ImageMagick's, and a box found on a turned image maps back onto
// the same pixels with the start-top corner first.
TEST_F(EngineTest, TurnsMatchImageMagickAndBoxesMapBack) {
    REQUIRE_TOOLS();
    const fs::path file = drawImage(temp, "shape.png", 61, 37, 20, {"rectangle 5,7 20,12", "text 25,30 'Ab'"});
    const Image image = loadPng(file);
    struct Case {
        Turn turn;
        const char* degrees;  // ImageMagick's -rotate turns clockwise
        Corner first;         // where the rectangle's start-top corner lies in the original
    };
    const Ink rect{5, 7, 21, 13};
    ASSERT_EQ(inkWithin(image, 0, 0, 24, 16)->right, rect.right);
    for (const Case& c : {Case{Turn::None, "0", {5, 7}}, Case{Turn::Clockwise, "90", {5, 13}},
                          Case{Turn::HalfTurn, "180", {21, 13}}, Case{Turn::CounterClockwise, "270", {21, 7}}}) {
        SCOPED_TRACE(c.degrees);
        const fs::path turned = temp.file(std::string("turned") + c.degrees + ".png");
        const std::string command =
            "convert '" + pathToUtf8(file) + "' -rotate " + c.degrees + " '" + pathToUtf8(turned) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Image mine = turnImage(image, c.turn);
        EXPECT_TRUE(mine == loadPng(turned));

        // The rectangle alone, turned: its ink box there, mapped back, is the rectangle again.
        Image plain(image.width(), image.height(), {255, 255, 255});
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) plain.setPixel(x, y, {0, 0, 0});
        const Image plainTurned = turnImage(plain, c.turn);
        const Ink t = *inkWithin(plainTurned, 0, 0, plainTurned.width(), plainTurned.height());
        const std::array<Corner, 4> corners =
            mapBoxBack({t.left, t.top, t.right - t.left, t.bottom - t.top}, c.turn, image.width(), image.height());
        EXPECT_EQ(corners[0], c.first);
        int left = 1000, top = 1000, right = -1, bottom = -1;
        for (const Corner& k : corners) {
            left = std::min(left, k.x), right = std::max(right, k.x);
            top = std::min(top, k.y), bottom = std::max(bottom, k.y);
        }
        EXPECT_EQ(left, rect.left);
        EXPECT_EQ(top, rect.top);
        EXPECT_EQ(right, rect.right);
        EXPECT_EQ(bottom, rect.bottom);
    }
}

}  // namespace
}  // namespace vorlix::ocrengine
