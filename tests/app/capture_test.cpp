#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/main_window.h"
#include "base/image.h"
#include "base/settings.h"
#include "base/text.h"
#include "capture/ocr_runner.h"
#include "capture/region_capture.h"
#include "capture_view.h"
#include "fake_cad.h"
#include "fake_desktop.h"
#include "headless.h"
#include "headless_main_form.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using namespace ui::headless;
using cad::Value;

constexpr int64_t kMainCadWindow = 0x10010;

using TempFolder = testing::TempDir;
using Lines = std::vector<std::string>;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The desktop's record of connecting with the CAD brought to the front.
Lines withCadInFront(const Lines& then) {
    Lines events{"foreground " + std::to_string(kMainCadWindow), "sleep 100"};
    events.insert(events.end(), then.begin(), then.end());
    return events;
}

using testing::CaptureHost;
using testing::Intercept;
using testing::viewPixel;
using Hook = testing::CadHook;

struct FakeRunningObjects final : cad::RunningObjects {
    cad::ObjectPtr findRunning(std::string_view) override {
        ++lookups;
        if (!object) throw cad::AutomationError(cad::status::Unavailable, "not running");
        return object;
    }
    cad::ObjectPtr object;
    int lookups = 0;
};

struct FakeRunner final : ProcessRunner {
    bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode, ProcessEnd& end,
                     const ProcessWait& wait) override {
        runs.push_back({program, arguments});
        waitOfLastRun = wait;
        if (whileRunning) whileRunning();
        if (failWith) {
            errorCode = *failWith;
            return false;
        }
        end = {};
        // A program that would never end ends only through a cancel.
        if (wait.cancelRequested && wait.cancelRequested()) {
            end.cancelled = true;
            return true;
        }
        if (output) writeFile(program.parent_path() / "result.txt", *output);
        end.exitCode = exitCode;
        return true;
    }
    struct Run {
        fs::path program;
        std::string arguments;
    };
    std::vector<Run> runs;
    std::optional<uint32_t> failWith;
    std::function<void()> whileRunning;  // what the user does while the OCR program runs
    std::optional<std::string> output = std::string("1: ABC, (10,20),(110,20),(110,40),(10,40)\r\n");
    uint32_t exitCode = 0;
    ProcessWait waitOfLastRun;
};

// The main window over headless components, the fake CAD with scripted picks, and fakes
// of the desktop and the process runner.
struct CaptureBench : testing::HeadlessMainFormControls {
    TempFolder temp;
    std::shared_ptr<CaptureHost> host = std::make_shared<CaptureHost>();
    cad::fake::FakeCad cad{host};
    std::shared_ptr<FakeRunningObjects> running = std::make_shared<FakeRunningObjects>();
    std::shared_ptr<FakeRunner> runner = std::make_shared<FakeRunner>();
    std::unique_ptr<TForm102> main;

    CaptureBench() {
        for (const char* name : kOcrEngineFiles) writeFile(temp.file(name), "");
        cad::fake::Drawing& d = cad.drawing();
        d.viewHeight = 400;
        d.viewCenter = {0, 0};
        d.scriptedPicks = {{false, {-100.25, 50.25}}, {false, {100.25, -50.25}}};
        running->object = cad.application();

        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env = testing::environmentIn(temp.folder());
        env.runningObjects = running;
        env.desktop = desktop;
        testing::showView(*desktop, host);
        env.processRunner = runner;
        form.setBounds({0, 0, 612, 499});
        main = std::make_unique<TForm102>(c, platform, env);
        main->FormCreate();
    }
    // The CAD's answers passed through a hook first.
    void intercept(Hook hook, Hook getHook = {}) {
        running->object = std::make_shared<Intercept>(cad.application(), std::move(hook), std::move(getHook));
    }
    void setProgId(const std::string& progId) { main->TargetCad.progId = progId; }
    fs::path source() const { return temp.file("source.png"); }
    std::vector<const cad::fake::Call*> calls(const std::string& member) { return testing::callsOf(cad, member); }
    const std::vector<std::string>& commands() { return cad.drawing().commands; }
};

