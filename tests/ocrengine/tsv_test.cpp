// The TSV reading, the joining of words and the merge on small hand-made inputs: the
// cases that real Tesseract output on a few images does not all reach.
#include <gtest/gtest.h>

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
    EXPECT_EQ(none.scales, (std::vector<int>{1, 3}));
    EXPECT_DOUBLE_EQ(none.minConfidence, kDefaultMinConfidence);

    const EngineSettings set = readEngineSettings(IniFile::parse(
        "[Tesseract]\r\nProgram=C:\\Tesseract-OCR\\tesseract.exe\r\nVerticalLanguages=\r\nMinConfidence=72.5\r\n"
        "Scales= 1, 4 ,x\r\nPageSegmentation=12\r\n"));
    EXPECT_EQ(set.program, "C:\\Tesseract-OCR\\tesseract.exe");
    EXPECT_EQ(set.verticalLanguages, "");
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
