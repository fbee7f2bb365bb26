// The TSV reading, the joining of words and the merge on small hand-made inputs: the
// cases that real Tesseract output on a few images does not all reach.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/settings.h"
#include "ocrengine/ocr_engine.h"
#include "ocrengine/tesseract_tsv.h"

namespace vorlix::ocrengine {
namespace {

const char* const kHeader =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";

std::string row(int level, int page, int line, int word, PixelBox b, double conf, const std::string& text) {
    return std::to_string(level) + "\t" + std::to_string(page) + "\t1\t1\t" + std::to_string(line) + "\t" +
           std::to_string(word) + "\t" + std::to_string(b.left) + "\t" + std::to_string(b.top) + "\t" +
           std::to_string(b.width) + "\t" + std::to_string(b.height) + "\t" + std::to_string(conf) + "\t" + text + "\n";
}

TEST(TsvTest, LinesKeepTheirWordsAndDropBlankOnes) {
    const std::string tsv = std::string(kHeader) + "Estimating resolution as 258\n" +
                            row(1, 1, 0, 0, {0, 0, 600, 300}, -1, "") + row(4, 1, 1, 0, {31, 39, 208, 21}, -1, "") +
                            row(5, 1, 1, 1, {31, 39, 96, 21}, 91, "ABC-123") +
                            row(5, 1, 1, 2, {143, 39, 96, 21}, 96, "DRAWING") +
                            row(4, 1, 2, 0, {33, 120, 47, 2}, -1, "") + row(5, 1, 2, 1, {33, 120, 47, 2}, 95, " ") +
                            row(4, 2, 1, 0, {5, 6, 7, 8}, -1, "") + row(5, 2, 1, 1, {5, 6, 7, 8}, 50.5, "x");
    const std::vector<TsvLine> lines = parseTesseractTsv(tsv);
    ASSERT_EQ(lines.size(), 2u);  // the line of a blank word is no line
    EXPECT_EQ(lines[0].page, 1);
    EXPECT_EQ(lines[0].box, (PixelBox{31, 39, 208, 21}));
    ASSERT_EQ(lines[0].words.size(), 2u);
    EXPECT_EQ(joinWords(lines[0]), "ABC-123 DRAWING");
    EXPECT_DOUBLE_EQ(lineConfidence(lines[0]), (91 * 7 + 96 * 7) / 14.0);
    EXPECT_EQ(lines[1].page, 2);
    EXPECT_DOUBLE_EQ(lines[1].words[0].confidence, 50.5);
}

TEST(TsvTest, JapaneseWordsJoinWithoutBlanksUnlessAGapShowsOne) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, PixelBox>> words;  // line height 20
        const char* joined;
    };
    const Case cases[] = {
        {"kanji and kana",
         {{"図面", {0, 0, 40, 20}}, {"番号", {60, 0, 40, 20}}, {"です", {101, 0, 40, 20}}},
         "図面番号です"},
        {"Latin words", {{"M10", {0, 0, 30, 20}}, {"BOLT", {31, 0, 40, 20}}}, "M10 BOLT"},
        {"Japanese then Latin, wide gap", {{"番号", {0, 0, 40, 20}}, {"A-12", {50, 0, 40, 20}}}, "番号 A-12"},
        {"Latin then Japanese, touching", {{"M6", {0, 0, 20, 20}}, {"タップ", {22, 0, 60, 20}}}, "M6タップ"},
        {"full-width digits count as Japanese", {{"１２", {0, 0, 40, 20}}, {"個", {40, 0, 20, 20}}}, "１２個"},
    };
    for (const Case& c : cases) {
        TsvLine line{1, {0, 0, 200, 20}, {}};
        for (const auto& [text, box] : c.words) line.words.push_back({box, 90, text});
        EXPECT_EQ(joinWords(line), c.joined) << c.name;
    }
}