TEST(CaptureTest, WorkedExampleCapturesTheRectangleAndReadsTheResult) {
    CaptureBench b;
    b.b2.click();

    const CaptureGeometry& g = b.main->CaptureGeometry;
    // The capture's geometry is the window's, and its image is source.png.
    EXPECT_DOUBLE_EQ(g.unitsPerPixel, 0.5);
    EXPECT_DOUBLE_EQ(g.originX, -100.25);
    EXPECT_DOUBLE_EQ(g.originY, 50.25);
    EXPECT_EQ(g.width, 400);
    EXPECT_EQ(g.height, 200);
    ASSERT_EQ(b.desktop->copies.size(), 1u);
    const Image saved = loadPng(b.source());
    ASSERT_EQ(saved.width(), 400);
    ASSERT_EQ(saved.height(), 200);
    EXPECT_EQ(saved.pixel(0, 0), viewPixel(300, 300));
    EXPECT_EQ(saved.pixel(399, 199), viewPixel(699, 499));
    // The CAD in front, the window minimized around the capture, then the pause that lets
    // the OCR program's file settle.
    EXPECT_EQ(b.desktop->events, withCadInFront({"minimize", "main-foreground", "restore", "sleep 100"}));

    // The OCR program: quoted program, the image path as it is, in the program folder.
    ASSERT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.runner->runs[0].program, b.temp.folder() / "SnippingToolOcrText.exe");
    EXPECT_EQ(b.runner->runs[0].arguments, pathToUtf8(b.source()));
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "OCR 結果を読み込み中 ...", "1 データを読み込みました."}));
    EXPECT_EQ(*b.main->ResultLines, Lines{"1: ABC, (10,20),(110,20),(110,40),(10,40)"});
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "ABC");
    EXPECT_TRUE(b.b1.enabled());
    EXPECT_EQ(b.grid.row(), 1);
    EXPECT_EQ(b.grid.col(), 1);
}

