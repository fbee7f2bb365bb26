// The whole flow through the real programs, as a user would run it: VORLIX.exe in a
// scratch folder beside the stand-in OCR program, the stand-in CAD with scripted picks
// around some of the sample drawing's texts, the capture, a row's preview and the
// insertion back into the drawing. Screenshots of the screen at each step go to
// screenshots/ at the top of the build tree.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window_control_ids.h"
#include "base/image.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "capture/ocr_runner.h"
#include "capture/result_table.h"
#include "screen_win.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

using testing::control;
using testing::gridRows;
using testing::lastLine;
using testing::pumpUntil;
using testing::split;
using testing::utf8;
using testing::wideText;
using testing::windowText;

constexpr char kProgId[] = "VorlixTest.EndToEnd";
constexpr wchar_t kTargetName[] = L"検証用 ＣＡＤ";
constexpr int kWaitMs = 60000;

// The visible top-level windows of a process: the main window by its class, and for
// failure messages whatever else it shows (a message box says why a step stopped).
std::vector<HWND> processWindows(DWORD pid) {
    struct State {
        DWORD pid;
        std::vector<HWND> found;
    } s{pid, {}};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* state = reinterpret_cast<State*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == state->pid && IsWindowVisible(h)) state->found.push_back(h);
            return TRUE;
        },
        LPARAM(&s));
    return s.found;
}

std::string className(HWND h) {
    wchar_t name[128];
    const int n = GetClassNameW(h, name, 128);
    return utf8(std::wstring(name, size_t(std::max(0, n))));
}

std::string readFile(const fs::path& path) {
    try {
        return readFileBytes(path);
    } catch (const std::exception&) {
        return {};
    }
}

double number(const std::string& s) { return std::strtod(std::string(trimBlanks(s)).c_str(), nullptr); }

// The stand-in CAD under the test's ProgID.
class StandIn : public testing::StandInProcess {
public:
    static bool registerProgId() { return StandInProcess::registerProgId(kProgId); }
    bool start(const std::wstring& args) { return StandInProcess::start(kProgId, args); }
};

// Lets the other process paint (it paints when its queue runs empty), then saves the screen.
Image screenshot(HWND anyWindowOfTheApp, const char* name) {
    SendMessageW(anyWindowOfTheApp, WM_NULL, 0, 0);
    pumpUntil([] { return false; }, 500);
    Image img = testing::screenImage();
    const fs::path folder = programFolder() / "screenshots";
    std::error_code ec;
    fs::create_directories(folder, ec);
    try {
        savePng(img, folder / name);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "screenshot " << name << ": " << e.what();
    }
    return img;
}

// The pixels of a window's screen rectangle in a screen copy.
Image crop(const Image& screen, HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    Image out(r.right - r.left, r.bottom - r.top);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (screen.contains(r.left + x, r.top + y)) out.setPixel(x, y, screen.pixel(r.left + x, r.top + y));
    return out;
}

size_t countColour(const Image& img, Rgb c) {
    size_t n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}

// One text of the sample drawing as the grid should show it: the middle-left point of its
// box in drawing units, and its height in the drawing. The reading takes 0.8 of a box's
// height as the text height, and the stand-in OCR's box is exactly as high as the text.
struct Expected {
    const char* text;
    double x, y, height;
};
constexpr double kHeightOfBox = 0.8;
// The stand-in OCR places the boxes from the drawing's texts; the reading goes back through
// whole pixels of 0.25 units.
constexpr double kTolerance = 0.5;
const Expected kExpected[] = {
    {"VORLIX SAMPLE", 10, 115, 10},  // base line at 110, height 10
    {"図面番号 A-123", 10, 85, 8},   // middle-left at (10, 85)
    {"寸法 1500", 120, 63, 6},       // base line at 60, height 6
    {"幅係数0.8", 110, 85, 6},       // middle-left at (110, 85)
};

using Row = std::vector<std::string>;

// The grid's rows after the header, read from its window text.

struct DumpText {
    std::string layer, colour, style, text;
    double x, y, height, angle, widthFactor;
    int halign, valign;
};