// Tesseract's box of a Japanese word may reach over the blank after it; the ink beside the
// Latin word tells, dark lettering on light and light on dark alike.
TEST(TsvTest, BlankBetweenJapaneseAndLatinIsMeasuredOnTheInk) {
    struct Case {
        const char* name;
        int latinLeft;  // ink of the Latin word starts here; the Japanese ink ends at 40
        bool lightOnDark;
        const char* joined;
    };
    const Case cases[] = {
        {"blank, dark on light", 50, false, "番号 A-12"},
        {"blank, light on dark", 50, true, "番号 A-12"},
        {"no blank", 43, false, "番号A-12"},
        {"no blank, light on dark", 43, true, "番号A-12"},
    };
    for (const Case& c : cases) {
        const Rgb paper = c.lightOnDark ? Rgb{33, 40, 48} : Rgb{255, 255, 255};
        const Rgb ink = c.lightOnDark ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        Image page(120, 20, paper);
        for (int y = 2; y < 18; ++y) {
            for (int x = 0; x < 40; x += 3) page.setPixel(x, y, ink);
            for (int x = c.latinLeft; x < c.latinLeft + 40; x += 4) page.setPixel(x, y, ink);
        }
        TsvLine line{1, {0, 0, c.latinLeft + 40, 20}, {}};
        line.words.push_back({{0, 0, c.latinLeft - 1, 20}, 90, "番号"});  // box over the gap
        line.words.push_back({{c.latinLeft, 0, 40, 20}, 90, "A-12"});
        EXPECT_EQ(joinWords(line, &page), c.joined) << c.name;
    }
}

TEST(TsvTest, LettersAreWhatMakesAReading) {
    EXPECT_EQ(countLetters("|-_.="), 0u);
    EXPECT_EQ(countLetters("R2.5"), 3u);
    EXPECT_EQ(countLetters("φ10キリ"), 5u);  // Greek phi, digits, katakana
    EXPECT_EQ(countCharacters("A B"), 2u);
}

RecognizedLine reading(const std::string& text, double confidence, std::array<Corner, 4> corners) {
    RecognizedLine r;
    r.text = text;
    r.confidence = confidence;
    r.corners = corners;
    return r;
}

TEST(MergeTest, OneReadingPerTextByScoreThenReadingOrder) {
    const std::array<Corner, 4> line{{{10, 10}, {110, 10}, {110, 30}, {10, 30}}};
    const std::array<Corner, 4> upside{{{110, 30}, {10, 30}, {10, 10}, {110, 10}}};
    const std::array<Corner, 4> column{{{200, 10}, {230, 10}, {230, 190}, {200, 190}}};
    std::vector<RecognizedLine> in = {
        reading("GARBLED", 70, upside),  // the same line read upside down
        reading("ABC-123", 95, line),
        reading("縦", 93, {{{200, 10}, {230, 10}, {230, 40}, {200, 40}}}),  // one kanji of the column
        reading("縦書きの文字", 85, column),                                // the column read whole outvotes it
        reading("noise", 40, {{{300, 300}, {320, 300}, {320, 310}, {300, 310}}}),
        reading("C", 80, {{{5, 100}, {15, 100}, {15, 112}, {5, 112}}}),
    };
    const std::vector<RecognizedLine> out = mergeReadings(in, kDefaultMinConfidence);
    // Top to bottom, then left to right: the line and the column both start at y 10.
    std::vector<std::string> texts;
    for (const RecognizedLine& r : out) texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"ABC-123", "縦書きの文字", "C"}));
}