// Every way a capture ends without an image: the window comes back, nothing runs, and the
// log says why.
TEST(CaptureTest, CaptureWithoutImageEndsBeforeTheOcr) {
    const auto failOsmodeAndSetvar = [](const std::string& member,
                                        std::span<const Value> args) -> std::optional<cad::Outcome> {
        if ((member == "SETVARIABLE" && args[1].toInt32() != 0) || member == "SENDCOMMAND")
            return cad::Outcome(cad::AutomationError(cad::status::Fail, "rejected"));
        return std::nullopt;
    };
    struct Case {
        const char* what;
        std::function<void(CaptureBench&)> arrange;
        Lines log;
        bool endsBeforeTheView = false;  // no view geometry read, no return to the front
    };
    const Lines noPng{"PNG ファイルが見つかりません."};
    const Case cases[] = {
        {"screen 0 x 800", [](CaptureBench& b) { b.host->w = 0; }, noPng},
        {"screen 1000 x 0", [](CaptureBench& b) { b.host->h = 0; }, noPng},
        {"screen -4 x 800", [](CaptureBench& b) { b.host->w = -4; }, noPng},
        {"corners in the wrong order",
         [](CaptureBench& b) {
             b.cad.drawing().scriptedPicks = {{false, {100.25, -50.25}}, {false, {-100.25, 50.25}}};
         },
         noPng},
        {"first pick cancelled",
         [](CaptureBench& b) {
             b.cad.drawing().scriptedPicks = {{true, {}}, {false, {1, 1}}};
         },
         noPng},
        {"export missing",
         [](CaptureBench& b) {
             b.setProgId("AutoCAD.Application.24");
             b.host->bmpWorks = false;
             writeFile(b.temp.file("VORLIX.bmp"), "from an earlier capture");
         },
         {"BMPOUT した BMP ファイルが見つかりません.", "PNG ファイルが見つかりません."}},
        {"osmode restore and SETVAR refused", [&](CaptureBench& b) { b.intercept(failOsmodeAndSetvar); }, noPng, true},
        {"view beyond the image limit",
         [](CaptureBench& b) {
             b.host->w = 40000;
             b.host->h = 30000;
             b.cad.drawing().scriptedPicks = {{false, {-180, 140}}, {false, {180, -140}}};
         },
         {kTooLargeMessage, "PNG ファイルが見つかりません."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureBench b;
        c.arrange(b);
        writeFile(b.source(), "an earlier capture");
        b.b2.click();
        EXPECT_FALSE(fs::exists(b.source()));
        EXPECT_TRUE(b.runner->runs.empty());
        EXPECT_EQ(b.memo.lines(), c.log);
        EXPECT_FALSE(b.b1.enabled());
        const Lines& ev = b.desktop->events;
        ASSERT_GE(ev.size(), 4u);
        EXPECT_EQ(Lines(ev.begin(), ev.begin() + 3), withCadInFront({"minimize"}));
        EXPECT_EQ(ev.back(), "restore");
        if (c.endsBeforeTheView) {
            // The bring-to-front read of the application's HWND, and nothing of the view.
            EXPECT_EQ(ev, withCadInFront({"minimize", "restore"}));
            ASSERT_EQ(b.calls("HWND").size(), 1u);
            EXPECT_EQ(b.calls("HWND")[0]->object, "Application");
        }
    }
}

TEST(CaptureTest, MissingEngineFilesStopBeforeTheCad) {
    struct Case {
        std::vector<std::string> missing;
        std::string box;
    };
    const Case cases[] = {
        {{"SnippingToolOcrText.exe"}, "・SnippingToolOcrText.exe\nファイルが不足しています。"},
        {{"oneocr.onemodel", "oneocr.dll"}, "・oneocr.dll\n・oneocr.onemodel\nファイルが不足しています。"},
    };
    for (const Case& c : cases) {
        CaptureBench b;
        b.memo.appendLine("from before");
        for (const auto& name : c.missing) fs::remove(b.temp.file(name));
        b.b1.setEnabled(true);
        b.b2.click();
        ASSERT_EQ(b.platform.messages.size(), 1u);
        EXPECT_EQ(b.platform.messages[0].text, c.box);
        EXPECT_EQ(b.platform.messages[0].flags, ui::kMbOk);
        Lines expected;
        for (const char* name : kOcrEngineFiles)
            if (std::find(c.missing.begin(), c.missing.end(), name) != c.missing.end())
                expected.push_back(std::string(name) + " が見つかりません.");
        EXPECT_EQ(b.memo.lines(), expected);
        EXPECT_EQ(b.running->lookups, 0);
        EXPECT_TRUE(b.b1.enabled());
    }
}

TEST(CaptureTest, NoCadRunningEndsSilently) {
    CaptureBench b;
    b.running->object = nullptr;
    b.main->ResultLines->push_back("old");
    b.b1.setEnabled(true);
    b.b2.click();
    EXPECT_TRUE(b.memo.lines().empty());
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_TRUE(b.desktop->events.empty());
}

TEST(CaptureTest, FailedStartIsLoggedWithItsCodeAndNoStaleResultIsRead) {
    CaptureBench b;
    b.runner->failWith = 193;
    writeFile(b.temp.file("result.txt"), "1: OLD, (0,0),(1,0),(1,1),(0,1)\n");
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "SnippingToolOcrText.exe の起動に失敗しました. 193",
                                     "OCR 結果ファイル(result.txt) が見つかりません."}));
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    // The preview shows the capture (no row highlight replaced it).
    EXPECT_EQ(b.image.picture(), loadPng(b.source()));
}

TEST(CaptureTest, EmptyResultEnablesInsertionWithZeroLines) {
    CaptureBench b;
    b.runner->output = "";
    b.b2.click();
    EXPECT_EQ(b.memo.lines().back(), "0 データを読み込みました.");
    EXPECT_TRUE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_FALSE(fs::exists(b.temp.file("VORLIX.tsv")));  // no lines, no snapshot
}

// A close during the OCR wait asks whether to end the OCR program; a no lets the capture
// end as usual and keeps the window.
TEST(CaptureTest, ClicksAndCloseDuringTheOcrWaitWaitForTheCaptureToEnd) {
    CaptureBench b;
    b.platform.answer = ui::kResultNo;
    bool mayClose = true;
    b.runner->whileRunning = [&] {
        b.b2.click();  // a second capture would start picking again
        mayClose = b.main->FormCloseQuery();
    };
    b.b2.click();
    EXPECT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.calls("GetPoint").size(), 1u);
    EXPECT_FALSE(mayClose);
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_EQ(b.platform.messages[0].text, "OCR を中止しますか?");
    EXPECT_EQ(b.platform.messages[0].flags, unsigned(ui::kMbYesNo | ui::kMbIconQuestion));
    EXPECT_EQ(b.memo.lines(),
              (Lines{"OCR を起動中 ...", "処理中です.", "OCR 結果を読み込み中 ...", "1 データを読み込みました."}));
    EXPECT_EQ(b.form.closeRequests, 0);
    EXPECT_TRUE(b.main->FormCloseQuery());
}

