// The insertion of the result table into the drawing: the layer, the written DXF file and
// the command that inserts it, against the in-process fake CAD.
#include <gtest/gtest.h>

#include "base/text.h"
#include "dxf/insertion.h"
#include "fake_cad.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using cad::fake::FakeCad;

TEST(TextInsertion, TheCommandNamesTheFileInQuotesWithAnAsterisk) {
    // The quotes keep a path with blanks in one piece, and each \r acts as Enter. The asterisk
    // makes the CAD insert separate entities instead of a block; point 0,0, scale 1.0 and rotation
    // 0.0 leave them at the coordinates in the file.
    EXPECT_EQ(insertCommand("C:\\Tools\\temp.dxf"), "-INSERT \"*C:\\Tools\\temp.dxf\"\r0,0 1.0 0.0\r");
}

ResultRow row(const std::string& text, const std::string& height, const std::string& angle, const std::string& x,
              const std::string& y) {
    // The row number and the corner list are fixed, since no expectation in these tests depends on
    // them.
    return {"1", text, height, angle, x, y, "", "10,20,110,20,110,40,10,40"};
}

// The fake CAD's drawing, a result table as the reader leaves it (padded numbers) and the
// insertion file in a folder of the test's own.
struct InsertBench {
    testing::TempDir temp;
    FakeCad cad{std::make_shared<cad::fake::Host>()};
    ResultTable table;

    void setRows(const std::vector<ResultRow>& rows) {
        // One row more than the results, for the header in row 0; result i goes to row i + 1.
        table.setRowCount(int(rows.size()) + 1);
        table.rows[0] = resultHeaderRow();
        for (size_t i = 0; i < rows.size(); ++i) table.rows[i + 1] = rows[i];
    }
    fs::path file() const { return temp.file("temp.dxf"); }
    // lineCount is passed apart from the rows, so a test can make the two disagree.
    void insert(size_t lineCount) { insertResultTable(*cad.application(), table, lineCount, file(), 932); }
    cad::fake::Drawing& drawing() { return cad.drawing(); }
    int callsTo(const std::string& member) {
        int n = 0;
        // The log covers the bench's whole life, so calls from repeated inserts add up.
        for (const auto& call : drawing().calls) n += equalsIgnoreAsciiCase(call.member, member);
        return n;
    }
};

TEST(TextInsertion, RowsWithATextBecomeTextsOnLayerVorlix) {
    InsertBench bench;
    // The second row has an empty text and is left out, although its numbers are good. The third
    // has a single blank, which counts as a text, and cells that fall back: "letters" to height
    // 2.5, "abc" to angle 0 and the empty x to 0.
    bench.setRows({row("ABC", "  2.500", "   0.0", " 100.500", " 200.000"), row("", "3", "0", "1", "1"),
                   row(" ", "letters", "abc", "", "  -7.25")});

    bench.insert(3);

    // One command brings in the whole file, however many texts it holds.
    EXPECT_EQ(bench.drawing().commands, std::vector<std::string>{insertCommand(pathToUtf8(bench.file()))});
    const auto& texts = bench.drawing().texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ABC");
    EXPECT_EQ(texts[0].anchor().x, 100.5);
    EXPECT_EQ(texts[0].anchor().y, 200);
    EXPECT_EQ(texts[0].height, 2.5);
    EXPECT_EQ(texts[1].text, " ");
    EXPECT_EQ(texts[1].height, 2.5);  // letters only
    EXPECT_EQ(texts[1].angle, 0);
    EXPECT_EQ(texts[1].anchor().x, 0);
    EXPECT_EQ(texts[1].anchor().y, -7.25);
    for (const auto& t : texts) {
        EXPECT_EQ(t.layer, "VORLIX");
        EXPECT_EQ(t.color, 6);
        EXPECT_EQ(t.widthFactor, 0.8);
        EXPECT_EQ(t.halign, 0);
        EXPECT_EQ(t.valign, 2);
        EXPECT_EQ(t.style, "StanDard");
    }
    const cad::fake::Layer* layer = bench.drawing().findLayer("VORLIX");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->color, 6);
    // The header and three lines: the row without a text yields no entity but keeps its place in
    // the table.
    EXPECT_EQ(bench.table.rowCount(), 4);
}

TEST(TextInsertion, TheTableGetsTheRowCountOfTheResult) {
    InsertBench bench;
    bench.setRows({row("A", "2.5", "0", "1", "1"), row("B", "2.5", "0", "2", "2")});
    bench.insert(3);  // one more line than rows: an empty row
    // The header plus the three lines asked for. The added row has no text, so the drawing still
    // gets two.
    EXPECT_EQ(bench.table.rowCount(), 4);
    EXPECT_EQ(bench.drawing().texts.size(), 2u);
}

TEST(TextInsertion, AnExistingLayerInAnotherCaseIsRecolouredNotDoubled) {
    InsertBench bench;
    // Starts with colour 3, so the 6 expected below can only come from the insertion.
    bench.drawing().layers.push_back({"vorlix", 3});
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});

    bench.insert(1);
    // The second run must find the layer again and add none.
    bench.insert(1);

    int matching = 0;
    for (const auto& l : bench.drawing().layers)
        if (equalsIgnoreAsciiCase(l.name, "VORLIX")) {
            ++matching;
            EXPECT_EQ(l.name, "vorlix");
            EXPECT_EQ(l.color, 6);
        }
    EXPECT_EQ(matching, 1);
    EXPECT_EQ(bench.callsTo("Add"), 0);
    EXPECT_EQ(bench.callsTo("Count"), 2);                    // read once a call
    EXPECT_EQ(bench.drawing().texts.at(0).layer, "VORLIX");  // the entities keep the name as written
}

TEST(TextInsertion, TheLayerComesEvenWithoutAResult) {
    InsertBench bench;
    // The layer is set up before the line count matters; with zero lines neither the file nor the
    // command follows.
    bench.insert(0);
    const cad::fake::Layer* layer = bench.drawing().findLayer("VORLIX");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name, "VORLIX");
    EXPECT_EQ(layer->color, 6);
    EXPECT_TRUE(bench.drawing().commands.empty());
    EXPECT_FALSE(fs::exists(bench.file()));
}

TEST(TextInsertion, AnAutomationErrorStopsThere) {
    InsertBench bench;
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});
    bench.drawing().failHresult = cad::status::CallRejected;
    // Only the first call fails and later ones would work, so the missing file and command show
    // that the error ended the insertion.
    bench.drawing().failCount = 1;  // ActiveDocument

    EXPECT_THROW(bench.insert(1), cad::AutomationError);

    EXPECT_FALSE(fs::exists(bench.file()));
    EXPECT_TRUE(bench.drawing().commands.empty());
}

TEST(TextInsertion, AFileThatCannotBeWrittenThrowsAndSendsNothing) {
    InsertBench bench;
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});
    // A folder of the same name makes opening the file fail, after the layer calls have already
    // succeeded.
    fs::create_directories(bench.file());  // a folder in the way

    try {
        bench.insert(1);
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        // The message has to name the file, which is why the error is caught here and not just
        // expected.
        EXPECT_NE(std::string(e.what()).find("temp.dxf"), std::string::npos) << e.what();
    }
    // The command is sent only after the file is written; otherwise the CAD would be told to
    // insert a file that isn't there.
    EXPECT_TRUE(bench.drawing().commands.empty());
    EXPECT_EQ(bench.drawing().findLayer("VORLIX")->color, 6);  // done before the file stays done
}

}  // namespace
}  // namespace vorlix