// The merge's two rules about columns, case by case: characters of a real column read
// one by one do not make it a column strung across lines, wide lines do; and a column
// found standing alone in the ink outvotes a smaller reading inside it.
TEST(MergeTest, ColumnsAgainstTheReadingsInsideAndAcrossThem) {
    const std::array<Corner, 4> column{{{200, 20}, {216, 20}, {216, 100}, {200, 100}}};
    const auto box = [](int l, int t, int r, int b) { return std::array<Corner, 4>{{{l, t}, {r, t}, {r, b}, {l, b}}}; };
    struct Case {
        const char* what;
        bool ownColumn;
        std::vector<RecognizedLine> others;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"single characters inside a column read whole",
         false,
         {reading("縮", 93, box(200, 20, 216, 36)), reading("根", 92, box(200, 84, 216, 100))},
         {"縮尺屋根"}},
        {"two lines crossing it: characters of lines strung together",
         false,
         {reading("PLAN A", 90, box(150, 22, 260, 36)), reading("DOOR B", 90, box(150, 84, 260, 98))},
         {"PLAN A", "DOOR B"}},
        {"its own ink, two lines that run into it all the same",
         true,
         {reading("PLAN A", 90, box(150, 22, 260, 36)), reading("DOOR B", 90, box(150, 84, 260, 98))},
         {"縮尺屋根", "PLAN A", "DOOR B"}},
        {"a confident short reading of a part of a column standing alone",
         true,
         {reading("ァにビュ", 95, box(202, 80, 214, 90))},
         {"縮尺屋根"}},
        {"the same part against a column of the whole image: the better score wins",
         false,
         {reading("ァにビュ", 95, box(202, 80, 214, 90))},
         {"ァにビュ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RecognizedLine> in = c.others;
        RecognizedLine whole = reading("縮尺屋根", 70, column);
        whole.vertical = true;
        whole.ownColumn = c.ownColumn;
        in.push_back(whole);
        std::vector<std::string> texts;
        for (const RecognizedLine& r : mergeReadings(in, kDefaultMinConfidence)) texts.push_back(r.text);
        EXPECT_EQ(texts, c.expected);
    }
}

TEST(ResultTest, LinesFollowTheGrammarTheCaptureReads) {
    const std::vector<RecognizedLine> lines = {
        reading("ROTATED 90", 90, {{{580, 298}, {580, 171}, {600, 171}, {600, 298}}}),
        reading("a: (b)", 90, {{{1, 2}, {3, 2}, {3, 4}, {1, 4}}}),
    };
    EXPECT_EQ(formatResult(lines),
              "1: ROTATED 90, (580,298),(580,171),(600,171),(600,298)\r\n2: a: (b), (1,2),(3,2),(3,4),(1,4)\r\n");
    EXPECT_EQ(formatResult({}), "");
}

TEST(SettingsTest, EngineSettingsFromTheIniFile) {
    const EngineSettings none = readEngineSettings(IniFile::parse(""));
    EXPECT_EQ(none.program, "");
    EXPECT_EQ(none.languages, "eng+jpn");
    EXPECT_EQ(none.verticalLanguages, "jpn_vert");
    EXPECT_EQ(none.uprightLanguages, "jpn");
    EXPECT_EQ(none.scales, (std::vector<int>{1, 3}));
    EXPECT_DOUBLE_EQ(none.minConfidence, kDefaultMinConfidence);

    const EngineSettings set =
        readEngineSettings(IniFile::parse("[Tesseract]\r\nProgram=C:\\Tesseract-OCR\\tesseract."
                                          "exe\r\nVerticalLanguages=\r\nUprightLanguages=\r\nMinConfidence=72.5\r\n"
                                          "Scales= 1, 4 ,x\r\nPageSegmentation=12\r\n"));
    EXPECT_EQ(set.program, "C:\\Tesseract-OCR\\tesseract.exe");
    EXPECT_EQ(set.verticalLanguages, "");
    EXPECT_EQ(set.uprightLanguages, "");
    EXPECT_DOUBLE_EQ(set.minConfidence, 72.5);
    EXPECT_EQ(set.scales, (std::vector<int>{1, 4}));
    EXPECT_EQ(set.pageSegmentation, 12);

    const EngineSettings bad = readEngineSettings(IniFile::parse("[Tesseract]\r\nMinConfidence=high\r\nScales=x\r\n"));
    EXPECT_DOUBLE_EQ(bad.minConfidence, kDefaultMinConfidence);
    EXPECT_EQ(bad.scales, (std::vector<int>{1, 3}));
}

TEST(ScaleTest, EnlargementsStayWithinTheSideLimit) {
    EXPECT_EQ(scalesFor(760, 300, {1, 2}), (std::vector<int>{1, 2}));
    EXPECT_EQ(scalesFor(2500, 1000, {1, 2}), (std::vector<int>{1}));
    EXPECT_EQ(scalesFor(100, 100, {0, 9, 3, 3}), (std::vector<int>{3}));
    EXPECT_EQ(scalesFor(100, 100, {}), (std::vector<int>{1}));
    EXPECT_EQ(shrinkBox({10, 21, 30, 40}, 2), (PixelBox{5, 11, 15, 20}));
    const Image small(3, 2, {10, 20, 30});
    const Image big = enlargeImage(small, 2);
    EXPECT_EQ(big.width(), 6);
    EXPECT_EQ(big.height(), 4);
    EXPECT_EQ(big.pixel(5, 3), (Rgb{10, 20, 30}));
}

// A one-pixel stroke becomes three pixels of dark grey on white, whether the view is dark
// with light lettering or light with dark lettering.
TEST(ThickenTest, StrokesComeOutDarkAndThreePixelsWide) {
    struct Case {
        Rgb background, ink;
    };
    for (const Case& c : {Case{{33, 40, 48}, {255, 255, 0}}, Case{{255, 255, 255}, {0, 0, 0}}}) {
        Image view(9, 7, c.background);
        for (int y = 1; y < 6; ++y) view.setPixel(4, y, c.ink);
        const Image out = thickenInk(view);
        ASSERT_EQ(out.width(), 9);
        for (int x = 0; x < 9; ++x) {
            if (x >= 3 && x <= 5)
                EXPECT_LT(out.pixel(x, 3).r, 64) << x;
            else
                EXPECT_EQ(out.pixel(x, 3).r, 255) << x;
        }
        EXPECT_LT(out.pixel(4, 6).r, 64);  // the stroke grows a pixel at its ends too
        EXPECT_LT(out.pixel(4, 0).r, 64);
        EXPECT_EQ(out.pixel(0, 0), (Rgb{255, 255, 255}));
    }
}

}  // namespace
}  // namespace vorlix::ocrengine

