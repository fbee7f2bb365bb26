// The release archive as a user meets it: VORLIX.exe started from the folder the archive was
// unpacked into (archive_check.py unpacks it and names the folder), with nothing of the build
// tree beside it, against the stand-in CAD showing a drawing lettered in CAD stroke fonts.
//   VORLIX_ARCHIVE_FOLDER  the unpacked program folder
//   VORLIX_ARCHIVE_TEMP    the user's temporary folder, given to VORLIX as TEMP and TMP
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_control_ids.h"
#include "base/files.h"
#include "base/scoped_win.h"
#include "base/settings.h"
#include "base/text.h"
#include "capture/result_table.h"
#include "standin_process_win.h"
#include "stroke_sheet_win.h"
#include "test_data.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

using testing::gridRows;
using testing::windowText;

constexpr char kProgId[] = "VorlixTest.Archive";
constexpr int kOcrWaitMs = 400000;

std::wstring variable(const wchar_t* name) {
    wchar_t buf[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(name, buf, DWORD(std::size(buf)));
    return n && n < std::size(buf) ? std::wstring(buf, n) : std::wstring();
}

TEST(ReleaseArchiveTest, UnpackedProgramReadsAndInserts) {
    const fs::path folder = variable(L"VORLIX_ARCHIVE_FOLDER");
    const std::wstring temp = variable(L"VORLIX_ARCHIVE_TEMP");
    ASSERT_FALSE(folder.empty() || temp.empty()) << "run through archive_check.py";
    ASSERT_TRUE(fileExists(folder / "VORLIX.exe")) << pathToUtf8(folder);

    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    ASSERT_TRUE(testing::StandInProcess::registerProgId(kProgId));
    testing::StandInProcess cad;
    ASSERT_TRUE(testing::startStrokeSheetCad(cad, kProgId));

    testing::VorlixProcess app(folder);
    ASSERT_TRUE(app.start({{L"TEMP", temp}, {L"TMP", temp}}));
    HWND log = app.item(ids::Memo1), grid = app.item(ids::StringGrid1), insert = app.item(ids::Button1);
    ASSERT_TRUE(log && grid && insert);

    ASSERT_TRUE(testing::capturesAndReads(app, log, insert, kOcrWaitMs));

    // The sheet's title line is the largest lettering: an engine that reads at all reads it.
    const std::vector<std::vector<std::string>> rows = gridRows(grid);
    size_t withText = 0;
    bool title = false;
    for (const auto& r : rows) {
        if (r.size() <= size_t(kColText) || isBlank(r[kColText])) continue;
        ++withText;
        title = title || testing::squeezed(r[kColText]).find("SECTION") != std::string::npos;
    }
    EXPECT_TRUE(title) << windowText(grid);

    PostMessageW(insert, BM_CLICK, 0, 0);
    std::string dump;
    EXPECT_TRUE(testing::waitForInsertedTexts(cad, withText, dump)) << dump;
    EXPECT_EQ(testing::insertedTexts(dump), withText) << dump;
    EXPECT_TRUE(app.close());

    // The shipped settings file comes back from VORLIX's own writing with its mark, its
    // comments and the engine still chosen.
    const std::string ini = readFileBytes(folder / "VORLIX.ini");
    EXPECT_TRUE(ini.starts_with("\xEF\xBB\xBF")) << ini.substr(0, 40);
    EXPECT_NE(ini.find("; Windows の SnippingToolOcrText.exe を使うときは"), std::string::npos) << ini;
    EXPECT_EQ(IniFile::parse(ini).readString("OCR", "Program", ""), "vorlix-tesseract.exe");
}

}  // namespace
}  // namespace vorlix
