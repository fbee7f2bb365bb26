// The whole flow with the real OCR engine: VORLIX.exe with [OCR] Program= naming the
// Tesseract engine beside it (the exe and its tessdata folder), the stand-in CAD showing a
// drawing whose lettering is drawn with CAD stroke fonts, a capture of the whole sheet and
// the insertion. Recognition is judged loosely: the drawing's main lines come back with
// their text, place and angle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window_control_ids.h"
#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "capture/result_table.h"
#include "engine_folder.h"
#include "standin_process_win.h"
#include "stroke_sheet_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

using testing::gridRows;
using testing::lastLine;
using testing::windowText;

constexpr char kProgId[] = "VorlixTest.Tesseract";
// Recognition with the engine's several passes takes long on a loaded machine.
constexpr int kOcrWaitMs = 300000;

double number(const std::string& s) { return std::strtod(std::string(trimBlanks(s)).c_str(), nullptr); }

// A program folder as a user fills it: VORLIX.exe, the engine with these models, and
// settings that choose the stand-in CAD and the engine.
void makeProgramFolder(const fs::path& folder, std::initializer_list<const char*> models) {
    fs::create_directories(folder);
    fs::copy_file(programFolder() / "VORLIX.exe", folder / "VORLIX.exe");
    testing::installTesseractEngine(folder, models);
    const std::wstring ini = (folder / "VORLIX.ini").wstring();
    ASSERT_TRUE(WritePrivateProfileStringW(L"TargetCAD", L"ProgID", testing::wideText(kProgId).c_str(), ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"OCR", L"Program", L"vorlix-tesseract.exe", ini.c_str()));
}

// A main line of stroke_sample.dxf: a part of its text that the reading must hold, and the
// middle of the start edge of its lettering (where its row's insertion point belongs).
struct MainLine {
    const char* part;
    double x, y, angle;
};
const MainLine kMainLines[] = {
    {"SECTION", 61.9, 73.0, 0},   // iso3098, height 6 at (60, 70): its ink starts 1.9 units in
    {"1500", 66.0, 57.5, 0},      // romans, height 5 at (66, 55)
    {"4711", 136.0, 12.0, 0},     // "DWG NO 4711", romans, height 6 at (136, 9)
    {"GRID", 182.5, 110.0, 270},  // romans, height 5 at (180, 110), written downward
    {"DETAIL", 19.5, 36.0, 90},   // romans, height 5 at (22, 36), written upward
};
// Half a letter height: the box of a reading lies around the ink, not on the font's cell.
constexpr double kPlaceTolerance = 2.5;

TEST(EndToEndTesseractTest, StrokeLetteringIsReadPlacedAndInserted) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    const fs::path engine = programFolder() / "vorlix-tesseract.exe";
    ASSERT_TRUE(fileExists(engine)) << pathToUtf8(engine);
    ASSERT_TRUE(testing::StandInProcess::registerProgId(kProgId));

    testing::TempDir temp;
    const fs::path folder = temp.path() / "tesseract e2e";
    ASSERT_NO_FATAL_FAILURE(makeProgramFolder(folder, {"eng", "jpn", "jpn_vert"}));

    testing::StandInProcess cad;
    ASSERT_TRUE(testing::startStrokeSheetCad(cad, kProgId));
    testing::VorlixProcess app(folder);
    ASSERT_TRUE(app.start());
    HWND log = app.item(ids::Memo1), grid = app.item(ids::StringGrid1), insert = app.item(ids::Button1);
    ASSERT_TRUE(log && grid && insert);

    ASSERT_TRUE(testing::capturesAndReads(app, log, insert, kOcrWaitMs));
    EXPECT_FALSE(fileExists(folder / "SnippingToolOcrText.exe"));

    const std::string table = windowText(grid);
    const std::vector<std::vector<std::string>> rows = gridRows(grid);
    ASSERT_FALSE(rows.empty()) << table;
    size_t withText = 0;
    for (const auto& r : rows) withText += r.size() > size_t(kColText) && !isBlank(r[kColText]);

    for (const MainLine& m : kMainLines) {
        SCOPED_TRACE(m.part);
        bool found = false;
        for (const auto& r : rows) {
            if (r.size() < size_t(kResultColumns) || testing::squeezed(r[kColText]).find(m.part) == std::string::npos)
                continue;
            found = true;
            EXPECT_NEAR(number(r[kColX]), m.x, kPlaceTolerance) << r[kColText];
            EXPECT_NEAR(number(r[kColY]), m.y, kPlaceTolerance) << r[kColText];
            EXPECT_NEAR(number(r[kColAngle]), m.angle, 1.0) << r[kColText];
            break;
        }
        EXPECT_TRUE(found) << table;
    }

    // The insertion puts every row with a text into the drawing, on the program's layer.
    PostMessageW(insert, BM_CLICK, 0, 0);
    std::string dump;
    EXPECT_TRUE(testing::waitForInsertedTexts(cad, withText, dump)) << dump;
    EXPECT_EQ(testing::insertedTexts(dump), withText) << dump;
    EXPECT_TRUE(app.close());
}

// An engine that cannot read is seen as a failure: VORLIX logs the engine's exit code and its
// own one-line reason, reports the missing result file, and keeps "TEXT 挿入" disabled.
TEST(EndToEndTesseractTest, AnEngineThatCannotReadIsReportedWithItsCodeAndReason) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    ASSERT_TRUE(testing::StandInProcess::registerProgId(kProgId));

    struct Case {
        const char* name;
        std::initializer_list<const char*> models;
        const char* reason;  // a part of the engine's reason
    };
    // The engine gives up before it loads anything.
    constexpr int kFailureWaitMs = 60000;
    const Case cases[] = {
        {"no tessdata folder", {}, "言語データのフォルダ"},
        {"jpn missing", {"eng", "jpn_vert"}, "jpn.traineddata が見つかりません."},
    };
    testing::TempDir temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = temp.path() / c.name;
        ASSERT_NO_FATAL_FAILURE(makeProgramFolder(folder, c.models));
        // A CAD of its own for each case: the stand-in answers its scripted picks once.
        testing::StandInProcess cad;
        ASSERT_TRUE(testing::startStrokeSheetCad(cad, kProgId));
        testing::VorlixProcess app(folder);
        ASSERT_TRUE(app.start());
        HWND log = app.item(ids::Memo1), insert = app.item(ids::Button1);
        ASSERT_TRUE(log && insert);
        ASSERT_TRUE(testing::captureEnds(app, log, kFailureWaitMs)) << windowText(log);
        const std::string text = windowText(log);
        EXPECT_TRUE(lastLine(text).ends_with("OCR 結果ファイル(result.txt) が見つかりません.")) << text;
        EXPECT_NE(text.find("OCR プログラムが終了コード 4 で終了しました."), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_FALSE(IsWindowEnabled(insert));
        EXPECT_FALSE(fileExists(folder / "result.txt"));
        EXPECT_TRUE(app.close());
    }
}

}  // namespace
}  // namespace vorlix