namespace vorlix::ocrengine {
namespace {

// Draws a "character" of a stroke font: two upright strokes and a bar across, one pixel
// wide, size x size pixels with its top-left corner at (x, y).
void drawCharacter(Image& image, int x, int y, int size, Rgb ink) {
    for (int i = 0; i < size; ++i) {
        image.setPixel(x + 1, y + i, ink);
        image.setPixel(x + size - 2, y + i, ink);
        image.setPixel(x + i, y + size / 2, ink);
    }
}

// Columns of characters found in the ink, case by case; what is not a column standing by
// itself gives none.
TEST(ColumnTest, ColumnsStandingAloneAreFoundWithTheirOwnInk) {
    const Rgb view{33, 40, 48}, ink{255, 255, 255};
    struct Placed {
        int x, y, size;
    };
    struct Case {
        const char* what;
        std::vector<Placed> characters;
        std::vector<PixelBox> expected;
    };
    const auto column = [](int x, int y, int size, int count, int pitch) {
        std::vector<Placed> out;
        for (int i = 0; i < count; ++i) out.push_back({x, y + i * pitch, size});
        return out;
    };
    const auto join = [](std::vector<Placed> a, const std::vector<Placed>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"one column", column(40, 20, 16, 4, 20), {{40, 20, 16, 76}}},
        {"two columns side by side",
         join(column(40, 20, 16, 4, 20), column(90, 30, 24, 3, 30)),
         {{40, 20, 16, 76}, {90, 30, 24, 84}}},
        {"a character alone is no column", column(40, 20, 16, 1, 20), {}},
        {"too narrow to read", column(40, 20, 4, 5, 6), {}},
        // Two lines of characters, one over the other: each pair stacks like a column,
        // but stands between its neighbours in the line.
        {"lines of characters one over the other",
         join(join(column(40, 20, 16, 2, 22), column(58, 20, 16, 2, 22)), column(76, 20, 16, 2, 22)),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image(200, 160, view);
        for (const Placed& p : c.characters) drawCharacter(image, p.x, p.y, p.size, ink);
        const std::vector<InkColumn> found = findInkColumns(image);
        std::vector<PixelBox> boxes;
        for (const InkColumn& f : found) boxes.push_back(f.box);
        std::sort(boxes.begin(), boxes.end(), [](const PixelBox& a, const PixelBox& b) { return a.left < b.left; });
        EXPECT_EQ(boxes, c.expected);
    }
}

// A column's image holds its ink dark on white with a margin, and nothing of the column
// beside it.
TEST(ColumnTest, ColumnImageHoldsOnlyItsOwnInk) {
    Image image(200, 160, Rgb{33, 40, 48});
    for (int i = 0; i < 4; ++i) drawCharacter(image, 40, 20 + 20 * i, 16, {255, 255, 0});
    for (int i = 0; i < 4; ++i) drawCharacter(image, 70, 20 + 20 * i, 16, {255, 255, 0});
    const std::vector<InkColumn> found = findInkColumns(image);
    ASSERT_EQ(found.size(), 2u);
    const InkColumn& c = found[0].box.left == 40 ? found[0] : found[1];
    const int margin = (c.image.width() - c.box.width) / 2;
    EXPECT_GE(margin, 6);
    EXPECT_EQ(c.image.height(), c.box.height + 2 * margin);
    int dark = 0;
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x) {
            const Rgb p = c.image.pixel(x, y);
            const bool stroke = image.pixel(x - margin + c.box.left, y - margin + c.box.top) != Rgb{33, 40, 48} &&
                                x - margin + c.box.left < 60;
            if (stroke) {
                EXPECT_LT(p.r, 64) << x << "," << y;
                ++dark;
            } else {
                EXPECT_EQ(p, (Rgb{255, 255, 255})) << x << "," << y;
            }
        }
    EXPECT_EQ(dark, 4 * (3 * 16 - 2));
}

}  // namespace
}  // namespace vorlix::ocrengine
