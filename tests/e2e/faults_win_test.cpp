// Faults that VORLIX.exe must survive, each brought about for real: the CAD application
// dying in the middle of a capture, an insertion or a row highlight; an OCR program that
// crashes, writes nothing, writes bytes that are not UTF-8 or far too much; a program
// folder that is full or read-only; settings and list files full of garbage.
//
// The full and read-only folders need mounts, which faults_mounts.sh makes around this
// program and names in VORLIX_FAULTS_FULL_DIR (a small tmpfs) and VORLIX_FAULTS_RW_DIR /
// VORLIX_FAULTS_RO_DIR (one folder, writable and as a read-only bind mount). Without them
// those tests are skipped.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app_driver_win.h"
#include "base/image.h"
#include "base/scoped_win.h"
#include "capture/region_capture.h"

namespace vorlix {
namespace {

using namespace vorlix::testing;

constexpr char kProgId[] = "VorlixTest.Faults";
// Two lines of the stand-in OCR's answer, inside the captured region.
constexpr const char* kAnswer = kSampleTitleAnswer;

std::string readFile(const fs::path& path) {
    try {
        return readFileBytes(path);
    } catch (const std::exception&) {
        return "<missing>";
    }
}

// Files left beside the real ones by a write that did not finish.
std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = pathToUtf8(entry.path().filename());
        if (name.ends_with(".tmp") || name.ends_with(".TMP")) found.push_back(name);
    }
    return found;
}

// Whether no message box shows up within the time.
bool noMessageBox(const App& app, int ms = 1500) {
    return !pumpUntil([&] { return app.messageBox().has_value(); }, ms);
}

using FaultsTest = StandInCadTest<kProgId>;

// --- The CAD application ends ---------------------------------------------------------

TEST_F(FaultsTest, CadEndsDuringThePicks) {
    Workspace work(kProgId);
    replaceFileAtomically(work / "source.png", "an image of an earlier capture");
    ScopedEnv exitAt(L"STANDIN_CAD_EXIT_AT", L"GetCorner");
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs()));
    App app;
    ASSERT_TRUE(app.start(work.folder()));

    EXPECT_EQ(app.capture(), "PNG ファイルが見つかりません.") << app.describe();
    EXPECT_TRUE(cad.waitForExit(0)) << "the stand-in CAD should have ended at the second pick";
    EXPECT_FALSE(IsIconic(app.main)) << "the window must come back";
    EXPECT_FALSE(fileExists(work / "source.png"));
    EXPECT_FALSE(IsWindowEnabled(app.item(ids::Button1)));
    EXPECT_TRUE(noMessageBox(app));
    // Still usable: another capture finds no CAD and ends silently with an empty log.
    PostMessageW(app.item(ids::Button2), BM_CLICK, 0, 0);
    EXPECT_TRUE(app.responsive());
    EXPECT_TRUE(pumpUntil([&] { return app.log().empty(); }, 20000)) << app.describe();
    EXPECT_TRUE(app.close());
}

TEST_F(FaultsTest, CadEndsBetweenTheLayerAndTheInsertCommand) {
    Workspace work(kProgId);
    work.setOcrAnswer(kAnswer);
    // The capture sends one ESC with SendCommand; the insertion's command is the second.
    ScopedEnv exitAt(L"STANDIN_CAD_EXIT_AT", L"SendCommand:2");
    const fs::path dumpFile = work / "dump.txt";
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs() + L" --dump \"" + dumpFile.wstring() + L"\""));
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    ASSERT_EQ(app.capture(), "2 データを読み込みました.") << app.describe();

    PostMessageW(app.item(ids::Button1), BM_CLICK, 0, 0);
    const std::optional<MessageBoxInfo> box = app.waitMessageBox();
    ASSERT_TRUE(box) << app.describe();
    EXPECT_TRUE(cad.waitForExit(10000));
    // The error's text ends with the status of the call that failed (the system's message for
    // it comes first where the system has one, as for a server that went away).
    EXPECT_NE(box->text.find(" (0x"), std::string::npos) << box->text;
    // The layer was made and the file written before the CAD went away.
    EXPECT_NE(readFile(dumpFile).find("layer\tVORLIX\t6"), std::string::npos);
    EXPECT_TRUE(readFile(work / "temp.dxf").ends_with("EOF\r\n"));
    dismiss(*box);
    ASSERT_TRUE(pumpUntil([&] { return !app.messageBox(); }));

    // Usable afterwards: rows step, and another insertion finds no CAD and does nothing.
    HWND grid = app.item(ids::StringGrid1), edit = app.item(ids::Edit2);
    PostMessageW(grid, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(pumpUntil([&] { return windowText(edit) == "図面番号 A-123"; }, 20000)) << windowText(edit);
    PostMessageW(app.item(ids::Button1), BM_CLICK, 0, 0);
    EXPECT_TRUE(app.responsive());
    EXPECT_TRUE(noMessageBox(app));
    EXPECT_TRUE(app.close());
}