// ESC or a close while an OCR program that never ends runs: a yes ends it, the log says so,
// nothing of the run is read, and a close follows once the capture has unwound.
TEST(CaptureTest, YesToTheQuestionEndsTheOcrProgram) {
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close" : "ESC");
        CaptureBench b;
        b.platform.answer = ui::kResultYes;
        b.platform.onMessageBox = [&](const std::string&) { b.runner->waitOfLastRun.onEscape(); };
        bool mayClose = true;
        b.runner->whileRunning = [&] {
            writeFile(b.temp.file("result.txt"), "1: HALF WRITTEN, (1,1),(9,1),(9,9),(1,9)\n");
            if (byClose)
                mayClose = b.main->FormCloseQuery();
            else
                b.runner->waitOfLastRun.onEscape();
            // Asked once per wait, and not again while the box is open.
            b.runner->waitOfLastRun.onEscape();
        };
        b.b2.click();
        EXPECT_EQ(b.platform.messages.size(), 1u);
        EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "OCR を中止しました."}));
        EXPECT_FALSE(b.b1.enabled());
        EXPECT_FALSE(fileExists(b.temp.file("result.txt")));
        EXPECT_EQ(b.main->ResultTable.rowCount(), 1);
        EXPECT_EQ(mayClose, !byClose);
        EXPECT_EQ(b.form.closeRequests, byClose ? 1 : 0);
        // Outside a wait, ESC asks nothing and a close is free.
        b.main->OcrEscape();
        EXPECT_EQ(b.platform.messages.size(), 1u);
        EXPECT_TRUE(b.main->FormCloseQuery());
    }
}

