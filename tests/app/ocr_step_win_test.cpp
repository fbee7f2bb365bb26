// The OCR step of the capture command through the real process runner: a program that
// cannot be started (the log carries the system's error code) and a program that ends
// without writing result.txt. The CAD and the desktop are fakes; the process is real.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "base/image.h"
#include "capture/ocr_runner.h"
#include "capture/process_win.h"
#include "capture_setup_win.h"
#include "fake_cad.h"
#include "headless_main_form.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using Lines = std::vector<std::string>;

struct FakeRunningObjects final : cad::RunningObjects {
    explicit FakeRunningObjects(cad::ObjectPtr o) : object(std::move(o)) {}
    cad::ObjectPtr findRunning(std::string_view) override { return object; }
    cad::ObjectPtr object;
};

// The real runner, with something done between the engine-file check and the start.
struct RealRunner final : ProcessRunner {
    bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode, ProcessEnd& end,
                     const ProcessWait& wait) override {
        if (beforeStart) beforeStart();
        ++runs;
        return SystemProcessRunner().execAndWait(program, arguments, errorCode, end, wait);
    }
    std::function<void()> beforeStart;
    int runs = 0;
};

// The capture command over headless controls: the fake CAD answers two picks, the real
// runner starts what lies in the folder under the OCR program's name.
struct OcrBench : testing::HeadlessMainFormControls {
    testing::TempDir temp;
    fs::path folder = temp.path() / "ocr work folder";
    cad::fake::FakeCad cad;
    std::shared_ptr<RealRunner> runner = std::make_shared<RealRunner>();
    std::unique_ptr<TForm102> main;

    explicit OcrBench(const fs::path& ocrProgram) {
        testing::installOcrStandIn(folder, ocrProgram);
        cad.drawing().viewHeight = 300;
        cad.drawing().scriptedPicks = {{false, {-100, 50}}, {false, {100, -50}}};

        MainFormEnvironment env = testing::environmentIn(folder);
        env.runningObjects = std::make_shared<FakeRunningObjects>(cad.application());
        env.desktop = desktop;
        env.processRunner = runner;
        form.setBounds({0, 0, 612, 499});
        main = std::make_unique<TForm102>(testing::headlessComponents(*this), platform, env);
        main->FormCreate();
        c1.setChecked(false);
    }
};

fs::path writesNothing() { return programFolder() / "ocr-writes-nothing.exe"; }

// The program went away between the check of the engine files and its start.
TEST(OcrStep, ProgramThatCannotBeStartedIsLoggedWithErrorCode2) {
    OcrBench b(writesNothing());
    replaceFileAtomically(b.folder / kResultFile, "1: OLD, (0,0),(1,0),(1,1),(0,1)\n");
    b.runner->beforeStart = [&] { fs::remove(b.folder / kOcrProgram); };
    b.b2.click();
    EXPECT_EQ(b.runner->runs, 1);
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "SnippingToolOcrText.exe の起動に失敗しました. 2",
                                     "OCR 結果ファイル(result.txt) が見つかりません."}));
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
}

TEST(OcrStep, ProgramThatWritesNothingLeavesNoResult) {
    OcrBench b(writesNothing());
    replaceFileAtomically(b.folder / kResultFile, "1: OLD, (0,0),(1,0),(1,1),(0,1)\n");
    b.b2.click();
    EXPECT_EQ(b.runner->runs, 1);
    EXPECT_TRUE(fileExists(b.folder / kSourceImage));
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "OCR 結果ファイル(result.txt) が見つかりません."}));
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_FALSE(fileExists(b.folder / kResultFile));
}

}  // namespace
}  // namespace vorlix