TEST_F(FaultsTest, CadEndsDuringARowHighlight) {
    Workspace work(kProgId);
    work.setOcrAnswer(kAnswer);
    work.setting(L"Zoom", L"Center", L"1");
    work.setting(L"Draw", L"Arrow", L"1");
    // The capture's highlight of row 1 centres the view once; the next row's is the second.
    ScopedEnv exitAt(L"STANDIN_CAD_EXIT_AT", L"ZoomCenter:2");
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs()));
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    ASSERT_EQ(app.capture(), "2 データを読み込みました.") << app.describe();
    HWND grid = app.item(ids::StringGrid1), edit = app.item(ids::Edit2);
    ASSERT_EQ(windowText(edit), "VORLIX SAMPLE");

    PostMessageW(grid, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(pumpUntil([&] { return windowText(edit) == "図面番号 A-123"; }, 20000)) << windowText(edit);
    EXPECT_TRUE(cad.waitForExit(20000));
    EXPECT_TRUE(app.responsive());
    EXPECT_TRUE(noMessageBox(app)) << app.describe();
    // And with the CAD gone, the next row is still put into the edit field, silently.
    PostMessageW(grid, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(pumpUntil([&] { return windowText(edit) == "VORLIX SAMPLE"; }, 20000)) << windowText(edit);
    EXPECT_TRUE(noMessageBox(app)) << app.describe();
    EXPECT_EQ(lastLine(app.log()), "2 データを読み込みました.");
    EXPECT_TRUE(app.close());
}

// --- The OCR program misbehaves -------------------------------------------------------

TEST_F(FaultsTest, OcrProgramThatLeavesNoResult) {
    for (const wchar_t* mode : {L"crash", L"no-output"}) {
        SCOPED_TRACE(utf8(mode));
        Workspace work(kProgId);
        replaceFileAtomically(work / "result.txt", "1: STALE, (1,1),(9,1),(9,9),(1,9)\n");
        ScopedEnv how(L"STANDIN_OCR_MODE", mode);
        StandInProcess cad;
        ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs()));
        App app;
        ASSERT_TRUE(app.start(work.folder()));
        EXPECT_EQ(app.capture(), "OCR 結果ファイル(result.txt) が見つかりません.") << app.describe();
        EXPECT_EQ(app.log().find("起動に失敗"), std::string::npos) << app.describe();
        EXPECT_FALSE(IsWindowEnabled(app.item(ids::Button1)));
        EXPECT_TRUE(gridRows(app.item(ids::StringGrid1)).empty());
        EXPECT_TRUE(noMessageBox(app));
        EXPECT_TRUE(app.close());
    }
}

// The processes of the stand-in OCR program that never ends, once it has started its child.
struct HangingOcr {
    win::ScopedHandle parent, child;
    bool gone(int ms) const {
        const HANDLE both[] = {parent.get(), child.get()};
        return WaitForMultipleObjects(2, both, TRUE, DWORD(ms)) == WAIT_OBJECT_0;
    }
};
std::optional<HangingOcr> waitForHangingOcr(const App& app, const fs::path& pidFile) {
    if (!pumpUntil([&] { return fileExists(pidFile) || !app.running(); }, 60000)) return std::nullopt;
    DWORD parent = 0, child = 0;
    if (std::sscanf(readFile(pidFile).c_str(), "%lu %lu", &parent, &child) != 2 || child == 0) return std::nullopt;
    HangingOcr ocr;
    ocr.parent.reset(OpenProcess(SYNCHRONIZE, FALSE, parent));
    ocr.child.reset(OpenProcess(SYNCHRONIZE, FALSE, child));
    if (!ocr.parent.valid() || !ocr.child.valid()) return std::nullopt;
    return ocr;
}

// Presses a button of the question box.
void answer(const MessageBoxInfo& box, int button) { PostMessageW(GetDlgItem(box.hwnd, button), BM_CLICK, 0, 0); }