// A program that ends with a failure: its exit code and the first line of its log file are
// shown; a result it may still have left is read, and without one the capture fails.
TEST(CaptureTest, NonZeroExitCodeIsLoggedWithTheProgramsReason) {
    struct Case {
        uint32_t code;
        std::optional<std::string> failureLog;
        std::optional<std::string> output;
        Lines log;
    };
    const Case cases[] = {
        {3,
         "\xEF\xBB\xBF言語データ jpn が見つかりません.\r\n詳細...\r\n",
         std::nullopt,
         {"OCR を起動中 ...", "OCR プログラムが終了コード 3 で終了しました. 言語データ jpn が見つかりません.",
          "OCR 結果ファイル(result.txt) が見つかりません."}},
        {1,
         std::nullopt,
         std::nullopt,
         {"OCR を起動中 ...", "OCR プログラムが終了コード 1 で終了しました.",
          "OCR 結果ファイル(result.txt) が見つかりません."}},
        {0xC0000005,
         "",
         "1: A, (1,1),(9,1),(9,9),(1,9)\n",
         {"OCR を起動中 ...", "OCR プログラムが終了コード 0xC0000005 で終了しました.", "OCR 結果を読み込み中 ...",
          "1 データを読み込みました."}},
        {0,
         "stale reason of an earlier run\n",
         "1: A, (1,1),(9,1),(9,9),(1,9)\n",
         {"OCR を起動中 ...", "OCR 結果を読み込み中 ...", "1 データを読み込みました."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CaptureBench b;
        // A log of an earlier run is never taken for this run's.
        writeFile(b.temp.file("vorlix-tesseract.log"), "an earlier run's reason\n");
        b.runner->exitCode = c.code;
        b.runner->output = c.output;
        b.runner->whileRunning = [&] {
            EXPECT_FALSE(fileExists(b.temp.file("vorlix-tesseract.log")));
            if (c.failureLog && c.code != 0) writeFile(b.temp.file("vorlix-tesseract.log"), *c.failureLog);
        };
        b.b2.click();
        EXPECT_EQ(b.memo.lines(), c.log);
        EXPECT_EQ(b.b1.enabled(), c.output.has_value());
    }
}

// While the OCR program runs, the commands that change the table or start another long
// action are refused with one line each; the controls stay enabled, and row steps and the
// preview keep working on the rows and the image the table came from.
TEST(CaptureTest, CommandsDuringTheOcrWaitAreRefused) {
    CaptureBench b;
    b.b2.click();
    ASSERT_EQ(b.memo.lines().back(), "1 データを読み込みました.");
    const ResultTable before = b.main->ResultTable;
    const Image firstPreview = b.image.picture();
    b.cad.drawing().scriptedPicks = {{false, {-50.25, 20.25}}, {false, {50.25, -20.25}}};
    b.runner->output = "1: NEW, (0,0),(50,0),(50,20),(0,20)\n2: NEWER, (0,30),(50,30),(50,50),(0,50)\n";
    Lines during;
    b.runner->whileRunning = [&] {
        b.b5.click();  // reload
        b.b3.click();  // rounding
        b.b7.click();
        b.main->StringGrid1FixedCellClick(1, 0);  // sort
        b.b1.click();                             // insertion (disabled by the capture)
        b.main->Button1Click();
        b.b4.click();  // target dialog
        b.b8.click();  // image menu
        b.main->N2OCR1Click();
        during = b.memo.lines();
        // The row step and the preview: the old row on the old image.
        b.main->StringGrid1Click();
        EXPECT_EQ(b.image.picture(), firstPreview);
        EXPECT_EQ(b.main->ResultTable.rows, before.rows);
        EXPECT_TRUE(b.b5.enabled());
        EXPECT_TRUE(b.b3.enabled());
    };
    b.b2.click();
    EXPECT_EQ(during, (Lines{"OCR を起動中 ...", "処理中です.", "処理中です.", "処理中です.", "処理中です.",
                             "処理中です.", "処理中です.", "処理中です.", "処理中です."}));
    EXPECT_TRUE(b.menu.openedAt.empty());
    EXPECT_EQ(b.memo.lines().back(), "2 データを読み込みました.");
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "NEW");
}

// [OCR] Program= is read once per capture: a value written during the picks (object snap
// is set around them) is not run.
TEST(CaptureTest, ProgramChangedDuringThePicksIsNotRun) {
    CaptureBench b;
    writeFile(b.temp.file("VORLIX.ini"), "[OCR]\r\nProgram=vorlix-tesseract.exe\r\n");
    writeFile(b.temp.file("vorlix-tesseract.exe"), "");
    b.intercept([&](const std::string& member, std::span<const Value>) -> std::optional<cad::Outcome> {
        if (member == "SETVARIABLE") writeFile(b.temp.file("VORLIX.ini"), "[OCR]\r\nProgram=evil.bat\r\n");
        return std::nullopt;
    });
    b.b2.click();
    ASSERT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.runner->runs[0].program, b.temp.folder() / "vorlix-tesseract.exe");
    // The next capture checks the new value, and refuses it.
    b.b2.click();
    EXPECT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.memo.lines(), (Lines{"evil.bat は .exe ではありません."}));
}

// result.txt of a million blank lines: read up to the cap, which the log reports.
TEST(CaptureTest, ResultLinesAreCapped) {
    CaptureBench b;
    b.runner->output = std::string(1000000, '\n');
    b.b2.click();
    EXPECT_EQ(b.main->ResultLines->size(), kMaxResultLines);
    EXPECT_EQ(b.main->ResultTable.rowCount(), int(kMaxResultLines) + 1);
    const Lines log = b.memo.lines();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "OCR 結果ファイル(result.txt) の行数が上限を超えています. 先頭の 100000 行だけを読み込みます."),
              log.end());
    EXPECT_EQ(log.back(), "100000 データを読み込みました.");
}

TEST(CaptureTest, UnwritableSnapshotEndsTheReadingWithAMessage) {
    CaptureBench b;
    b.runner->output = "1: ABC, (10,20),(110,20),(110,40),(10,40)\r\n";
    fs::create_directories(b.temp.file("VORLIX.tsv"));  // a folder where the file should go
    b.b2.click();
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_NE(b.platform.messages[0].text.find("VORLIX.tsv"), std::string::npos);
    // The rows read so far stay, not yet padded, but the reading does not go on as after a
    // success.
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "ABC");
    EXPECT_EQ(b.main->ResultTable.cell(kColHeight, 1), "8.0");
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_EQ(b.memo.lines().back(), "OCR 結果を読み込み中 ...");
}

TEST(CaptureTest, ByteOrderMarkIsNotPartOfTheLines) {
    const std::string body = "1: 図面番号, (1,2),(3,2),(3,4),(1,4)\r\n2: B, (5,6),(7,6),(7,8),(5,8)\r";
    Lines withoutMark, withMark;
    for (auto [text, out] : {std::pair{body, &withoutMark}, std::pair{"\xEF\xBB\xBF" + body, &withMark}}) {
        CaptureBench b;
        b.runner->output = text;
        b.b2.click();
        *out = *b.main->ResultLines;
        EXPECT_EQ(b.memo.lines().back(), "2 データを読み込みました.");
    }
    EXPECT_EQ(withMark, withoutMark);
    EXPECT_EQ(withoutMark.at(0), "1: 図面番号, (1,2),(3,2),(3,4),(1,4)");
}

// [OCR] Program= in VORLIX.ini chooses another OCR program in the program folder: only it
// must exist, it runs with the same command line, and the key survives the rewrite at exit.
TEST(CaptureTest, ChosenOcrProgramReplacesTheEngineFiles) {
    struct Case {
        std::string ini;      // VORLIX.ini before the start ("" = no file)
        bool programPresent;  // vorlix-tesseract.exe in the program folder
        bool engineFilesPresent;
        std::string ran;  // the program run ("" = none)
        std::string box;  // the message box ("" = none; "{folder}" = the program folder)
        Lines log;        // the first log lines
    };
    const std::string defaultBox =
        "・SnippingToolOcr.dll\n・SnippingToolOcrText.exe\n・oneocr.dll\n"
        "・onnxruntime.dll\n・oneocr.onemodel\nファイルが不足しています。";
    const Case cases[] = {
        // Chosen and present: the five engine files are not asked for.
        {"[OCR]\r\nProgram=vorlix-tesseract.exe\r\n", true, false, "vorlix-tesseract.exe", "", {"OCR を起動中 ..."}},
        // Blanks and quotes are trimmed as the profile API does.
        {"[ocr]\r\nprogram = \"vorlix-tesseract.exe\" \r\n",
         true,
         false,
         "vorlix-tesseract.exe",
         "",
         {"OCR を起動中 ..."}},
        // Absent or empty: the default program after the engine-file check, as always.
        {"", true, true, "SnippingToolOcrText.exe", "", {"OCR を起動中 ..."}},
        {"[OCR]\r\nProgram=\r\n", true, true, "SnippingToolOcrText.exe", "", {"OCR を起動中 ..."}},
        {"[OCR]\r\nProgram=  \r\n", true, false, "", defaultBox, {"SnippingToolOcr.dll が見つかりません."}},
        // Chosen but missing: its own box, and the CAD is not contacted.
        {"[OCR]\r\nProgram=vorlix-tesseract.exe\r\n",
         false,
         true,
         "",
         "{folder}vorlix-tesseract.exe\nOCR プログラムが見つかりません。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"vorlix-tesseract.exe が見つかりません."}},
        // A program elsewhere would run in another folder and leave result.txt there.
        {"[OCR]\r\nProgram=sub/vorlix-tesseract.exe\r\n",
         true,
         true,
         "",
         "sub/vorlix-tesseract.exe\nOCR プログラムは VORLIX.exe と同じフォルダーに置き, [OCR] Program= "
         "にはファイル名だけを書いてください。",
         {"sub/vorlix-tesseract.exe が見つかりません."}},
        // Only an .exe: cmd.exe would parse the image path of a .bat or .cmd once more.
        {"[OCR]\r\nProgram=x.bat\r\n",
         true,
         true,
         "",
         "x.bat\nOCR プログラムには .exe のファイルだけを指定できます。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"x.bat は .exe ではありません."}},
        {"[OCR]\r\nProgram=ocr.CMD\r\n",
         true,
         true,
         "",
         "ocr.CMD\nOCR プログラムには .exe のファイルだけを指定できます。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"ocr.CMD は .exe ではありません."}},
        {"[OCR]\r\nProgram=vorlix-tesseract\r\n",
         true,
         true,
         "",
         "vorlix-tesseract\nOCR プログラムには .exe のファイルだけを指定できます。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"vorlix-tesseract は .exe ではありません."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        CaptureBench b;
        if (!c.ini.empty()) writeFile(b.temp.file("VORLIX.ini"), c.ini);
        fs::create_directories(b.temp.file("sub"));
        if (c.programPresent) {
            writeFile(b.temp.file("vorlix-tesseract.exe"), "");
            writeFile(b.temp.file("sub/vorlix-tesseract.exe"), "");
        }
        if (!c.engineFilesPresent)
            for (const char* name : kOcrEngineFiles) fs::remove(b.temp.file(name));
        b.b2.click();
        if (c.ran.empty()) {
            EXPECT_TRUE(b.runner->runs.empty());
            EXPECT_EQ(b.running->lookups, 0);
        } else {
            ASSERT_EQ(b.runner->runs.size(), 1u);
            EXPECT_EQ(b.runner->runs[0].program, b.temp.folder() / c.ran);
            EXPECT_EQ(b.runner->runs[0].arguments, pathToUtf8(b.source()));
            EXPECT_EQ(b.memo.lines().back(), "1 データを読み込みました.");
        }
        std::string box = c.box;
        if (box.starts_with("{folder}")) box = pathToUtf8(b.temp.folder()) + box.substr(8);
        if (box.empty()) {
            EXPECT_TRUE(b.platform.messages.empty());
        } else {
            ASSERT_EQ(b.platform.messages.size(), 1u);
            EXPECT_EQ(b.platform.messages[0].text, box);
        }
        Lines log = b.memo.lines();
        ASSERT_GE(log.size(), c.log.size());
        log.resize(c.log.size());
        EXPECT_EQ(log, c.log);

        // Only read: the settings rewritten at exit keep the key as it was.
        b.main->FormDestroy();
        const IniFile after = IniFile::load(b.temp.file("VORLIX.ini"));
        const IniFile before = IniFile::parse(c.ini);
        EXPECT_EQ(after.readString("OCR", "Program"), before.readString("OCR", "Program"));
    }
}

TEST(CaptureTest, FailedStartOfAChosenProgramNamesIt) {
    CaptureBench b;
    writeFile(b.temp.file("VORLIX.ini"), "[OCR]\r\nProgram=vorlix-tesseract.exe\r\n");
    writeFile(b.temp.file("vorlix-tesseract.exe"), "");
    b.runner->failWith = 193;
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "vorlix-tesseract.exe の起動に失敗しました. 193",
                                     "OCR 結果ファイル(result.txt) が見つかりません."}));
}

TEST(CaptureTest, CommandLineQuotesOnlyTheProgram) {
    const fs::path program = pathFromUtf8("/tmp/a b/SnippingToolOcrText.exe");
    EXPECT_EQ(commandLineFor(program, "/tmp/a b/source.png"),
              "\"/tmp/a b/SnippingToolOcrText.exe\" /tmp/a b/source.png");
    EXPECT_EQ(workingFolderFor(program), pathFromUtf8("/tmp/a b"));
}

// An earlier image or result that cannot be deleted (here a folder stands in its place, as a
// read-only folder or a file held open would keep it) must never pass for this capture's.
TEST(CaptureTest, EarlierImageThatCannotGoEndsTheCaptureWithItsMessage) {
    CaptureBench b;
    fs::create_directories(b.source());
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{pathToUtf8(b.source()) + " に書き込めません"}));
    EXPECT_TRUE(b.calls("GetPoint").empty());
    EXPECT_TRUE(b.runner->runs.empty());
    EXPECT_FALSE(b.b1.enabled());
}

TEST(CaptureTest, EarlierResultThatCannotGoIsNeverRead) {
    CaptureBench b;
    const fs::path result = b.temp.file("result.txt");
    fs::create_directories(result);
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", pathToUtf8(result) + " に書き込めません"}));
    EXPECT_TRUE(b.runner->runs.empty());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_FALSE(b.b1.enabled());
}

// A result line of megabytes is refused with a message before anything shows it: an edit
// field given such a line stops the window for minutes. The table keeps its rows.
TEST(CaptureTest, ResultLineFarTooLongIsRefusedWithAMessage) {
    CaptureBench b;
    b.b2.click();
    ASSERT_EQ(b.memo.lines().back(), "1 データを読み込みました.");
    b.runner->output = "1: " + std::string(100000, 'W') + ", (10,20),(110,20),(110,40),(10,40)\n";
    b.cad.drawing().scriptedPicks = {{false, {-100.25, 50.25}}, {false, {100.25, -50.25}}};
    b.b2.click();
    EXPECT_EQ(b.memo.lines().back(), "OCR 結果ファイル(result.txt) の行が長すぎます.");
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "ABC");
    EXPECT_TRUE(b.platform.messages.empty());
}

}  // namespace
}  // namespace vorlix