std::vector<DumpText> dumpTexts(const std::string& dump, const std::string& layer) {
    std::vector<DumpText> out;
    for (const std::string& line : split(dump, '\n')) {
        const std::vector<std::string> f = split(line, '\t');
        if (f[0] != "text" || f.size() < 12 || f[1] != layer) continue;
        out.push_back({f[1], f[2], f[10], f[11], number(f[3]), number(f[4]), number(f[5]), number(f[6]), number(f[7]),
                       std::atoi(f[8].c_str()), std::atoi(f[9].c_str())});
    }
    return out;
}

// VORLIX.exe in its folder; closed as a user would close it, forced only when that fails.
class Vorlix : public testing::VorlixProcess {
public:
    // What the program shows besides its main window, and its log: for failure messages.
    std::string describe() const {
        std::string s = "log:\n" + log() + "\nwindows:";
        for (HWND h : processWindows(pid()))
            if (h != main) {
                s += "\n  " + className(h) + " \"" + windowText(h) + "\"";
                for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) s += " [" + windowText(c) + "]";
            }
        return s;
    }
};

std::string iniValue(const fs::path& ini, const wchar_t* section, const wchar_t* key) {
    wchar_t buf[512];
    GetPrivateProfileStringW(section, key, L"<missing>", buf, 512, ini.wstring().c_str());
    return utf8(buf);
}