// An OCR program that never ends, and has started a program of its own: ESC or a close asks
// whether to end it; a no lets the wait go on, a yes ends both programs and the capture, and
// the close then follows.
TEST_F(FaultsTest, OcrProgramThatNeverEndsIsEndedOnRequest) {
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close" : "ESC");
        Workspace work(kProgId);
        ScopedEnv how(L"STANDIN_OCR_MODE", L"hang");
        StandInProcess cad;
        ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs()));
        App app;
        ASSERT_TRUE(app.start(work.folder()));
        SendMessageW(app.item(ids::Edit1), WM_SETTEXT, 0, LPARAM(L"15"));
        PostMessageW(app.item(ids::Button2), BM_CLICK, 0, 0);
        std::optional<HangingOcr> ocr = waitForHangingOcr(app, work / "standin-ocr-pids.txt");
        ASSERT_TRUE(ocr) << app.describe();
        const auto ask = [&] {
            if (byClose)
                PostMessageW(app.main, WM_CLOSE, 0, 0);
            else
                PostMessageW(app.item(ids::StringGrid1), WM_KEYDOWN, VK_ESCAPE, 0);
            return app.waitMessageBox(30000);
        };

        std::optional<MessageBoxInfo> box = ask();
        ASSERT_TRUE(box) << app.describe();
        EXPECT_EQ(box->text, "OCR を中止しますか?");
        answer(*box, IDNO);
        ASSERT_TRUE(pumpUntil([&] { return !app.messageBox(); }));
        EXPECT_FALSE(ocr->gone(1000)) << "a no must leave the OCR program running";
        EXPECT_TRUE(app.running());
        EXPECT_TRUE(app.responsive());

        box = ask();
        ASSERT_TRUE(box) << app.describe();
        answer(*box, IDYES);
        EXPECT_TRUE(ocr->gone(20000)) << "the OCR program and its child must end";
        if (byClose) {
            EXPECT_TRUE(app.waitForExit(30000));
            EXPECT_EQ(app.exitCode(), 0u);
            // Closed as at any exit: the settings are written.
            wchar_t step[64] = {};
            GetPrivateProfileStringW(L"Deg", L"Step", L"", step, 64, (work / "VORLIX.ini").wstring().c_str());
            EXPECT_STREQ(step, L"15");
        } else {
            EXPECT_TRUE(pumpUntil([&] { return lastLine(app.log()) == "OCR を中止しました."; }, 20000))
                << app.describe();
            EXPECT_FALSE(fileExists(work / "result.txt"));
            EXPECT_FALSE(IsWindowEnabled(app.item(ids::Button1)));
            EXPECT_TRUE(app.close());
        }
    }
}

// A failing OCR program's exit code and its own account of the failure reach the log.
TEST_F(FaultsTest, OcrProgramThatFailsShowsItsCodeAndReason) {
    Workspace work(kProgId);
    replaceFileAtomically(work / "result.txt", "1: STALE, (1,1),(9,1),(9,9),(1,9)\n");
    ScopedEnv how(L"STANDIN_OCR_MODE", L"fail:3");
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs()));
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    EXPECT_EQ(app.capture(), "OCR 結果ファイル(result.txt) が見つかりません.") << app.describe();
    EXPECT_NE(app.log().find("OCR を起動中 ...\r\nOCR プログラムが終了コード 3 で終了しました. 言語データ jpn "
                             "が見つかりません.\r\nOCR 結果ファイル(result.txt)"),
              std::string::npos)
        << app.describe();
    EXPECT_FALSE(IsWindowEnabled(app.item(ids::Button1)));
    EXPECT_TRUE(noMessageBox(app));
    EXPECT_TRUE(app.close());
}

// A second corner far outside the view: source.png holds the part inside the view.
TEST_F(FaultsTest, CornerFarOutsideTheViewGivesAClippedImage) {
    Workspace work(kProgId);
    work.setOcrAnswer(kAnswer);
    StandInProcess cad;
    // 0.25 units a pixel around (100, 70) in 800 x 600: the first corner is pixel (20, 80).
    ASSERT_TRUE(cad.start(kProgId, L"--drawing \"" + cadTestData("sample.dxf").wstring() +
                                       L"\" --size 800,600 --view 100,70,150 --picks \"5,125;99999,-99999;\""));
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    EXPECT_EQ(app.capture(), "2 データを読み込みました.") << app.describe();
    EXPECT_NE(app.log().find(kClippedMessage), std::string::npos) << app.describe();
    const Image source = loadPng(work / "source.png");
    EXPECT_EQ(source.width(), 800 - 20);
    EXPECT_EQ(source.height(), 600 - 80);
    EXPECT_TRUE(app.close());
}

