// The capture road under Windows, from the click on the capture button to the filled table,
// stage by stage: the stand-in CAD in its own process with scripted picks of a 1920 x 1080
// region, the main window's handler over headless components with the real desktop,
// running object table and process runner, and the stand-in OCR program answering at once
// from its answer file. Prints "stage<TAB>milliseconds" lines, medians of several runs.
//   capture_road_win.exe DRAWING.dxf [RUNS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "base/desktop_win.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "capture/process_win.h"
#include "capture_setup_win.h"
#include "headless.h"
#include "main_form_components.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

using namespace ui::headless;
using Clock = std::chrono::steady_clock;

constexpr char kProgId[] = "VorlixBench.CaptureRoad";
// 1 drawing unit a pixel around (0, 0); the picks span 1920 x 1080 pixels of the view.
constexpr wchar_t kView[] = L"--size 1940,1100 --view 0,0,1100 --picks \"-960,540;960,-540\"";

// The moments the road passes, in order.
struct Marks {
    std::map<std::string, Clock::time_point> at;
    void mark(const std::string& name) {
        if (!at.count(name)) at[name] = Clock::now();
    }
    double ms(const std::string& from, const std::string& to) const {
        return std::chrono::duration<double, std::milli>(at.at(to) - at.at(from)).count();
    }
};

// The real desktop, with the moments of the screen copy, the window's restore and the
// fixed pause after the OCR program (a real one, as in the program) marked.
class TimedDesktop final : public win::SystemDesktop {
public:
    TimedDesktop(HWND main, Marks& marks) : SystemDesktop(main), marks_(marks) {}
    void restoreMainWindow() override {
        marks_.mark("restore");
        SystemDesktop::restoreMainWindow();
        marks_.mark("restored");
    }
    Image copyWindowPixels(int64_t hwnd, const PixelRect& area) override {
        marks_.mark("copy");
        Image image = SystemDesktop::copyWindowPixels(hwnd, area);
        marks_.mark("copied");
        return image;
    }
    void sleepMs(unsigned ms) override {
        // Bringing the CAD to the front pauses too, before the picks.
        const bool afterOcr = marks_.at.count("ocr done") > 0;
        if (afterOcr) marks_.mark("pause");
        SystemDesktop::sleepMs(ms);
        if (afterOcr) marks_.mark("paused");
    }

private:
    Marks& marks_;
};

class TimedRunner final : public ProcessRunner {
public:
    explicit TimedRunner(Marks& marks) : marks_(marks) {}
    bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode, ProcessEnd& end,
                     const ProcessWait& wait) override {
        marks_.mark("ocr");
        const bool ok = inner_.execAndWait(program, arguments, errorCode, end, wait);
        marks_.mark("ocr done");
        return ok;
    }

private:
    SystemProcessRunner inner_;
    Marks& marks_;
};

class TimedGrid final : public HeadlessGrid {
public:
    explicit TimedGrid(Marks& marks) : marks_(marks) {}
    void beginUpdate() override {
        marks_.mark("fill");
        HeadlessGrid::beginUpdate();
    }
    void endUpdate() override {
        HeadlessGrid::endUpdate();
        marks_.mark("filled");
    }

private:
    Marks& marks_;
};

class TimedMemo final : public HeadlessMemo {
public:
    explicit TimedMemo(Marks& marks) : marks_(marks) {}
    void appendLine(const std::string& line) override {
        HeadlessMemo::appendLine(line);
        if (line.find("データを読み込みました") != std::string::npos) marks_.mark("done");
    }

private:
    Marks& marks_;
};

// The main window's controls, the grid and the log marking the moments of the fill.
struct RoadControls {
    explicit RoadControls(Marks& marks) : grid(marks), memo(marks) {}
    HeadlessForm form;
    HeadlessButton b1, b2, b3, b4, b5, b6, b7, b8;
    HeadlessCheckBox c1, c2;
    HeadlessEdit e1{"5.0"}, e2, e3;
    HeadlessLabel l1, l2;
    HeadlessShape shape;
    HeadlessImage image;
    TimedGrid grid;
    TimedMemo memo;
    HeadlessPopupMenu menu;
    HeadlessMenuItem n1, ln, bk, wh, explorer;
    HeadlessPlatform platform;
};

