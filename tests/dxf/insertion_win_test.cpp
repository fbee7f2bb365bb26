// The insertion against the stand-in CAD, a separate process reached through the running
// object table, as on a user's machine: the layer, the texts and the insert command as the
// CAD records them.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "dxf/insertion.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"

namespace vorlix {
namespace {

constexpr char kProgId[] = "VorlixTest.ZWCADOutput";

struct InsertionFixture : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(testing::StandInProcess::registerProgId(kProgId)); }

    void SetUp() override { ASSERT_TRUE(com.ok()); }

    // extra: more options for the stand-in, after the sample's.
    void startCad(const std::wstring& extra = L"") {
        const std::wstring args = L"--drawing \"" + testing::cadTestData("sample.dxf").wstring() +
                                  L"\" --size 800,600 --view 100,70,150 --dump \"" + (temp / "dump.txt").wstring() +
                                  L"\" " + extra;
        ASSERT_TRUE(standIn.start(kProgId, args));
        ASSERT_TRUE(cad::connectCad(cad, false, kProgId));
    }

    // The rows as the reader leaves them (padded numbers), inserted through temp.dxf.
    void insert(const std::vector<ResultRow>& rows) {
        ResultTable table;
        table.rows[0] = resultHeaderRow();
        table.rows.insert(table.rows.end(), rows.begin(), rows.end());
        insertResultTable(*cad, table, rows.size(), temp / "temp.dxf", GetACP());
    }

    std::string dump() { return cad->get("StandInDump").toString(); }

    win::ScopedCom com;
    testing::TempDir temp;
    cad::ObjectPtr cad;
    testing::StandInProcess standIn;  // declared last: ended first
};

ResultRow row(const std::string& text, const std::string& height, const std::string& angle, const std::string& x,
              const std::string& y) {
    return {"1", text, height, angle, x, y, "", "10,20,110,20,110,40,10,40"};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(InsertionFixture, InsertionPutsTheTextsOnLayerVorlixAtTheirPoints) {
    startCad();
    insert({row("挿入テスト", "   5.000", "   0.0", "  50.500", "  70.000"), row("", "2.5", "0", "1", "1"),
            row("ABC", " 2.500", "  90.0", " 120.000", "  20.250")});

    const std::string d = dump();
    EXPECT_TRUE(has(d, "layer\tVORLIX\t6\n")) << d;
    EXPECT_TRUE(has(d, "text\tVORLIX\t6\t50.5\t70\t5\t0\t0.8\t0\t2\tStanDard\t挿入テスト\n")) << d;
    EXPECT_TRUE(has(d, "text\tVORLIX\t6\t120\t20.25\t2.5\t90\t0.8\t0\t2\tStanDard\tABC\n")) << d;
    const std::string path = pathToUtf8(temp.path() / "temp.dxf");
    EXPECT_TRUE(has(path, "\\"));
    std::string escaped;  // the dump writes a backslash as two
    for (char ch : path) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    EXPECT_TRUE(has(d, "command\t-INSERT \"*" + escaped + "\"\\r0,0 1.0 0.0\\r\n")) << d;
    EXPECT_FALSE(has(d, "message\t")) << d;
}

TEST_F(InsertionFixture, InsertionThatTheCadRunsLaterStillFindsItsFile) {
    // The CAD types the insert command when it is idle, a second after SendCommand returned.
    startCad(L"--command-delay 1000");
    insert({row("挿入テスト", "   5.000", "   0.0", "  50.500", "  70.000")});

    const std::string text = "text\tVORLIX\t6\t50.5\t70\t5\t0\t0.8\t0\t2\tStanDard\t挿入テスト\n";
    std::string d = dump();
    for (int i = 0; i < 300 && !has(d, text); ++i) {
        Sleep(100);
        d = dump();
    }
    EXPECT_TRUE(has(d, text)) << d;
    EXPECT_TRUE(has(d, "command\t-INSERT ")) << d;
    EXPECT_FALSE(has(d, "message\t")) << d;
}

}  // namespace
}  // namespace vorlix