// The end of the session: the system asks, then tells the program, and may end it at any
// moment after that. The settings must be on disk by then.
TEST_F(FaultsTest, SessionEndWritesTheSettings) {
    Workspace work(kProgId);
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    SendMessageW(app.item(ids::Edit1), WM_SETTEXT, 0, LPARAM(L"22.5"));
    SendMessageW(app.item(ids::Edit3), WM_SETTEXT, 0, LPARAM(L"0.25"));
    DWORD_PTR may = 0;
    ASSERT_TRUE(SendMessageTimeoutW(app.main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &may));
    EXPECT_EQ(may, DWORD_PTR(TRUE));
    ASSERT_TRUE(SendMessageTimeoutW(app.main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &may));
    TerminateProcess(app.process(), 1);
    app.waitForExit(10000);
    const std::wstring ini = (work / "VORLIX.ini").wstring();
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Deg", L"Step", L"", value, 64, ini.c_str());
    EXPECT_STREQ(value, L"22.5");
    GetPrivateProfileStringW(L"XY", L"Step", L"", value, 64, ini.c_str());
    EXPECT_STREQ(value, L"0.25");
    GetPrivateProfileStringW(L"TargetCAD", L"Name", L"", value, 64, ini.c_str());
    EXPECT_STREQ(value, L"Faults");
}

// The message loop ends by a WM_QUIT that no close of the window preceded: the window is
// destroyed on the way out, and FormDestroy writes the settings as at any exit.
TEST_F(FaultsTest, QuitWithoutACloseWritesTheSettings) {
    Workspace work(kProgId);
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    SendMessageW(app.item(ids::Edit1), WM_SETTEXT, 0, LPARAM(L"7.5"));
    ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(app.main, nullptr), WM_QUIT, 0, 0));
    ASSERT_TRUE(app.waitForExit(30000));
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Deg", L"Step", L"", value, 64, (work / "VORLIX.ini").wstring().c_str());
    EXPECT_STREQ(value, L"7.5");
}

TEST_F(FaultsTest, OcrResultThatIsNotUtf8) {
    Workspace work(kProgId);
    ScopedEnv how(L"STANDIN_OCR_MODE", L"invalid-utf8");
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs()));
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    ASSERT_EQ(app.capture(), "5 データを読み込みました.") << app.describe();
    EXPECT_TRUE(noMessageBox(app));

    // Windows' own UTF-8 decoder judges the texts: every line's text as it decodes it. How
    // many replacement characters stand for one bad sequence is a decoder's choice (Wine's
    // gives fewer than the Unicode recommendation), so runs of them count as one.
    auto collapsed = [](std::string s) {
        const std::string r = "\xEF\xBF\xBD";
        for (size_t at; (at = s.find(r + r)) != std::string::npos;) s.erase(at, r.size());
        return s;
    };
    const std::string bytes = readFileBytes(work / "result.txt");
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), wide.data(), n);
    std::vector<std::string> expected;
    for (const std::string& line : splitLines(utf8(wide))) {
        const size_t colon = line.find(':'), box = line.find(", (");
        expected.push_back(box == std::string::npos ? "" : line.substr(colon + 2, box - colon - 2));
    }
    const auto rows = gridRows(app.item(ids::StringGrid1));
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(rows[i].size(), 1u);
        EXPECT_EQ(collapsed(rows[i][1]), collapsed(expected[i]));
    }
    EXPECT_EQ(rows[3][1].substr(0, 3), "あ");
    EXPECT_TRUE(app.close());
}

// The program's commit charge, now and at its peak (PrivateUsage is 0 under Wine; the
// pagefile figures are the same commit there).
struct Memory {
    size_t now = 0, peak = 0;
};
Memory memoryOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX m{};
    m.cb = sizeof m;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m)) return {};
    return {std::max<size_t>(m.PrivateUsage, m.PagefileUsage), m.PeakPagefileUsage};
}