TEST(EndToEndTest, CaptureRecognizeSelectAndInsert) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    ASSERT_TRUE(StandIn::registerProgId());

    // A blank in the folder name: the image path reaches the OCR program as two words.
    testing::TempDir temp;
    const fs::path folder = temp.path() / "e2e work folder";
    fs::create_directories(folder);
    fs::copy_file(programFolder() / "VORLIX.exe", folder / "VORLIX.exe");
    fs::copy_file(programFolder() / kOcrProgram, folder / kOcrProgram);
    for (const char* name : kOcrEngineFiles)
        if (!fileExists(folder / name)) replaceFileAtomically(folder / name, "");
    const fs::path ini = folder / "VORLIX.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"TargetCAD", L"ProgID", wideText(kProgId).c_str(), ini.wstring().c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"TargetCAD", L"Name", kTargetName, ini.wstring().c_str()));

    const fs::path dumpFile = temp.path() / "standin dump.txt";
    StandIn cad;
    // The picks frame the four texts above y = 50; "回転文字" and "CENTER" lie outside.
    ASSERT_TRUE(cad.start(testing::sampleDrawingArgs() + L" --dump \"" + dumpFile.wstring() + L"\""));

    Vorlix app;
    // The stand-in OCR asks the CAD under this ProgID; VORLIX passes its environment on.
    ASSERT_TRUE(app.start(folder, {{L"STANDIN_CAD_PROGID", wideText(kProgId)}}));
    EXPECT_EQ(windowText(app.main), "VORLIX 0.97e 2025.11.15 [ " + utf8(kTargetName) + " ]");
    HWND grid = app.item(ids::StringGrid1), insert = app.item(ids::Button1), edit = app.item(ids::Edit2);
    HWND preview = app.item(ids::Image1);
    ASSERT_TRUE(grid && insert && edit && preview);
    EXPECT_FALSE(IsWindowEnabled(insert));
    screenshot(app.main, "e2e_0_started.png");

    // The capture minimises the window and runs the OCR program while it pumps messages:
    // post the click and wait for its end in the log.
    PostMessageW(app.item(ids::Button2), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return lastLine(app.log()).ends_with("データを読み込みました."); })) << app.describe();
    ASSERT_TRUE(pumpUntil([&] { return !IsIconic(app.main) && IsWindowEnabled(insert); })) << app.describe();
    EXPECT_EQ(lastLine(app.log()), std::to_string(std::size(kExpected)) + " データを読み込みました.");
    EXPECT_TRUE(fileExists(folder / kSourceImage));
    EXPECT_TRUE(fileExists(folder / "VORLIX.tsv"));
    EXPECT_TRUE(fileExists(folder / kResultFile));

    const std::vector<Row> rows = gridRows(grid);
    ASSERT_EQ(rows.size(), std::size(kExpected)) << windowText(grid);
    std::map<std::string, Row> byText;
    for (const Row& r : rows) {
        ASSERT_EQ(r.size(), size_t(kResultColumns)) << windowText(grid);
        byText[r[kColText]] = r;
    }
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.text);
        auto it = byText.find(e.text);
        ASSERT_NE(it, byText.end()) << windowText(grid);
        const Row& r = it->second;
        EXPECT_NEAR(number(r[kColX]), e.x, kTolerance);
        EXPECT_NEAR(number(r[kColY]), e.y, kTolerance);
        EXPECT_NEAR(number(r[kColHeight]), kHeightOfBox * e.height, kTolerance);
        EXPECT_NEAR(number(r[kColAngle]), 0, 0.01);
    }
    // The first row is selected after the reading: its text is in the edit field.
    EXPECT_EQ(windowText(edit), rows[0][kColText]);
    const Image afterCapture = screenshot(app.main, "e2e_1_captured.png");
    const Image firstPreview = crop(afterCapture, preview);

    // The second row: its text in the edit field and its box in the preview. Posted, since
    // the click calls the CAD.
    PostMessageW(grid, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(pumpUntil([&] { return windowText(edit) == rows[1][kColText]; })) << app.describe();
    const Image afterSelect = screenshot(app.main, "e2e_2_row_selected.png");
    const Image secondPreview = crop(afterSelect, preview);
    EXPECT_GT(countColour(secondPreview, {0, 255, 0}), 20u) << "no frame in the preview";
    EXPECT_NE(firstPreview, secondPreview) << "the preview did not change with the row";

    // The insertion: the layer, then every row as a middle-left TEXT at its X and Y.
    PostMessageW(insert, BM_CLICK, 0, 0);
    std::string dump;
    ASSERT_TRUE(pumpUntil([&] {
        dump = cad.dump();
        return dumpTexts(dump, "VORLIX").size() >= std::size(kExpected);
    })) << dump
        << app.describe();
    EXPECT_NE(dump.find("layer\tVORLIX\t6\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("message\t"), std::string::npos) << dump;
    EXPECT_NE(dump.find("command\t-INSERT \"*"), std::string::npos) << dump;
    const std::vector<DumpText> inserted = dumpTexts(dump, "VORLIX");
    EXPECT_EQ(inserted.size(), std::size(kExpected)) << dump;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.text);
        auto it = std::find_if(inserted.begin(), inserted.end(), [&](const DumpText& t) { return t.text == e.text; });
        ASSERT_NE(it, inserted.end()) << dump;
        const Row& r = byText[e.text];
        EXPECT_EQ(it->colour, "6");
        EXPECT_NEAR(it->x, number(r[kColX]), 1e-3);
        EXPECT_NEAR(it->y, number(r[kColY]), 1e-3);
        EXPECT_NEAR(it->height, number(r[kColHeight]), 1e-3);
        EXPECT_NEAR(it->x, e.x, kTolerance);
        EXPECT_NEAR(it->y, e.y, kTolerance);
        EXPECT_NEAR(it->angle, 0, 0.01);
        EXPECT_EQ(it->halign, 0);
        EXPECT_EQ(it->valign, 2);
    }
    // The drawing's own texts are still there, unchanged in number.
    EXPECT_EQ(dumpTexts(dump, "TEXT").size() + dumpTexts(dump, "NOTES").size(), 6u) << dump;
    screenshot(app.main, "e2e_3_inserted.png");

    // Closing writes the settings back, the target among them.
    ASSERT_TRUE(DeleteFileW(ini.wstring().c_str()));
    PostMessageW(app.main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.waitForExit(kWaitMs)) << app.describe();
    EXPECT_EQ(app.exitCode(), 0u);
    ASSERT_TRUE(fileExists(ini));
    EXPECT_EQ(iniValue(ini, L"TargetCAD", L"ProgID"), kProgId);
    EXPECT_EQ(iniValue(ini, L"TargetCAD", L"Name"), utf8(kTargetName));
    EXPECT_NE(iniValue(ini, L"Form", L"Width"), "<missing>");

    // The stand-in's last dump file holds the same inserted texts.
    cad.stop();
    ASSERT_FALSE(cad.running());
    const std::string last = readFile(dumpFile);
    EXPECT_EQ(dumpTexts(last, "VORLIX").size(), std::size(kExpected)) << last;
    EXPECT_NE(last.find("layer\tVORLIX\t6\n"), std::string::npos) << last;
}

}  // namespace
}  // namespace vorlix
