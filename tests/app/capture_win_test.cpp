// The capture command from the picks to the table under Windows: the stand-in CAD in its
// own process with scripted picks, the main window's handler over headless components with
// the real desktop, running object table and process runner, and the stand-in OCR program
// or the Tesseract engine.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/main_window.h"
#include "base/desktop_win.h"
#include "base/image.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "capture/process_win.h"
#include "capture_setup_win.h"
#include "engine_folder.h"
#include "headless.h"
#include "headless_main_form.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

using namespace ui::headless;

constexpr char kScreenProgId[] = "VorlixTest.CaptureCad";
// The sample's view, 0.25 units a pixel: the picks span these pixels.
const PixelRect kRect{20, 80, 760, 300};

struct CaptureWinTest : ::testing::Test, testing::HeadlessMainFormControls {
    static void SetUpTestSuite() { ASSERT_TRUE(testing::StandInProcess::registerProgId(kScreenProgId)); }

    void SetUp() override {
        ASSERT_TRUE(com.ok());
        ASSERT_TRUE(window.get());
        // A blank in the folder name: the image path reaches the OCR program as two words.
        testing::installOcrStandIn(folder);

        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env = testing::environmentIn(folder);
        env.runningObjects = std::make_shared<cad::SystemRunningObjects>();
        env.desktop = std::make_shared<win::SystemDesktop>(window.get());
        env.processRunner = std::make_shared<SystemProcessRunner>();
        form.setBounds({0, 0, 612, 499});
        main = std::make_unique<TForm102>(c, platform, env);
        main->FormCreate();
        c1.setChecked(false);  // no view change by the row highlight
    }

    // One capture of the sample drawing under a ProgID; source.png as it was saved.
    // extra: more options for the stand-in CAD.
    Image capture(const char* progId, const std::wstring& extra = L"") {
        testing::StandInProcess cad;
        EXPECT_TRUE(cad.start(progId, testing::sampleDrawingArgs() + L" " + extra));
        main->TargetCad.progId = progId;
        SetEnvironmentVariableW(L"STANDIN_CAD_PROGID", testing::wideText(progId).c_str());
        b2.click();
        cad.stop();
        return fileExists(source()) ? loadPng(source()) : Image();
    }
    fs::path source() const { return folder / "source.png"; }

    win::ScopedCom com{COINIT_APARTMENTTHREADED};
    testing::ScopedWindow window{testing::createStandInMainWindow(L"capture test")};
    testing::TempDir temp;
    fs::path folder = temp.path() / "work folder";
    std::unique_ptr<TForm102> main;
};

TEST_F(CaptureWinTest, ScreenCaptureAndAnswerFileFillTheTable) {
    const std::string answer =
        "1: 図面番号 A-123, (10,20),(110,20),(110,40),(10,40)\r\n2: B, (5,6),(7,6),(7,8),(5,8)\r\n";
    replaceFileAtomically(folder / "standin-ocr-answer.txt", "\xEF\xBB\xBF" + answer);

    const Image screen = capture(kScreenProgId);
    ASSERT_EQ(screen.width(), kRect.width);
    ASSERT_EQ(screen.height(), kRect.height);
    const CaptureGeometry& g = main->CaptureGeometry;
    EXPECT_DOUBLE_EQ(g.unitsPerPixel, 0.25);
    EXPECT_DOUBLE_EQ(g.originX, 5);
    EXPECT_DOUBLE_EQ(g.originY, 125);
    EXPECT_EQ(g.width, kRect.width);
    EXPECT_EQ(g.height, kRect.height);
    EXPECT_EQ(memo.lines(),
              (std::vector<std::string>{"OCR を起動中 ...", "OCR 結果を読み込み中 ...", "2 データを読み込みました."}));
    EXPECT_EQ(*main->ResultLines, splitLines(answer));
    EXPECT_EQ(main->ResultTable.cell(kColText, 1), "図面番号 A-123");
    EXPECT_EQ(main->ResultTable.rowCount(), 3);
    EXPECT_TRUE(b1.enabled());
}

TEST_F(CaptureWinTest, DemoModeFindsTheDrawingsTextsInTheImage) {
    const Image screen = capture(kScreenProgId);
    ASSERT_EQ(screen.width(), kRect.width);
    const std::vector<std::string>& lines = *main->ResultLines;
    // Height 10 at (10, 110), 13 half-width characters of 0.9 x 10 each: 117 units long.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1: VORLIX SAMPLE, (20,20),(488,20),(488,60),(20,60)"), lines.end())
        << (lines.empty() ? "no lines" : lines[0]);
    EXPECT_EQ(main->ResultTable.cell(kColText, 1), "VORLIX SAMPLE");
    EXPECT_EQ(trimBlanks(main->ResultTable.cell(kColX, 1)), "10.000");
    EXPECT_EQ(trimBlanks(main->ResultTable.cell(kColY, 1)), "115.000");
    // Texts outside the region ("CENTER" at the bottom) are not reported.
    for (const std::string& line : lines) EXPECT_EQ(line.find("CENTER"), std::string::npos) << line;
}

// [OCR] Program= names the Tesseract engine: no engine files are needed, and the real
// recognition of the captured pixels finds the drawing's lettering where the ink is.
TEST_F(CaptureWinTest, ChosenTesseractEngineReadsTheCapturedLettering) {
    for (const char* name : kOcrEngineFiles) fs::remove(folder / name);
    testing::installTesseractEngine(folder);
    replaceFileAtomically(folder / "VORLIX.ini", "[OCR]\r\nProgram=vorlix-tesseract.exe\r\n");

    const Image screen = capture(kScreenProgId);
    ASSERT_EQ(screen.width(), kRect.width);
    std::string read;
    for (const std::string& line : *main->ResultLines) read += line + "\n";
    SCOPED_TRACE(read);
    ASSERT_TRUE(platform.messages.empty());
    ASSERT_FALSE(memo.lines().empty());
    EXPECT_TRUE(memo.lines().back().ends_with(" データを読み込みました.")) << memo.lines().back();
    int row = 0;
    for (int r = 1; r < main->ResultTable.rowCount(); ++r)
        if (main->ResultTable.cell(kColText, r) == "VORLIX SAMPLE") row = r;
    ASSERT_GT(row, 0) << (main->ResultLines->empty() ? "no lines" : main->ResultLines->front());
    EXPECT_EQ(trimBlanks(main->ResultTable.cell(kColAngle, row)), "0.0");

    // The box against the white lettering's pixels around it (the stand-in draws the text
    // in its cell from (20,20) to (488,60)).
    int v[8] = {};
    ASSERT_EQ(std::sscanf(main->ResultTable.cell(kColPixelBox, row).c_str(), "%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1],
                          &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]),
              8);
    int left = screen.width(), top = screen.height(), right = 0, bottom = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 500; ++x) {
            const Rgb p = screen.pixel(x, y);
            if (p.r < 200 || p.g < 200 || p.b < 200) continue;
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    EXPECT_NEAR(v[0], left, 4);  // C1 top-left
    EXPECT_NEAR(v[1], top, 4);
    EXPECT_NEAR(v[4], right, 4);  // C3 bottom-right
    EXPECT_NEAR(v[5], bottom, 4);
}

}  // namespace
}  // namespace vorlix