TEST_F(FaultsTest, OcrResultFarTooLarge) {
    struct Case {
        const wchar_t* mode;
        const char* done;
        size_t memoryLimit;
    };
    // 20 MB on one line is refused; 100,000 lines are read, and of a million blank lines the
    // first 100,000. All in bounded time (the limits are generous, for a loaded machine) and
    // bounded memory.
    const Case cases[] = {{L"huge-line:20000000", "OCR 結果ファイル(result.txt) の行が長すぎます.", size_t(1) << 30},
                          {L"many-lines:100000", "100000 データを読み込みました.", size_t(1) << 30},
                          {L"blank-lines:1000000", "100000 データを読み込みました.", size_t(100) << 20}};
    constexpr int kLimitMs = 120000;
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.mode));
        Workspace work(kProgId);
        ScopedEnv how(L"STANDIN_OCR_MODE", c.mode);
        StandInProcess cad;
        ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs()));
        App app;
        ASSERT_TRUE(app.start(work.folder()));
        const auto start = std::chrono::steady_clock::now();
        const std::string last = app.capture(kLimitMs);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const Memory memory = memoryOf(app.process());
        std::printf("%s: %s in %lld ms, commit %zu MB, peak %zu MB\n", utf8(c.mode).c_str(), last.c_str(),
                    (long long)ms, memory.now >> 20, memory.peak >> 20);
        EXPECT_EQ(last, c.done) << app.describe();
        EXPECT_LT(memory.peak, c.memoryLimit);
        if (std::wstring(c.mode).starts_with(L"blank")) {
            EXPECT_NE(app.log().find("の行数が上限を超えています. 先頭の 100000 行だけを読み込みます."),
                      std::string::npos)
                << app.describe();
        }
        EXPECT_TRUE(noMessageBox(app)) << app.describe();
        // The window still answers and steps through the rows.
        EXPECT_TRUE(app.responsive(30000));
        HWND edit = app.item(ids::Edit2);
        const std::string first = windowText(edit);
        PostMessageW(app.item(ids::StringGrid1), WM_KEYDOWN, VK_RETURN, 0);
        if (std::wstring(c.mode).starts_with(L"many")) {
            EXPECT_TRUE(pumpUntil([&] { return windowText(edit) == "L2"; }, kLimitMs)) << windowText(edit);
        }
        EXPECT_TRUE(app.responsive(30000));
        EXPECT_TRUE(app.close(kLimitMs));
    }
}

// --- Garbage in the files a user may edit ---------------------------------------------

TEST_F(FaultsTest, GarbageSettingsAndListFile) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += char((i * 131 + 7) % 256);
    const std::string readable = "\r\n[TargetCAD]\r\nName=Readable\r\nProgID=VorlixTest.Readable\r\n";
    const Case cases[] = {
        {"binary bytes", binary},
        {"binary with readable lines", binary + readable + binary},
        {"a lone UTF-16 mark", "\xFF\xFE"},
        {"a lone big-endian UTF-16 mark", "\xFE\xFF"},
        {"a lone UTF-8 mark", "\xEF\xBB\xBF"},
        {"UTF-16 of an odd byte count",
         std::string("\xFF\xFE[\0T\0a\0r\0g\0e\0t\0C\0A\0D\0]\0\r\0\n\0N\0a\0m\0e\0=\0X", 31)},
        {"NUL bytes", std::string(1000, '\0')},
        {"one long line", std::string(1 << 20, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace work(kProgId);
        replaceFileAtomically(work / "VORLIX.ini", c.bytes);
        replaceFileAtomically(work / "TargetCAD_APIVersion.txt", c.bytes);
        // Windows' profile API judges what can be read of the settings.
        wchar_t name[256];
        GetPrivateProfileStringW(L"TargetCAD", L"Name", L"BricsCAD", name, 256,
                                 (work / "VORLIX.ini").wstring().c_str());
        App app;
        ASSERT_TRUE(app.start(work.folder()));
        EXPECT_EQ(windowText(app.main), "VORLIX 0.97e 2025.11.15 [ " + utf8(name) + " ]");
        EXPECT_TRUE(noMessageBox(app, 300));

        PostMessageW(app.item(ids::Button4), BM_CLICK, 0, 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (dialog = topWindow(app.pid(), ids::kTargetCadFormClass)) != nullptr; }))
            << app.describe();
        EXPECT_TRUE(app.responsive());
        PostMessageW(control(dialog, ids::TargetButton2), BM_CLICK, 0, 0);
        ASSERT_TRUE(pumpUntil([&] { return topWindow(app.pid(), ids::kTargetCadFormClass) == nullptr; }));
        EXPECT_TRUE(app.close());
    }
}

