/*
 * Checks the DXF writer from the formatting of one number up to the bytes of the saved file. Most
 * tests turn a ResultTable or a single text into a list of lines, group codes at even indexes and
 * their values at odd ones, and compare by position. The positions rest on a fixed frame: 48 lines
 * before the entities, 4 after them and 32 for each full TEXT, so entity n begins at 48 + 32 * n.
 * A change to the groups or their order shifts these offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/encoding.h"
#include "base/files.h"
#include "base/numtext.h"
#include "dxf/dxf_writer.h"
#include "dxf/result_dxf.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using Lines = std::vector<std::string>;

const Lines kEmptyFile = {
    "  0", "SECTION", "  2", "HEADER",      "  9", "$ACADVER", "  1", "AC1009", "  0", "ENDSEC",  "  0", "SECTION",
    "  2", "TABLES",  "  0", "TABLE",       "  2", "STYLE",    " 70", "     1", "  0", "STYLE",   "  2", "Standard",
    " 70", "     0",  " 40", "0.0",         " 41", "1.0",      " 50", "0.0",    " 71", "     0",  " 42", "2.5",
    "  3", "Txt.shx", "  4", "BigFont.shx", "  0", "ENDTAB",   "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES",
    "  0", "ENDSEC",  "  0", "EOF",
};

TEST(DxfRealTest, GeneralForm) {
    struct Case {
        double v;
        const char* text;
    };
    // Fifteen significant digits, trailing zeros dropped: 1.0 / 3 gives fifteen threes, and
    // 105.00000000000001 rounds to 105. The exponent form starts below 0.0001 and at 1e15, so
    // 999999999999999 is still written out while -0.00009999 becomes -9.999E-5. Negative zero
    // loses its sign.
    const Case cases[] = {
        {2.5, "2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {-12.25, "-12.25"},
        {0.8, "0.8"},
        {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"},
        {1e-6, "1E-6"},
        {1e15, "1E15"},
        {999999999999999, "999999999999999"},
        {-2.5e20, "-2.5E20"},
        {1.5e-5, "1.5E-5"},
        {0.00012345, "0.00012345"},
        {123456.789, "123456.789"},
        {105.00000000000001, "105"},
        {2.0 / 3 * 1e-7, "6.66666666666667E-8"},
        {359.99999999999999, "360"},
        {-0.00009999, "-9.999E-5"},
        {1.234e100, "1.234E100"},
    };
    for (const Case& c : cases) EXPECT_EQ(DxfTagWriter::formatDxfReal(c.v), c.text) << c.v;
}

Lines fileLines(const Lines& parts) {
    // Strings may hold several lines; the saved file is the flat sequence.
    Lines out;
    // Code page 65001 puts a three-byte UTF-8 mark in front; left in, it would become part of the
    // first group code.
    const std::string text = encodeDxfLines(parts, 65001).substr(3);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        out.push_back(text.substr(start, end - start));
        // Steps over both characters of the break. The loop needs the last line to end in a break
        // too: start then equals text.size() and no empty line is added.
        start = end + 2;
    }
    return out;
}

TEST(DxfWriterTest, EmptyFileIs52Lines) {
    ResultTable table;
    EXPECT_EQ(fileLines(resultTableDxfLines(table)), kEmptyFile);
    EXPECT_EQ(kEmptyFile.size(), 52u);
}

TEST(DxfWriterTest, OneRecord) {
    ResultTable table;
    // Row 0 is the header and is not written, so two rows make one entity.
    table.setRowCount(2);
    table.cell(kColText, 1) = "ABC";
    table.cell(kColHeight, 1) = "     2.5";
    table.cell(kColAngle, 1) = "     0.0";
    table.cell(kColX, 1) = " 100.500";
    table.cell(kColY, 1) = " 200.000";
    const Lines lines = fileLines(resultTableDxfLines(table));
    ASSERT_EQ(lines.size(), 52u + 32u);
    const Lines entity(lines.begin() + 48, lines.begin() + 80);
    // The padded cells come out as plain numbers, " 100.500" as 100.5. The one point is written
    // twice, as groups 10/20 and again as 11/21.
    EXPECT_EQ(entity,
              (Lines{"  0",      "TEXT", "  8",   "VORLIX", "  6", "BYLAYER", " 62",   "6",   " 48", "1.0", "  7",
                     "StanDard", " 10",  "100.5", " 20",    "200", " 11",     "100.5", " 21", "200", "  1", "ABC",
                     " 40",      "2.5",  " 41",   "0.8",    " 50", "0",       " 72",   "0",   " 73", "2"}));
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()), (Lines{"  0", "ENDSEC", "  0", "EOF"}));
}

TEST(DxfWriterTest, RowsAndCellDefaults) {
    // The separator outlives this test, so it has to be set back for the tests that follow.
    setDecimalSeparator(",");
    ResultTable table;
    table.setRowCount(5);
    table.cell(kColText, 1) = "one";
    table.cell(kColHeight, 1) = "  3,5";
    table.cell(kColAngle, 1) = " 90,0";
    table.cell(kColX, 1) = " 1,25";
    table.cell(kColY, 1) = "-2";
    table.cell(kColText, 2) = "";  // skipped
    table.cell(kColHeight, 2) = "9";
    table.cell(kColText, 3) = "  ";  // blanks only: written
    table.cell(kColHeight, 3) = "abc";
    table.cell(kColAngle, 3) = "x";
    table.cell(kColX, 3) = "1.5";  // "." is not the separator here
    table.cell(kColText, 4) = "four";
    const Lines lines = fileLines(resultTableDxfLines(table));
    // Set back before the first ASSERT, which leaves the test when it fails and would otherwise
    // leave the comma in force.
    setDecimalSeparator(".");
    // Five rows less the header and row 2, whose text is empty, leave three entities.
    ASSERT_EQ(lines.size(), 52u + 3 * 32u);
    // Counts the entities written, not the table rows: with row 2 skipped, entity 1 is row 3. The
    // offsets are those of the values: 13 and 15 the point, 21 the text, 23 the height, 27 the
    // angle.
    auto value = [&](int entity, int offset) { return lines[size_t(48 + 32 * entity + offset)]; };
    EXPECT_EQ(value(0, 21), "one");
    EXPECT_EQ(value(0, 23), "3.5");
    EXPECT_EQ(value(0, 27), "90");
    EXPECT_EQ(value(0, 13), "1.25");
    EXPECT_EQ(value(0, 15), "-2");
    EXPECT_EQ(value(1, 21), "  ");
    // Cells that don't parse fall back to height 2.5, angle 0 and coordinate 0.
    EXPECT_EQ(value(1, 23), "2.5");
    EXPECT_EQ(value(1, 27), "0");
    EXPECT_EQ(value(1, 13), "0");
    EXPECT_EQ(value(2, 21), "four");
}

// The TEXT entity's groups for one call with the given code and names.
Lines textEntity(const char* code, const char* layer, const char* style, int hDefault = 7, int vDefault = 9) {
    Lines lines;
    const double p[3] = {1, 2, 0};
    // The defaults 7 and 9 are values no justification letter yields, so either one in the result
    // shows that the default was kept.
    addDxfText(lines, "t", p, p, 1, 1, 0, hDefault, vDefault, code, layer, style, 3);
    return lines;
}

TEST(DxfWriterTest, JustificationCodes) {
    struct Case {
        const char* code;
        const char* h;
        const char* v;
    };
    // In a two-letter code the first letter sets the vertical value and the second the horizontal
    // one: TC gives 3 for T and 1 for C. An unknown letter leaves just its own half at the
    // default, as in XC and MX. F, A and M alone set the horizontal value. Lower case and three
    // letters match nothing.
    const Case cases[] = {
        {"TC", "1", "3"}, {"BR", "2", "1"},  {"ML", "0", "2"}, {"F", "5", "9"}, {"A", "3", "9"},  {"M", "4", "9"},
        {"ml", "7", "9"}, {"MLX", "7", "9"}, {"XC", "1", "9"}, {"", "7", "9"},  {"MX", "7", "2"}, {"X", "7", "9"},
    };
    for (const Case& c : cases) {
        const Lines e = textEntity(c.code, "L", "S");
        ASSERT_EQ(e.size(), 32u);
        EXPECT_EQ(e[28], " 72");
        EXPECT_EQ(e[29], c.h) << c.code;
        EXPECT_EQ(e[31], c.v) << c.code;
    }
}

TEST(DxfWriterTest, LayerAndStyleNames) {
    Lines e = textEntity("ML", "\"VORLIX\"", "\"StanDard\"");
    EXPECT_EQ(e[3], "VORLIX");
    EXPECT_EQ(e[11], "StanDard");
    // A leading quote alone triggers the unquoting, which takes off the first and the last
    // character.
    e = textEntity("ML", "\"ab", "\"");
    EXPECT_EQ(e[3], "a");      // the last character goes whatever it is
    EXPECT_EQ(e.size(), 30u);  // a name that unquotes to nothing drops the style pair
    EXPECT_EQ(e[10], " 10");
    // An empty layer name still gets its group 8, unlike an empty style name, whose pair is left
    // out.
    e = textEntity("ML", "", "");
    EXPECT_EQ(e[2], "  8");
    EXPECT_EQ(e[3], "");
    EXPECT_EQ(e.size(), 30u);
    e = textEntity("ML", "\"図面\"", "x\"y\"");
    EXPECT_EQ(e[3], "図面");
    // No quote in front, so the name stays whole, inner quotes included.
    EXPECT_EQ(e[11], "x\"y\"");
}

TEST(DxfWriterTest, SavedBytes) {
    Lines lines;
    addDxfHeader(lines);
    addDxfStyleTable(lines, "Standard", "Txt.shx", "BigFont.shx");
    addDxfEntitiesStart(lines);
    const double p[3] = {0, 0, 0};
    // The last character is Korean and has no place in code page 932, while the three before it
    // do; 1252 has none of the four. Each character that can't be encoded becomes one question
    // mark.
    addDxfText(lines, "縦書き한", p, p, 2.5, 0.8, 0, 0, 0, "ML", "VORLIX", "StanDard", 6);
    addDxfEnd(lines);

    const testing::TempDir temp;
    const fs::path path = temp / "test.dxf";
    saveDxfLines(lines, path, 932);
    const std::string sjis = readFileBytes(path);
    EXPECT_NE(sjis.find("\r\n  1\r\n\x8f\x63\x8f\x91\x82\xab?\r\n"), std::string::npos);
    EXPECT_TRUE(sjis.ends_with("\r\n  0\r\nEOF\r\n"));
    EXPECT_EQ(sjis.substr(0, 5), "  0\r\n");

    // Only this save of the three is checked for the UTF-8 mark at the front; the 932 file above
    // begins directly with the first group code.
    saveDxfLines(lines, path, 65001);
    const std::string utf8 = readFileBytes(path);
    EXPECT_EQ(utf8.substr(0, 8), "\xEF\xBB\xBF  0\r\n");
    EXPECT_NE(utf8.find("縦書き한\r\n"), std::string::npos);

    saveDxfLines(lines, path, 1252);
    EXPECT_NE(readFileBytes(path).find("\r\n????\r\n"), std::string::npos);
}

TEST(DxfWriterTest, CodePageNamedInTheHeader) {
    const std::pair<unsigned, const char*> names[] = {
        {932, "ANSI_932"}, {936, "ANSI_936"},   {949, "ANSI_949"},   {950, "ANSI_950"},
        {874, "ANSI_874"}, {1250, "ANSI_1250"}, {1252, "ANSI_1252"}, {1258, "ANSI_1258"},
        {65001, ""},       {437, ""},           {1200, ""},          {20127, ""},
        {0, ""},
    };
    for (const auto& [codePage, name] : names) EXPECT_EQ(dwgCodePageName(codePage), name) << codePage;

    ResultTable table;
    Lines named = fileLines(resultTableDxfLines(table, "ANSI_932"));
    const Lines header = {"  9", "$DWGCODEPAGE", "  3", "ANSI_932"};
    // The pair goes in after the $ACADVER value, before the HEADER section ends. Taking these four
    // lines out again must give the plain file, so nothing else depends on the name.
    EXPECT_EQ(Lines(named.begin() + 8, named.begin() + 12), header);
    named.erase(named.begin() + 8, named.begin() + 12);
    EXPECT_EQ(named, kEmptyFile);
}

TEST(DxfWriterTest, AddDxfHeaderEmptiesTheList) {
    Lines lines{"old"};
    addDxfHeader(lines);
    EXPECT_EQ(lines.front(), "  0");
    // Ten lines of the HEADER section and the four that open TABLES; "old" is gone.
    EXPECT_EQ(lines.size(), 14u);
}

// A line break in a cell must not break the file: every value stays on one line.
TEST(DxfWriterTest, LineBreaksInCellsBecomeBlanks) {
    ResultTable table;
    table.setRowCount(3);
    table.cell(kColText, 1) = "line\r\nbreak";
    table.cell(kColText, 2) = "a\rb\nc";
    const DxfLines lines = resultTableDxfLines(table);
    const std::string bytes = encodeDxfLines(lines, 932);
    size_t breaks = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++breaks;
    // Compares with the unflattened list, so a break left inside an entry would show as one too
    // many. The counts of single characters below also rule out a lone \r or \n.
    EXPECT_EQ(breaks, lines.size());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), std::ptrdiff_t(lines.size()));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::ptrdiff_t(lines.size()));
    // Each break character becomes a blank of its own, so \r\n leaves two.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "line  break"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "a b c"), lines.end());
}

TEST(DxfWriterTest, InsertionFileForTheTable) {
    const testing::TempDir temp;
    const fs::path path = temp / "table.dxf";
    ResultTable table;
    table.setRowCount(5);
    // Without result lines there is nothing to insert: the call returns false and creates no file.
    EXPECT_FALSE(writeResultTableDxf(table, 0, path, 932));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(writeResultTableDxf(table, 2, path, 932));
    // The line count sets the table's size, here cutting five rows to the header and two lines.
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_TRUE(fs::exists(path));
    // The writer does not create a missing folder; it throws.
    const fs::path bad = temp / "no_such_folder" / "t.dxf";
    EXPECT_THROW(writeResultTableDxf(table, 2, bad, 932), FileError);
}

}  // namespace
}  // namespace vorlix