std::string answerFile() {
    // 300 text lines spread over the region, as a busy drawing gives.
    std::string text = "\xEF\xBB\xBF";
    for (int i = 0; i < 300; ++i) {
        const int x = 10 + (i * 37) % 1800, y = 10 + (i * 53) % 1040, w = 40 + i % 80, h = 12 + i % 9;
        text += std::to_string(i + 1) + ": 図面の文字 " + std::to_string(i) + ", (" + std::to_string(x) + "," +
                std::to_string(y) + "),(" + std::to_string(x + w) + "," + std::to_string(y) + "),(" +
                std::to_string(x + w) + "," + std::to_string(y + h) + "),(" + std::to_string(x) + "," +
                std::to_string(y + h) + ")\r\n";
    }
    return text;
}

int run(const fs::path& drawing, int runs) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    if (!com.ok()) return 1;
    if (!testing::StandInProcess::registerProgId(kProgId)) {
        std::fprintf(stderr, "capture_road: the stand-in CAD could not register\n");
        return 1;
    }
    testing::TempDir temp;
    const fs::path folder = temp.path() / "road";
    testing::installOcrStandIn(folder);
    replaceFileAtomically(folder / "standin-ocr-answer.txt", answerFile());

    const testing::ScopedWindow window(testing::createStandInMainWindow(L"capture road"));
    SetEnvironmentVariableW(L"STANDIN_CAD_PROGID", L"VorlixBench.CaptureRoad");

    std::map<std::string, std::vector<double>> stages;
    for (int i = 0; i < runs; ++i) {
        // Its picks are scripted once: a new stand-in for every capture, started before the clock.
        testing::StandInProcess cad;
        if (!cad.start(kProgId, L"--drawing \"" + drawing.wstring() + L"\" " + kView)) {
            std::fprintf(stderr, "capture_road: the stand-in CAD did not start\n");
            return 1;
        }
        Marks marks;
        RoadControls ui(marks);
        MainFormComponents c = testing::headlessComponents(ui);
        MainFormEnvironment env;
        env.programFolder = folder / "";
        env.settingsFile = folder / "VORLIX.ini";
        env.snapshotFile = folder / "VORLIX.tsv";
        env.runningObjects = std::make_shared<cad::SystemRunningObjects>();
        env.desktop = std::make_shared<TimedDesktop>(window.get(), marks);
        env.processRunner = std::make_shared<TimedRunner>(marks);
        env.bmpExportFile = folder / "VORLIX.bmp";
        ui.form.setBounds({0, 0, 612, 499});
        TForm102 main(c, ui.platform, env);
        main.FormCreate();
        main.TargetCad.progId = kProgId;
        ui.c1.setChecked(false);  // the row highlight leaves the view alone

        marks.at.clear();  // FormCreate has updated the grid already
        marks.mark("click");
        ui.b2.click();
        const char* needed[] = {"copy", "copied", "restore", "ocr", "ocr done", "pause", "fill", "filled", "done"};
        for (const char* name : needed)
            if (!marks.at.count(name)) {
                std::fprintf(stderr, "capture_road: run %d never reached \"%s\"\n", i + 1, name);
                for (const auto& line : ui.memo.lines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
                return 1;
            }
        if (!fileExists(folder / kSourceImage) || loadPng(folder / kSourceImage).width() != 1920) {
            std::fprintf(stderr, "capture_road: run %d captured no 1920-pixel-wide source.png\n", i + 1);
            return 1;
        }
        stages["pick handling (click to screen copy)"].push_back(marks.ms("click", "copy"));
        stages["screen copy 1920x1080"].push_back(marks.ms("copy", "copied"));
        stages["PNG save (with the preview)"].push_back(marks.ms("copied", "restore"));
        stages["window restore"].push_back(marks.ms("restore", "restored"));
        stages["OCR start and wait (stand-in, answers at once)"].push_back(marks.ms("ocr", "ocr done"));
        stages["fixed pause after the OCR"].push_back(marks.ms("pause", "paused"));
        stages["reading result.txt"].push_back(marks.ms("paused", "fill"));
        stages["grid fill and snapshot"].push_back(marks.ms("fill", "filled"));
        stages["first row highlight"].push_back(marks.ms("filled", "done"));
        const double all = marks.ms("click", "done");
        stages["total, click to filled table"].push_back(all);
        stages["total"].push_back(all - marks.ms("ocr", "ocr done") - marks.ms("pause", "paused"));
    }
    for (auto& [name, values] : stages) {
        std::sort(values.begin(), values.end());
        std::printf("%s\t%.2f\n", name.c_str(), values[values.size() / 2]);
    }
    return 0;
}

}  // namespace
}  // namespace vorlix

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: capture_road_win DRAWING.dxf [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
    try {
        return vorlix::run(argv[1], runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "capture_road: %s\n", e.what());
        return 1;
    }
}