// --- A program folder that is full or read-only ---------------------------------------

std::optional<fs::path> mountedFolder(const wchar_t* variable) {
    wchar_t buf[1024];
    const DWORD n = GetEnvironmentVariableW(variable, buf, 1024);
    if (n == 0 || n >= 1024) return std::nullopt;
    return fs::path(windowsPath(utf8(std::wstring(buf, n)).c_str()));
}

// The earlier versions of every file the program writes, to be found unchanged.
const std::vector<std::pair<std::string, std::string>>& earlierFiles() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"VORLIX.tsv", "earlier snapshot\r\n"},
        {"temp.dxf", "earlier dxf\r\n"},
        {"resultBK.png", "earlier erased image"},
        {"TargetCAD_APIVersion.txt", "Earlier\tEarlier.Application\r\n"},
    };
    return files;
}

// Takes a message box that must appear, checks that it names the file, and closes it.
void expectWriteError(const App& app, const fs::path& file) {
    const std::optional<MessageBoxInfo> box = app.waitMessageBox();
    ASSERT_TRUE(box) << "no message for " << pathToUtf8(file) << "\n" << app.describe();
    EXPECT_NE(box->text.find(pathToUtf8(file.filename())), std::string::npos) << box->text;
    EXPECT_NE(box->text.find("書き込めません"), std::string::npos) << box->text;
    dismiss(*box);
    pumpUntil([&] { return !app.messageBox(); });
}

// Picks the image menu's black fill entry with the keyboard (the menu runs a modal loop).
void chooseBlackFill(const App& app) {
    PostMessageW(app.item(ids::Button8), BM_CLICK, 0, 0);
    HWND menu = nullptr;
    if (!pumpUntil([&] { return (menu = topWindow(app.pid(), L"#32768")) != nullptr; })) return;
    for (int i = 0; i < 3; ++i) {
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYUP, VK_DOWN, 0xC0000000);
    }
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
}

// Adds a line to the target list in the dialog; closes the dialog afterwards.
void addTargetLine(const App& app, const fs::path& listFile) {
    PostMessageW(app.item(ids::Button4), BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (dialog = topWindow(app.pid(), ids::kTargetCadFormClass)) != nullptr; }));
    SendMessageW(control(dialog, ids::TargetEdit1), WM_SETTEXT, 0, LPARAM(L"Added"));
    SendMessageW(control(dialog, ids::TargetEdit2), WM_SETTEXT, 0, LPARAM(L"Added.Application"));
    PostMessageW(control(dialog, ids::SpeedButton1), BM_CLICK, 0, 0);
    expectWriteError(app, listFile);
    PostMessageW(control(dialog, ids::TargetButton2), BM_CLICK, 0, 0);
    pumpUntil([&] { return topWindow(app.pid(), ids::kTargetCadFormClass) == nullptr; });
}

// Every write of a session that cannot land: the insertion's file, an erased image, the
// target list and the settings at exit. Each says so; the earlier file stays as it was.
void failEveryLaterWrite(App& app, const fs::path& folder) {
    std::vector<std::string> before;
    for (const auto& [name, bytes] : earlierFiles()) before.push_back(readFile(folder / name));
    const std::string earlierIni = readFile(folder / "VORLIX.ini");
    PostMessageW(app.item(ids::Button1), BM_CLICK, 0, 0);
    expectWriteError(app, folder / "temp.dxf");
    chooseBlackFill(app);
    expectWriteError(app, folder / "resultBK.png");
    addTargetLine(app, folder / "TargetCAD_APIVersion.txt");
    PostMessageW(app.main, WM_CLOSE, 0, 0);
    expectWriteError(app, folder / "VORLIX.ini");
    EXPECT_TRUE(pumpUntil([&] { return !app.running(); }));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(readFile(folder / earlierFiles()[i].first), before[i]) << earlierFiles()[i].first;
    EXPECT_EQ(readFile(folder / "VORLIX.ini"), earlierIni);
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
}

// Fills the disk of a folder with one file, as far as it lets itself be filled.
void fillDisk(const fs::path& file) {
    win::ScopedHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(h.valid());
    std::string block(1 << 20, '\0');
    for (DWORD size = DWORD(block.size()); size > 0;) {
        DWORD written = 0;
        if (!WriteFile(h.get(), block.data(), size, &written, nullptr) || written < size) size /= 2;
    }
}

