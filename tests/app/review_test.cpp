/*
 * Drives the form's review functions without a window: sorting, stepping with Enter, text edits,
 * jumps from the log, reload, rounding and the erased images. A bench joins the form to headless
 * controls, a fake desktop and a temporary program folder. Tests put rows, result lines or files
 * in place first, fire a control's event, then read back the table, captions, messages and shell
 * calls. The highlight copies the current row's text into e2, so e2 is the witness throughout:
 * filled means the highlight ran, empty means it did not.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/main_window.h"
#include "base/image.h"
#include "base/text.h"
#include "headless.h"
#include "headless_main_form.h"
#include "review/erased_image.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using namespace ui::headless;

using TempFolder = testing::TempDir;

// Records how the handlers redraw the grid.
class RecordingGrid : public HeadlessGrid {
public:
    // Unlike the two overrides below, this one only records and does not call the base class.
    // Those two forward first, so the headless grid's own update handling still runs.
    void tableChanged() override { redraws.push_back("changed"); }
    void beginUpdate() override {
        HeadlessGrid::beginUpdate();
        redraws.push_back("begin");
    }
    void endUpdate() override {
        HeadlessGrid::endUpdate();
        redraws.push_back("end");
    }
    std::vector<std::string> redraws;
};

// Member order matters: f is declared last, so the form is destroyed before the controls, the
// desktop pointer and the folder it was built over.
struct ReviewBench {
    HeadlessForm form;
    HeadlessButton b1, b2, b3, b4, b5, b6, b7, b8;
    HeadlessCheckBox c1, c2;
    HeadlessEdit e1{"5"}, e2, e3{"0.5"};
    HeadlessLabel l1, l2;
    HeadlessShape shape;
    HeadlessImage image;
    RecordingGrid grid;
    HeadlessMemo memo;
    HeadlessPopupMenu menu;
    HeadlessMenuItem n1, ln, bk, wh, explorer;
    HeadlessPlatform platform;
    std::shared_ptr<testing::FakeDesktop> desktop = std::make_shared<testing::FakeDesktop>();
    // The progress caption each time the handlers let waiting messages through, and what
    // the user does meanwhile.
    std::vector<std::string> captionsAtPump;
    // Runs inside the message pump, so a test can click or close while a handler is still at work.
    // Left empty, the pump only records the caption.
    std::function<void()> duringPump;
    TempFolder temp;
    std::unique_ptr<TForm102> f;

    ReviewBench() {
        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env = testing::environmentIn(temp.folder());
        env.desktop = desktop;
        // The hook captures this, so a bench must stay where it was constructed. The caption is
        // stored before duringPump runs, so whatever the simulated user does cannot alter the
        // entry for that pump.
        desktop->onMessages = [this] {
            captionsAtPump.push_back(l2.caption());
            if (duringPump) duringPump();
        };
        f = std::make_unique<TForm102>(c, platform, env);
        // FormCreate is not called here, so the header is put in by hand. It takes row 0, which is
        // why data rows start at 1 and rowCount() is one more than their number.
        f->ResultTable.rows.front() = resultHeaderRow();
    }

    ResultTable& table() { return f->ResultTable; }
    // Appends to the table behind the grid's back: no redraw is recorded, so grid.redraws holds
    // only what the handlers cause.
    void addRow(const ResultRow& row) { table().rows.push_back(row); }
    // Rows numbered 1..n with text "line i" and a height and angle, so the highlight accepts them.
    void addNumberedRows(int n) {
        for (int i = 1; i <= n; ++i)
            addRow({std::to_string(i), "line " + std::to_string(i), "8.0", "0.0", "1.0", "2.0", "", ""});
    }
    // Column 0 of the data rows, top to bottom.
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (int r = 1; r < table().rowCount(); ++r) out.push_back(table().cell(kColNo, r));
        return out;
    }
    std::vector<std::string> column(int col) {
        std::vector<std::string> out;
        for (int r = 1; r < table().rowCount(); ++r) out.push_back(table().cell(col, r));
        return out;
    }
    void write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes as given; text mode on Windows would turn the "\n" of a
        // "\r\n" into a second "\r\n".
        std::ofstream(temp.file(name), std::ios::binary) << bytes;
    }
    std::string outputPath(const std::string& suffix) {
        return pathToUtf8(temp.folder() / ("result" + suffix + ".png"));
    }
};

using Order = std::vector<std::string>;

// Each click sorts the table as the click before it left it.
TEST(Review, HeaderClicksSortAscendingWithoutMovingTheCurrentRow) {
    ReviewBench b;
    b.addRow({"1", "abc", "8.0", " 90.0", "10.0", "5.0", "d1", "p1"});
    b.addRow({"2", "Abc", "2.5", " 30.0", "5.0", "7.0", "d2", "p2"});
    b.addRow({"3", "あい", "4.0", "180.0", "10.5", "1.0", "d3", "p3"});
    b.addRow({"4", "ab", "6.0", "", "5.0", "2.0", "d4", "p4"});
    b.addRow({"5", "a", "x", " 45.0", "-1.0", "5.0", "d5", "p5"});
    // The current row is a position, not a record. It stays 3 while the sorts put different
    // records there, and setting it runs no highlight, as the empty e2 at the end shows.
    ASSERT_TRUE(b.grid.setRow(3));

    struct Case {
        int col, row;
        Order expected;
    };
    // The cases share one bench and run in order, so inserting or moving one changes the starting
    // order of those after it. Ties show the second key: rows 2 and 4 both have X 5.0, and Y 2.0
    // puts 4 ahead of 2; rows 1 and 5 both have Y 5.0, and X -1.0 puts 5 ahead of 1.
    const Case cases[] = {
        {1, 0, {"2", "5", "4", "1", "3"}},  // text, by UTF-16 code units: A < a < ab < abc < あ
        {1, 0, {"2", "5", "4", "1", "3"}},  // the same header again: the same order, not the reverse
        {2, 0, {"5", "2", "3", "4", "1"}},  // a cell that is no number sorts as 0
        {3, 0, {"4", "2", "5", "1", "3"}},  // a blank cell sorts as 0
        {0, 2, {"4", "2", "5", "1", "3"}},  // a fixed cell of a data row does nothing
        {4, 0, {"5", "4", "2", "1", "3"}},  // X, then Y among equal X
        {5, 0, {"3", "4", "5", "1", "2"}},  // Y, then X among equal Y
        {0, 0, {"1", "2", "3", "4", "5"}},  // No. restores the order of result.txt
    };
    for (const Case& c : cases) {
        // Cleared for each click, so the one begin/end pair checked below belongs to this sort
        // alone.
        b.grid.redraws.clear();
        b.grid.onFixedCellClick(c.col, c.row);
        EXPECT_EQ(b.order(), c.expected) << "click on " << c.col << "," << c.row;
        if (c.row == 0)
            EXPECT_EQ(b.grid.redraws, (Order{"begin", "end"}));
        else
            EXPECT_TRUE(b.grid.redraws.empty());
        EXPECT_EQ(b.grid.row(), 3);
    }
    // Rows move whole, hidden corner columns included.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(b.table().cell(kColPixelBox, r), "p" + b.table().cell(kColNo, r));
    EXPECT_EQ(b.e2.text(), "");  // no highlight ran
}

TEST(Review, EnterStepsThroughTheRowsWithWrapAndHighlights) {
    struct Case {
        int from;
        unsigned shift;
        int to;
    };
    const Case cases[] = {
        {1, 0, 2},
        {4, 0, 5},
        {5, 0, 1},                           // last row wraps to the first
        {5, ui::kCtrlKey | ui::kAltKey, 1},  // other modifiers alone do not reverse
        {3, ui::kShiftKey, 2},
        {1, ui::kShiftKey, 5},                 // first row wraps to the last
        {2, ui::kShiftKey | ui::kCtrlKey, 1},  // Shift with anything else still goes back
    };
    for (bool inEdit : {false, true}) {
        for (const Case& c : cases) {
            // A new bench for each case starts with an empty e2, so the text checked at the end
            // can only come from this key press.
            ReviewBench b;
            b.addNumberedRows(5);
            ASSERT_TRUE(b.grid.setRow(c.from));
            int key = ui::kKeyReturn;
            // pressKey returns whether the character would reach the field. False means the
            // handler swallowed the Enter.
            if (inEdit) {
                EXPECT_FALSE(b.e2.pressKey(key, u'\r', c.shift)) << "Enter must leave no character";
            } else {
                // The key goes in by reference; the handler sets it to 0 to mark it as consumed.
                b.grid.onKeyDown(key, c.shift);
                EXPECT_EQ(key, 0);
            }
            EXPECT_EQ(b.grid.row(), c.to) << (inEdit ? "Edit2 " : "grid ") << c.from << " shift " << c.shift;
            EXPECT_EQ(b.e2.text(), "line " + std::to_string(c.to)) << "the highlight shows the new row";
        }
    }
}

TEST(Review, OtherKeysPassThroughAndSmallTables) {
    ReviewBench b;
    b.addNumberedRows(3);
    ASSERT_TRUE(b.grid.setRow(2));
    int down = 40;
    b.grid.onKeyDown(down, ui::kShiftKey);
    EXPECT_EQ(down, 40);
    // pressKey reports that the character passes but does not type it, so e2 stays empty and shows
    // that no highlight ran.
    EXPECT_TRUE(b.e2.pressKey('A', u'a'));
    EXPECT_EQ(b.grid.row(), 2);
    EXPECT_EQ(b.e2.text(), "");

    // One row: Enter stays on it and still highlights.
    ReviewBench one;
    one.addNumberedRows(1);
    int key = ui::kKeyReturn;
    one.grid.onKeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(one.grid.row(), 1);
    EXPECT_EQ(one.e2.text(), "line 1");

    // No data rows: the key is consumed, there is no row to go to.
    ReviewBench none;
    // The handler zeroed key in the block before, so it has to be set again.
    key = ui::kKeyReturn;
    none.grid.onKeyDown(key, ui::kShiftKey);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(none.table().rowCount(), 1);
}

TEST(Review, Edit2WritesEachKeystrokeIntoTheTextCellOnly) {
    ReviewBench b;
    b.addNumberedRows(3);
    ASSERT_TRUE(b.grid.setRow(2));
    // A copy of the whole table, so the comparison after the loop catches a change in any cell
    // other than the edited one.
    const ResultTable before = b.table();
    const int width1 = b.grid.colWidth(kColText);
    for (const char* typed : {"修", "修正", "修正 (1)", ""}) {
        b.e2.setText(typed);
        EXPECT_EQ(b.table().cell(kColText, 2), typed);
    }
    ResultTable expected = before;
    // The last text typed was empty, and an empty text is written like any other, so the cell ends
    // up blank.
    expected.cell(kColText, 2) = "";
    EXPECT_EQ(b.table().rows, expected.rows);
    EXPECT_EQ(b.grid.colWidth(kColText), width1);
    EXPECT_FALSE(fs::exists(b.temp.file("VORLIX.tsv")));
    EXPECT_EQ(b.grid.redraws.back(), "changed");

    ReviewBench empty;  // no data row to write into
    empty.e2.setText("abc");
    // With only the header present, typing must neither add a row nor overwrite the header's own
    // text cell.
    EXPECT_EQ(empty.table().rowCount(), 1);
    EXPECT_EQ(empty.table().cell(kColText, 0), " 文字列");
}

TEST(Review, DoubleClickOnALogLineJumpsToTheRowItNames) {
    struct Case {
        const char* line;
        int row;  // 0: nothing happens
    };
    const Case cases[] = {
        {"12 : 読めない行", 12},
        {"3:abc", 3},
        {"\t 7 \t: x", 7},
        {"5: a: b", 5},  // the first ":" counts
        {"+4: sign", 4},
        {"no colon here", 0},
        {"0: zero", 0},
        {"-4: negative", 0},
        {"x1: not a number", 0},
        {"1.5: not an integer", 0},
        {": nothing before", 0},
        {"16: beyond the last row", 0},  // the grid refuses it; no message
        {"99999999999: too large", 0},
    };
    for (const Case& c : cases) {
        ReviewBench b;
        b.addNumberedRows(15);
        b.memo.appendLine("読み込み 15 行");
        b.memo.appendLine(c.line);
        // The caret is a zero-based line index: 1 picks the case's line, below a first line that
        // has no colon and so could cause no jump.
        b.memo.caret = 1;
        b.memo.onDblClick();
        // Row 1 is where a new grid stands, so a line that names no usable row leaves it there
        // with e2 empty.
        EXPECT_EQ(b.grid.row(), c.row == 0 ? 1 : c.row) << c.line;
        EXPECT_EQ(b.e2.text(), c.row == 0 ? "" : "line " + std::to_string(c.row)) << c.line;
        EXPECT_TRUE(b.platform.messages.empty());
    }

    ReviewBench noCaret;
    noCaret.addNumberedRows(3);
    noCaret.memo.appendLine("2: x");
    // -1 stands for no caret line: the double click does nothing, although the log holds a line
    // that would jump to row 2.
    noCaret.memo.caret = -1;
    noCaret.memo.onDblClick();
    EXPECT_EQ(noCaret.grid.row(), 1);
}

TEST(Review, ReloadDiscardsSortEditsAndRounding) {
    ReviewBench b;
    // The lines go straight into the form, so no capture or result file is needed. Button b5
    // builds the table from them, one row per line below the header, and writes the TSV file.
    b.f->ResultLines = std::vector<std::string>{
        "1: ABC, (10,20),(110,20),(110,40),(10,40)",
        "2: AB, (10,60),(30,60),(30,160),(10,160)",
        "3: xyz, (50,0),(90,0),(90,10),(50,10)",
    };
    b.f->CaptureGeometry = {0.5, 100.0, 200.0, 200, 200};
    b.b5.click();
    const ResultTable read = b.table();
    ASSERT_EQ(read.rowCount(), 4);
    ASSERT_TRUE(fs::exists(b.temp.file("VORLIX.tsv")));

    ASSERT_TRUE(b.grid.setRow(2));
    // From here the table is changed in each way a reload must undo: a sort by text, angles
    // rounded to 90, X and Y rounded to the 0.5 that e3 starts with, and a direct edit.
    b.grid.onFixedCellClick(1, 0);
    b.e1.setText("90");
    b.b3.click();
    b.b7.click();
    b.table().cell(kColText, 1) = "edited";
    ASSERT_NE(b.table().rows, read.rows);
    // Removed so that finding the file after the second click proves the reload wrote it again.
    fs::remove(b.temp.file("VORLIX.tsv"));

    b.b5.click();
    EXPECT_EQ(b.table().rows, read.rows);
    EXPECT_TRUE(fs::exists(b.temp.file("VORLIX.tsv")));
    // The reload replaces the rows but keeps the current position, and it neither logs nor
    // highlights.
    EXPECT_EQ(b.grid.row(), 2);
    EXPECT_TRUE(b.memo.lines().empty());
    EXPECT_EQ(b.e2.text(), "");
}

TEST(Review, RoundingThroughTheButtonsAndEnterInTheStepFields) {
    ReviewBench b;
    b.addRow({"1", "a", "8.0", "   357.5", "  105.271", "   -3.75", "", ""});
    b.addRow({"2", "b", "8.0", "     2.4", "  105.249", "    -0.2", "", ""});
    b.addRow({"3", "c", "8.0", "", "", "   1.25", "", ""});
    b.addRow({"4", "d", "8.0", "     2.5", "  -1.25", "", "", ""});
    ASSERT_TRUE(b.grid.setRow(2));

    b.e1.setText("5");
    b.b3.click();
    // Halves round away from zero and a full turn becomes 0: 357.5 / 5 = 71.5 goes to 72, which is
    // 360 and is shown as 0.0. 2.4 / 5 = 0.48 gives 0, and 2.5 / 5 = 0.5 gives 5.0. Blank cells
    // stay blank, and results are padded to eight characters.
    EXPECT_EQ(b.column(kColAngle), (Order{"     0.0", "     0.0", "", "     5.0"}));
    EXPECT_EQ(b.grid.redraws, (Order{"begin", "end"}));

    b.e3.setText("0.5");
    EXPECT_FALSE(b.e3.pressKey(ui::kKeyReturn, u'\r'));  // Enter runs Button7 and leaves no character
    // With step 0.5, 105.271 is 210.54 steps and goes to 211, or 105.5; -1.25 is -2.5 steps and
    // goes to -3, or -1.5.
    EXPECT_EQ(b.column(kColX), (Order{"   105.5", "   105.0", "", "    -1.5"}));
    // -0.2 rounds to zero and must be written without a minus sign.
    EXPECT_EQ(b.column(kColY), (Order{"    -4.0", "     0.0", "     1.5", ""}));

    // Steps that are not numbers above 0 change nothing.
    const ResultTable rounded = b.table();
    for (const char* step : {"", "0", "-5", "abc", "5,0"}) {
        b.e1.setText(step);
        b.e3.setText(step);
        // Enter is swallowed even when the step is refused. It tries the angle step from e1, and
        // the b7 click after it tries the step in e3.
        EXPECT_FALSE(b.e1.pressKey(ui::kKeyReturn, u'\r'));
        b.b7.click();
        EXPECT_EQ(b.table().rows, rounded.rows) << step;
    }

    b.e1.setText("90");
    EXPECT_TRUE(b.e1.pressKey('9', u'9'));  // other characters reach the field and round nothing
    EXPECT_EQ(b.table().rows, rounded.rows);
    EXPECT_EQ(b.e1.text(), "90");
    EXPECT_FALSE(b.e1.pressKey(ui::kKeyReturn, u'\r'));
    // The new step works on cells that are already rounded: 5.0 / 90 is far below a half, so the
    // last angle drops to 0.0.
    EXPECT_EQ(b.column(kColAngle), (Order{"     0.0", "     0.0", "", "     0.0"}));
    EXPECT_EQ(b.grid.row(), 2);
    EXPECT_EQ(b.e2.text(), "");
}

// The erased images are made from the files in the program folder.
class ErasedImages : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so every test starts with its own
    // bench and an empty program folder.
    ReviewBench b;
    const Rgb white{255, 255, 255};

    void writeSource(const Image& image) { savePng(image, b.temp.file("source.png")); }
    Image output(const std::string& suffix) { return loadPng(b.temp.file("result" + suffix + ".png")); }
    std::string missing(const std::string& name) {
        return pathToUtf8(b.temp.folder() / name) + "\nファイルが見つかりません。";
    }
};

TEST_F(ErasedImages, MissingSourceImage) {
    b.write("result.txt", "1: A, (1,1),(5,1),(5,5),(1,5)\r\n");
    // An old caption is set first so that its clearing can be seen.
    b.l2.setCaption("前の表示");
    b.bk.click();
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_EQ(b.platform.messages[0].text, missing("source.png"));
    EXPECT_TRUE(b.platform.shellCalls.empty());
    EXPECT_FALSE(fs::exists(b.temp.file("resultBK.png")));
    EXPECT_EQ(b.l2.caption(), "");
}

TEST_F(ErasedImages, MissingResultTextOpensAnOlderImageOrSaysItIsMissing) {
    writeSource(Image(20, 10, white));
    b.wh.click();
    const std::string textMissing = pathToUtf8(b.temp.folder() / "result.txt") + "\nが、見つかりません｡ ";
    // Without result.txt nothing is drawn, but the handler still goes on to open the output file;
    // with no such file there either, a second message follows.
    ASSERT_EQ(b.platform.messages.size(), 2u);
    EXPECT_EQ(b.platform.messages[0].text, textMissing);
    EXPECT_EQ(b.platform.messages[1].text, missing("resultWH.png"));
    EXPECT_TRUE(b.platform.shellCalls.empty());
    EXPECT_FALSE(fs::exists(b.temp.file("resultWH.png")));

    // Size and colour differ from the source image, so a redraw over the old file would show in
    // the comparison below.
    const Image older(7, 3, Rgb{9, 9, 9});
    savePng(older, b.temp.file("resultBK.png"));
    b.platform.messages.clear();
    b.l2.setCaption("x");
    b.bk.click();
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_EQ(b.platform.messages[0].text, textMissing);
    ASSERT_EQ(b.platform.shellCalls.size(), 1u);
    EXPECT_EQ(b.platform.shellCalls[0].file, b.outputPath("BK"));
    EXPECT_EQ(output("BK"), older);
    EXPECT_EQ(b.l2.caption(), "");
}

TEST_F(ErasedImages, MenuChosenDuringAFillStartsNoSecondImageAndACloseWaitsForItsEnd) {
    writeSource(Image(40, 30, white));
    b.write("result.txt", "1: A, (2,2),(10,2),(10,6),(2,6)\r\n2: B, (30,20),(60,20),(60,40),(30,40)\r\n");
    // Starts true, so the test also fails if the hook never runs. Each pump overwrites it, leaving
    // the answer given during the last line.
    bool mayClose = true;
    b.duringPump = [&] {
        b.wh.click();
        mayClose = b.f->FormCloseQuery();
    };
    b.bk.click();
    EXPECT_FALSE(mayClose);
    EXPECT_EQ(b.desktop->messagePumps, 2);  // the black fill's own two lines only
    ASSERT_EQ(b.platform.shellCalls.size(), 1u);
    EXPECT_EQ(b.platform.shellCalls[0].file, b.outputPath("BK"));
    EXPECT_FALSE(fileExists(b.temp.file("resultWH.png")));
    // The close is refused at both pumps, yet the form is asked to close just once, after the fill
    // has ended.
    EXPECT_EQ(b.form.closeRequests, 1);
}

TEST_F(ErasedImages, FillShowsProgressPerLineLetsMessagesThroughAndOpensTheImage) {
    writeSource(Image(40, 30, white));
    // A mark first, a text holding "(", a line without a box, an empty result line.
    b.write("result.txt",
            "\xEF\xBB\xBF"
            "1: f(x) (2), (2,2),(10,2),(10,6),(2,6)\r\n"
            "2: no box here\r\n"
            "3: B, (30,20),(60,20),(60,40),(30,40)\r\n");
    b.bk.click();
    // The total counts the line without a box as well, so progress reaches 3/3 though only two
    // boxes are filled.
    EXPECT_EQ(b.captionsAtPump, (Order{"塗りつぶし中... 1/3", "塗りつぶし中... 2/3", "塗りつぶし中... 3/3"}));
    EXPECT_EQ(b.desktop->messagePumps, 3);
    EXPECT_TRUE(b.platform.messages.empty());
    ASSERT_EQ(b.platform.shellCalls.size(), 1u);
    EXPECT_EQ(b.platform.shellCalls[0].file, b.outputPath("BK"));
    EXPECT_EQ(b.platform.shellCalls[0].parameters, "");
    EXPECT_EQ(b.l2.caption(), "");

    const Image out = output("BK");
    ASSERT_EQ(out.width(), 40);
    ASSERT_EQ(out.height(), 30);
    const Rgb black{0, 0, 0};
    EXPECT_EQ(out.pixel(2, 2), black);
    // The box includes its right and bottom edges: x = 10, y = 6 is filled and x = 11 is not.
    EXPECT_EQ(out.pixel(10, 6), black);
    EXPECT_EQ(out.pixel(11, 6), white);
    EXPECT_EQ(out.pixel(39, 29), black);  // the second box is clipped at the image's edges
    EXPECT_EQ(out.pixel(29, 29), white);
    EXPECT_EQ(out.pixel(20, 10), white);
}

TEST_F(ErasedImages, WhiteFillAndLineInTheFrameColour) {
    const Rgb ink{10, 20, 30};
    writeSource(Image(60, 50, ink));
    b.write("result.txt", "1: ABC, (10,20),(50,20),(50,30),(10,30)\n");

    b.wh.click();
    Image out = output("WH");
    EXPECT_EQ(out.pixel(30, 25), white);
    EXPECT_EQ(out.pixel(30, 31), ink);

    // A system colour draws in its current value; the line kind lets no messages through.
    b.captionsAtPump.clear();
    b.desktop->messagePumps = 0;
    // The high byte marks a system colour and the low part is its index. Its value depends on the
    // user's settings, so the checks compare with resolveColor instead of fixed numbers.
    b.f->FrameColor = ColorValue(0xFF000000u + 13);  // clHighlight
    b.ln.click();
    out = output("LN");
    // The box spans y 20 to 30, so the line runs through its middle at 25. It also covers 24 but
    // does not reach 22.
    EXPECT_EQ(out.pixel(30, 25), resolveColor(b.f->FrameColor));
    EXPECT_EQ(out.pixel(30, 24), resolveColor(b.f->FrameColor));
    EXPECT_EQ(out.pixel(30, 22), ink);
    EXPECT_EQ(b.desktop->messagePumps, 0);
    // The white fill earlier in this test opened its image too, so the line image is the second
    // call.
    ASSERT_EQ(b.platform.shellCalls.size(), 2u);
    EXPECT_EQ(b.platform.shellCalls[1].file, b.outputPath("LN"));
    EXPECT_TRUE(b.platform.messages.empty());
}

TEST_F(ErasedImages, UnreadableSourceOrUnwritableOutputIsReportedAndNothingOpens) {
    b.write("source.png", "not a png");
    b.write("result.txt", "1: A, (1,1),(5,1),(5,5),(1,5)\n");
    b.l2.setCaption("前の表示");
    b.bk.click();
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_TRUE(b.platform.messages[0].flags & ui::kMbIconError);
    EXPECT_FALSE(b.platform.messages[0].text.empty());
    EXPECT_TRUE(b.platform.shellCalls.empty());
    // Reading fails before the first progress caption is set, so the old caption is still there.
    EXPECT_EQ(b.l2.caption(), "前の表示");

    // A folder where the output should go cannot be replaced by a file.
    writeSource(Image(8, 8, white));
    fs::create_directory(b.temp.file("resultBK.png"));
    b.platform.messages.clear();
    b.bk.click();
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_TRUE(b.platform.messages[0].flags & ui::kMbIconError);
    EXPECT_TRUE(b.platform.shellCalls.empty());
    // Here the fill itself ran and only saving failed, so the caption of the last line remains.
    EXPECT_EQ(b.l2.caption(), "塗りつぶし中... 1/1");
}

}  // namespace
}  // namespace vorlix
