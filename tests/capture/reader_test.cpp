/*
 * Runs result lines such as "1: ABC, (10,20),(110,20),(110,40),(10,40)" through the reader and
 * compares the table cells that come out. The fixture holds the geometry that maps pixels to
 * drawing units and a measurer of fixed character width, so that expected values can be worked out
 * by hand. Tests call either readResultSL, which fills the rows and pads the numeric columns, or
 * readResultRows, after which the padding has not happened yet. Table row 0 is the header, so the
 * first line lands in row 1. The decimal separator is shared state that the fixture sets before
 * and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/encoding.h"
#include "base/files.h"
#include "base/geometry.h"
#include "base/numtext.h"
#include "base/result_line.h"
#include "base/text.h"
#include "capture/result_reader.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { setDecimalSeparator("."); }
    // The separator outlives a test, so it is set at both ends: a test that switches to "," and
    // then stops at a failed ASSERT still leaves "." behind.
    void TearDown() override { setDecimalSeparator("."); }

    // Reads lines with unitsPerPixel 0.5, origin (100, 200), no snapshot.
    ResultTable read(const std::vector<std::string>& lines, int32_t* count = nullptr) {
        ResultTable table;
        table.rows[0] = resultHeaderRow();
        const int32_t n = readResultSL(lines, geometry, table, measurer);
        if (count) *count = n;
        return table;
    }
    // Numeric cells come back with leading blanks, "8.0" as "     8.0". Most checks want the
    // number alone and leave the width to the alignment test.
    static std::string trimmed(const ResultTable& t, int col, int row) {
        return std::string(trimBlanks(t.cell(col, row)));
    }

    // A pixel (px, py) lies at (100 + px * 0.5, 200 - py * 0.5), because pixel y grows downward
    // and drawing y upward: (10,20) becomes (105, 190). It is not const, since the alignment test
    // replaces it.
    CaptureGeometry geometry{0.5, 100, 200, 640, 480};
    FixedWidthMeasurer measurer{7};
};

struct RowCase {
    const char* name;
    const char* line;
    const char* text;
    const char* height;
    const char* angle;
    const char* x;
    const char* y;
    const char* drawingBox;
    // Holds whole numbers: a field such as "12.5" becomes 0 here, while the drawing box still uses
    // it, 100 + 12.5 * 0.5 = 106.250.
    const char* pixelBox;
};

// In the first case the box is 20 pixels or 10 units high, and the text height is 0.8 of that,
// 8.0. The position is the midpoint of the box's first and last corner, (105,190) and (105,180),
// so (105,185). A box at least 1.4 times as high as wide, with more than one UTF-16 unit of text,
// is vertical: its corners start at the second one, the angle is 270.0 and the text height comes
// from the 20 pixel width.
const RowCase kRowCases[] = {
    {"upright", "1: ABC, (10,20),(110,20),(110,40),(10,40)", "ABC", "8.0", "0.0", "105.000", "185.000",
     "105.000,190.000,155.000,190.000,155.000,180.000,105.000,180.000", "10,20,110,20,110,40,10,40"},
    {"tall box, two characters", "2: AB, (10,20),(30,20),(30,120),(10,120)", "AB", "8.0", "270.0", "110.000", "190.000",
     "115.000,190.000,115.000,140.000,105.000,140.000,105.000,190.000", "30,20,30,120,10,120,10,20"},
    {"tall box, one character", "3: A, (10,20),(30,20),(30,120),(10,120)", "A", "40.0", "0.0", "105.000", "165.000",
     "105.000,190.000,115.000,190.000,115.000,140.000,105.000,140.000", "10,20,30,20,30,120,10,120"},
    {"tall box, one kanji", "3: 字, (10,20),(30,20),(30,120),(10,120)", "字", "40.0", "0.0", "105.000", "165.000",
     "105.000,190.000,115.000,190.000,115.000,140.000,105.000,140.000", "10,20,30,20,30,120,10,120"},
    // One character outside the BMP is two UTF-16 code units, so the tall rule applies.
    {"tall box, surrogate pair", "3: 𠀋, (10,20),(30,20),(30,120),(10,120)", "𠀋", "8.0", "270.0", "110.000", "190.000",
     "115.000,190.000,115.000,140.000,105.000,140.000,105.000,190.000", "30,20,30,120,10,120,10,20"},
    {"ratio exactly 1.4", "4: 縦書, (0,0),(10,0),(10,14),(0,14)", "縦書", "4.0", "270.0", "102.500", "200.000",
     "105.000,200.000,105.000,193.000,100.000,193.000,100.000,200.000", "10,0,10,14,0,14,0,0"},
    {"ratio just below 1.4", "4: 縦書, (0,0),(10,0),(10,13),(0,13)", "縦書", "5.2", "0.0", "100.000", "196.750",
     "100.000,200.000,105.000,200.000,105.000,193.500,100.000,193.500", "0,0,10,0,10,13,0,13"},
    {"text holds ( and :", "5: f(x): y (1), (10,20),(110,20),(110,40),(10,40)", "f(x): y (1)", "8.0", "0.0", "105.000",
     "185.000", "105.000,190.000,155.000,190.000,155.000,180.000,105.000,180.000", "10,20,110,20,110,40,10,40"},
    {"no colon drops one character", "ABC, (10,20),(110,20),(110,40),(10,40)", "BC", "8.0", "0.0", "105.000", "185.000",
     "105.000,190.000,155.000,190.000,155.000,180.000,105.000,180.000", "10,20,110,20,110,40,10,40"},
    {"blanks in the box", "6: ABC, ( 10 , 20 ) , (110,20),(110 ,40),(10,40)  ", "ABC", "8.0", "0.0", "105.000",
     "185.000", "105.000,190.000,155.000,190.000,155.000,180.000,105.000,180.000", "10,20,110,20,110,40,10,40"},
    {"field 12.5", "7: ABC, (12.5,20),(110,20),(110,40),(12.5,40)", "ABC", "8.0", "0.0", "106.250", "185.000",
     "106.250,190.000,155.000,190.000,155.000,180.000,106.250,180.000", "0,20,110,20,110,40,0,40"},
    {"fields not numbers", "8: ABC, (a,b),(c,d),(e,f),(g,h)", "ABC", "0.0", "270.0", "100.000", "200.000",
     "100.000,200.000,100.000,200.000,100.000,200.000,100.000,200.000", "0,0,0,0,0,0,0,0"},
    // Direction 359.97 degrees formats as 360.0 and is written 0.0.
    {"360.0 written 0.0", "9: ABC, (0,0),(1000,0.5),(1000,20.5),(0,20)", "ABC", "8.0", "0.0", "100.000", "195.000",
     "100.000,200.000,600.000,199.750,600.000,189.750,100.000,190.000", "0,0,1000,0,1000,0,0,20"},
    {"downward text", "10: AB, (110,40),(10,40),(10,20),(110,20)", "AB", "8.0", "180.0", "155.000", "185.000",
     "155.000,180.000,105.000,180.000,105.000,190.000,155.000,190.000", "110,40,10,40,10,20,110,20"},
};

TEST_F(ReaderTest, RowsOfAcceptedLines) {
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.name);
        const ResultTable t = read({c.line});
        ASSERT_EQ(t.rowCount(), 2);
        // The number is the row's own, not the one the line begins with: the line "10: AB, ..."
        // gives 1 here too.
        EXPECT_EQ(t.cell(kColNo, 1), "    1");
        EXPECT_EQ(t.cell(kColText, 1), c.text);
        EXPECT_EQ(trimmed(t, kColHeight, 1), c.height);
        EXPECT_EQ(trimmed(t, kColAngle, 1), c.angle);
        EXPECT_EQ(trimmed(t, kColX, 1), c.x);
        EXPECT_EQ(trimmed(t, kColY, 1), c.y);
        EXPECT_EQ(t.cell(kColDrawingBox, 1), c.drawingBox);
        EXPECT_EQ(t.cell(kColPixelBox, 1), c.pixelBox);
    }
}

TEST_F(ReaderTest, RejectedLinesKeepOnlyWhatTheGrammarReached) {
    struct Case {
        const char* line;
        const char* text;  // nullptr: only the row number
    };
    // The lines with a text entry have four opening brackets in common. With three corners even
    // the text is left blank; with four, a missing comma, a trailing comma or a third field costs
    // the numbers and boxes but not the text.
    const Case cases[] = {
        {"1: ABC, (10,20),(110,20),(110,40)", nullptr},
        {"2: ABC, (10,20)(110,20),(110,40),(10,40)", "ABC"},
        {"3: ABC, (10,20),(110,20),(110,40),(10,40),", "ABC"},
        {"4: ABC, (10,20,1),(110,20),(110,40),(10,40)", "ABC"},
        {"", nullptr},
        {"((((", ""},
    };
    int32_t n = 0;
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    // A first call fills every row, so that the second shows nothing stays behind.
    ResultTable t;
    std::vector<std::string> good(lines.size(), "1: X, (10,20),(110,20),(110,40),(10,40)");
    readResultSL(good, geometry, t, measurer);
    n = readResultSL(lines, geometry, t, measurer);
    EXPECT_EQ(n, int32_t(lines.size()));
    ASSERT_EQ(t.rowCount(), int(lines.size()) + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const int r = int(i) + 1;
        EXPECT_EQ(trimmed(t, kColNo, r), std::to_string(r));
        // nullptr and "" both expect an empty cell; the table keeps them apart to tell a text that
        // was not reached from one that is empty.
        EXPECT_EQ(t.cell(kColText, r), cases[i].text ? cases[i].text : "");
        for (int col = kColHeight; col <= kColPixelBox; ++col) EXPECT_EQ(t.cell(col, r), "") << col;
    }
}

TEST_F(ReaderTest, CountsEveryLineAndNumbersRows) {
    std::vector<std::string> lines(10000, "x");
    // The accepted line comes last, after 9999 rejected ones, which still take a row and a number
    // each.
    lines.back() = "1: A, (10,20),(110,20),(110,40),(10,40)";
    int32_t n = 0;
    const ResultTable t = read(lines, &n);
    EXPECT_EQ(n, 10000);
    EXPECT_EQ(t.rowCount(), 10001);
    // Numbers are padded to five characters: 7 gets four blanks and 10000 none.
    EXPECT_EQ(t.cell(kColNo, 7), "    7");
    EXPECT_EQ(t.cell(kColNo, 9999), " 9999");
    EXPECT_EQ(t.cell(kColNo, 10000), "10000");
}

TEST_F(ReaderTest, AlignsNumericColumnsPerColumn) {
    // One unit a pixel and an origin far to the left make x "-100000.000", eleven characters,
    // which is wider than the minimum of eight. The heights, 0.8 * 2 = 1.6 and 0.8 * 20 = 16.0,
    // stay at eight, so a wide column does not widen the others.
    geometry = {1, -100000, 0, 0, 0};
    const ResultTable t =
        read({"1: A, (0,0),(10,0),(10,2),(0,2)", "2: B, (0,0)", "3: C, (0,0),(99999,0),(99999,20),(0,20)"});
    for (int col = kColHeight; col <= kColY; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(t.cell(col, 2), "");  // blank cells stay blank
        EXPECT_EQ(t.cell(col, 1).size(), t.cell(col, 3).size());
        EXPECT_GE(t.cell(col, 1).size(), 8u);
    }
    EXPECT_EQ(t.cell(kColX, 1), "-100000.000");
    EXPECT_EQ(t.cell(kColHeight, 1), "     1.6");
    EXPECT_EQ(t.cell(kColAngle, 3), "     0.0");
}

TEST_F(ReaderTest, ColumnWidthsFromTheMeasurer) {
    ResultTable t;
    ResultColumnWidths widths;
    readResultSL({"1: A, (0,0),(1,0),(1,1),(0,1)", "2: ABCDEFGHIJKLMN, (0,0),(1,0),(1,1),(0,1)", "3: 字"}, geometry, t,
                 measurer, &widths);
    EXPECT_EQ(widths.number, 7 * 7);
    // At 7 a character, 18 * 7 is the 14 characters of the longest text and room for four more.
    EXPECT_EQ(widths.text, 18 * 7);
    // Never narrowed by a later, shorter text.
    readResultSL({"1: A, (0,0),(1,0),(1,1),(0,1)"}, geometry, t, measurer, &widths);
    EXPECT_EQ(widths.text, 18 * 7);
    // No lines: nothing measured.
    readResultSL({}, geometry, t, measurer, &widths);
    EXPECT_EQ(widths.number, 7 * 7);
    EXPECT_EQ(widths.text, 18 * 7);
}

TEST_F(ReaderTest, EmptyLinesLeaveTheTableAndOnlyAlign) {
    ResultTable t;
    t.setRowCount(3);
    t.cell(kColText, 1) = "kept";
    t.cell(kColHeight, 1) = "2.5";
    // An empty list does not clear the table. The rows and their text stay, and the padding still
    // runs over what is there, taking "2.5" to eight characters.
    EXPECT_EQ(readResultSL({}, geometry, t, measurer), 0);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.cell(kColText, 1), "kept");
    EXPECT_EQ(t.cell(kColHeight, 1), "     2.5");
}

TEST_F(ReaderTest, SnapshotFileInAnsiWithCrLf) {
    setAnsiCodePage(932);
    const testing::TempDir temp;
    const fs::path snapshot = temp / "snapshot.tsv";
    ResultTable t;
    readResultRows({"1: 図面, (10,20),(110,20),(110,40),(10,40)", "2: bad"}, geometry, t, measurer);
    writeSnapshot(snapshot, t, geometry);
    // The first line holds the scale, the image size and the origin. A row then gives text, pixel
    // box and drawing box between tabs; the rejected "2: bad" leaves its two tabs, so the file's
    // lines still match the table's rows.
    const std::string expected = "0.50000000\t640,480\t100.00000000,200.00000000\r\n" + utf8ToCodePage("図面", 932) +
                                 "\t10,20,110,20,110,40,10,40\t105.000,190.000,155.000,190.000,155.000,"
                                 "180.000,105.000,180.000\r\n\t\t\r\n";
    EXPECT_EQ(readFileBytes(snapshot), expected);
    // The expected text above went through this same conversion, so its bytes are pinned here
    // separately.
    EXPECT_EQ(utf8ToCodePage("図面", 932), "\x90\x7D\x96\xCA");
}

TEST_F(ReaderTest, SnapshotFailureReachesTheCallerAndTheRowsAreNotYetPadded) {
    const testing::TempDir temp;
    const fs::path snapshot = temp / "no_such_folder" / "x.tsv";
    ResultTable t;
    EXPECT_EQ(readResultRows({"1: ABC, (10,20),(110,20),(110,40),(10,40)"}, geometry, t, measurer), 1);
    // The missing parent folder makes the write throw. The rows were filled before it, so the
    // caller still has them after catching the error.
    EXPECT_THROW(writeSnapshot(snapshot, t, geometry), FileError);
    EXPECT_EQ(t.cell(kColText, 1), "ABC");
    EXPECT_EQ(t.cell(kColHeight, 1), "8.0");  // written, not yet padded
}

TEST_F(ReaderTest, RegionalDecimalSeparator) {
    setDecimalSeparator(",");
    const ResultTable t = read({"1: AB, (10,20),(30,20),(30,120),(10,120)", "2: A, (0,0),(10000,1),(10000,21),(0,20)"});
    EXPECT_EQ(trimmed(t, kColHeight, 1), "8,0");
    EXPECT_EQ(trimmed(t, kColAngle, 1), "270,0");
    // One pixel of rise over 10000 is about 0.006 degrees short of a full turn. It formats as
    // "360,0" and must become "0,0" with this separator as well.
    EXPECT_EQ(trimmed(t, kColAngle, 2), "0,0");
    EXPECT_EQ(trimmed(t, kColX, 1), "110,000");
    // A box field with "." is then no number and reads as 0.
    const ResultTable u = read({"1: A, (12.5,0),(10,0),(10,2),(0,2)"});
    // With the field read as 0, x is 100 + 0 * 0.5, written "100,000". The eighth character is the
    // comma between x and y.
    EXPECT_EQ(u.cell(kColDrawingBox, 1).substr(0, 8), "100,000,");
}

// The row view reads back what the reader wrote, padded, and what a user may type instead.
TEST_F(ReaderTest, RowViewReadsTheCellsAsTheReaderWroteThem) {
    setDecimalSeparator(",");
    const ResultTable t = read({"1: AB, (10,20),(30,20),(30,120),(10,120)", "2: bad", "3: C, (1,2),(3,4),(5,6),(7)"});
    const ResultRowView placed(t, 1);
    EXPECT_TRUE(placed.placed());
    EXPECT_EQ(placed.text(), "AB");
    EXPECT_DOUBLE_EQ(placed.height(2.5), 8.0);
    EXPECT_DOUBLE_EQ(placed.angle(), 270.0);
    EXPECT_DOUBLE_EQ(placed.x(), 110.0);
    EXPECT_DOUBLE_EQ(placed.y(), 190.0);
    // The tall box starts at C2.
    EXPECT_EQ(placed.pixelBox(), (PixelQuad{{{30, 20}, {30, 120}, {10, 120}, {10, 20}}}));
    // Row 3 has a last corner of one field, so it is rejected like row 2 but keeps its text. The
    // argument of height() and x() comes back when the cell holds no number.
    for (int r : {2, 3}) {
        const ResultRowView rejected(t, r);
        EXPECT_FALSE(rejected.placed()) << r;
        EXPECT_DOUBLE_EQ(rejected.height(2.5), 2.5) << r;
        EXPECT_DOUBLE_EQ(rejected.x(-1), -1) << r;
        EXPECT_EQ(rejected.pixelBox(), std::nullopt) << r;
    }
    EXPECT_EQ(ResultRowView(t, 3).text(), "C");

    struct Case {
        const char *height, *angle, *x;
        bool placed;
        double heightRead, xRead;
    };
    // placed() asks whether height and angle are filled in, not whether they are numbers: "abc"
    // counts as placed though its height falls back to 2.5, while a blank height or angle does
    // not. Without an argument x() falls back to 0.
    const Case cases[] = {
        {"  12,5 ", "0,0", " -3 ", true, 12.5, -3},
        {"abc", "1", "1.5", true, 2.5, 0},  // not a number: the fallback; "." is no separator here
        {"   ", "1", "", false, 2.5, 0},
        {"1", "", "7", false, 1, 7},
    };
    for (const Case& c : cases) {
        ResultRow row;
        row[kColHeight] = c.height, row[kColAngle] = c.angle, row[kColX] = c.x;
        const ResultRowView view(row);
        EXPECT_EQ(view.placed(), c.placed) << c.height << "|" << c.angle;
        EXPECT_DOUBLE_EQ(view.height(2.5), c.heightRead) << c.height;
        EXPECT_DOUBLE_EQ(view.x(), c.xRead) << c.x;
    }
}

}  // namespace
}  // namespace vorlix