TEST_F(FaultsTest, FullProgramFolder) {
    const std::optional<fs::path> full = mountedFolder(L"VORLIX_FAULTS_FULL_DIR");
    if (!full) GTEST_SKIP() << "no small disk mounted (run through faults_mounts.sh)";
    Workspace work(kProgId, *full / "program folder");
    for (const auto& [name, bytes] : earlierFiles()) replaceFileAtomically(work / name, bytes);
    work.setOcrAnswer(kAnswer);
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs(3)));
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    const fs::path filler = work / "filler.bin";

    // source.png: the disk is full before the capture.
    fillDisk(filler);
    EXPECT_EQ(app.capture(), "PNG ファイルが見つかりません.") << app.describe();
    EXPECT_NE(app.log().find("source.png に書き込めません"), std::string::npos) << app.describe();
    EXPECT_FALSE(fileExists(work / "source.png"));
    EXPECT_EQ(leftovers(work.folder()), std::vector<std::string>{});
    fs::remove(filler);

    // VORLIX.tsv: the OCR program fills the disk after writing its result.
    replaceFileAtomically(work / "standin-ocr-mode.txt", "fill-disk");
    PostMessageW(app.item(ids::Button2), BM_CLICK, 0, 0);
    expectWriteError(app, work / "VORLIX.tsv");
    EXPECT_EQ(readFile(work / "VORLIX.tsv"), "earlier snapshot\r\n");
    EXPECT_FALSE(IsWindowEnabled(app.item(ids::Button1)));
    fs::remove(work / "standin-ocr-filler.bin");
    fs::remove(work / "standin-ocr-mode.txt");

    // A capture that lands, then the disk is full for everything after it.
    ASSERT_EQ(app.capture(), "2 データを読み込みました.") << app.describe();
    fillDisk(filler);
    failEveryLaterWrite(app, work.folder());
    fs::remove(filler);
    cad.stop();
}

TEST_F(FaultsTest, ReadOnlyProgramFolder) {
    const std::optional<fs::path> rw = mountedFolder(L"VORLIX_FAULTS_RW_DIR");
    const std::optional<fs::path> ro = mountedFolder(L"VORLIX_FAULTS_RO_DIR");
    if (!rw || !ro) GTEST_SKIP() << "no read-only mount (run through faults_mounts.sh)";
    // Prepared through the writable path; the program runs from the read-only one.
    Workspace prepared(kProgId, *rw);
    for (const auto& [name, bytes] : earlierFiles()) replaceFileAtomically(prepared / name, bytes);
    const std::string earlierIni = readFile(prepared / "VORLIX.ini");
    // What an earlier capture left: the image and the OCR result.
    savePng(Image(200, 120, Rgb{250, 250, 250}), prepared / "source.png");
    replaceFileAtomically(prepared / "result.txt", kAnswer);
    const std::string earlierPng = readFile(prepared / "source.png");
    prepared.setOcrAnswer("1: FRESH, (20,40),(300,40),(300,80),(20,80)\n");
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs(2)));
    App app;
    ASSERT_TRUE(app.start(*ro));

    // The capture cannot replace the earlier image: it says so and reads nothing stale.
    EXPECT_NE(app.capture().find("source.png に書き込めません"), std::string::npos) << app.describe();
    EXPECT_EQ(app.log().find("データを読み込みました."), std::string::npos) << app.describe();
    EXPECT_EQ(readFile(*ro / "source.png"), earlierPng);
    EXPECT_TRUE(gridRows(app.item(ids::StringGrid1)).empty());
    EXPECT_FALSE(IsWindowEnabled(app.item(ids::Button1)));
    EXPECT_TRUE(noMessageBox(app));

    // The erased image, the target list and the settings at exit.
    chooseBlackFill(app);
    expectWriteError(app, *ro / "resultBK.png");
    addTargetLine(app, *ro / "TargetCAD_APIVersion.txt");
    PostMessageW(app.main, WM_CLOSE, 0, 0);
    expectWriteError(app, *ro / "VORLIX.ini");
    EXPECT_TRUE(pumpUntil([&] { return !app.running(); }));
    EXPECT_EQ(readFile(*ro / "VORLIX.ini"), earlierIni);
    for (const auto& [name, bytes] : earlierFiles()) EXPECT_EQ(readFile(*ro / name), bytes) << name;
    EXPECT_EQ(leftovers(*ro), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorlix
