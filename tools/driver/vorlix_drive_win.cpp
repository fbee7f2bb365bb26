// vorlix-drive.exe: works VORLIX.exe from outside as a user would, for the demo on a machine
// without a display and for the accuracy benchmark. For each job it starts the stand-in CAD
// with the job's arguments (a drawing, a view and the scripted picks), presses the capture
// button, waits for the reading, optionally steps through rows and inserts, and keeps the
// work files, screenshots of each stage, the grid and the time of each stage in OUT\NAME\.
//
//   vorlix-drive.exe --folder DIR --progid PROGID --out DIR --jobs FILE
//                    [--steps N] [--insert] [--shots]
//
// FILE: one job a line, in UTF-8: a name, a tab, the stand-in CAD's arguments.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window_control_ids.h"
#include "base/files.h"
#include "base/image.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "screen_win.h"
#include "standin_process_win.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace {

using namespace vorlix;
using vorlix::testing::lastLine;
using vorlix::testing::pumpUntil;
using vorlix::testing::windowText;
using vorlix::win::narrow;
using vorlix::win::widen;

constexpr int kWaitMs = 180000;

struct Options {
    std::wstring folder;
    std::string progId;
    fs::path out;
    fs::path jobs;
    int steps = 0;
    bool insert = false;
    bool shots = false;
};

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The whole screen, as a user would see it.
void screenshot(HWND anyWindow, const fs::path& file) {
    SendMessageTimeoutW(anyWindow, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
    pumpUntil([] { return false; }, 400);
    const Image img = testing::screenImage();
    try {
        savePng(img, file);
    } catch (const std::exception& e) {
        fprintf(stderr, "vorlix-drive: screenshot %s: %s\n", pathToUtf8(file).c_str(), e.what());
    }
}

void copyIfThere(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fileExists(from)) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

size_t countLines(const std::string& text, const char* prefix) {
    size_t n = 0;
    for (const std::string& line : splitLines(text)) n += line.starts_with(prefix);
    return n;
}

// One capture: returns false when the program did not get as far as a reading.
bool runJob(const Options& o, testing::VorlixProcess& app, const std::string& name, const std::wstring& args) {
    const fs::path out = o.out / pathFromUtf8(name);
    std::error_code ec;
    fs::create_directories(out, ec);
    const fs::path folder(o.folder);
    testing::StandInProcess cad;
    if (!cad.start(o.progId, args)) {
        fprintf(stderr, "vorlix-drive: %s: the stand-in CAD did not start\n", name.c_str());
        return false;
    }
    HWND log = app.item(ids::Memo1), grid = app.item(ids::StringGrid1), edit = app.item(ids::Edit2);
    HWND insert = app.item(ids::Button1);
    if (o.shots) screenshot(app.main, out / "1_drawing.png");

    // The stages, timed from the log lines the capture writes as it goes.
    const ULONGLONG t0 = GetTickCount64();
    ULONGLONG tOcr = 0, tRead = 0, tDone = 0;
    // The log still ends with the previous drawing's last line: wait until this click has
    // cleared or extended it, or that line would be taken for this drawing's end.
    const std::string logBefore = windowText(log);
    PostMessageW(app.item(ids::Button2), BM_CLICK, 0, 0);
    pumpUntil([&] { return windowText(log) != logBefore; }, kWaitMs);
    const bool ended = pumpUntil(
        [&] {
            const std::string text = windowText(log), last = lastLine(text);
            const ULONGLONG now = GetTickCount64();
            if (!tOcr && contains(text, "OCR を起動中")) tOcr = now;
            if (!tRead && contains(text, "OCR 結果を読み込み中")) tRead = now;
            if (last.ends_with("データを読み込みました.") || last.ends_with("見つかりません.")) {
                tDone = now;
                return true;
            }
            return false;
        },
        kWaitMs);
    const std::string logText = windowText(log);
    const bool read = ended && lastLine(logText).ends_with("データを読み込みました.");
    pumpUntil([&] { return !IsIconic(app.main); }, 10000);
    auto ms = [](ULONGLONG a, ULONGLONG b) { return a && b ? static_cast<long long>(b - a) : -1LL; };
    const std::string times = "capture_ms\t" + std::to_string(ms(t0, tOcr)) + "\nocr_ms\t" +
                              std::to_string(ms(tOcr, tRead)) + "\nread_ms\t" + std::to_string(ms(tRead, tDone)) +
                              "\ntotal_ms\t" + std::to_string(ms(t0, tDone)) + "\n";
    replaceFileAtomically(out / "times.txt", times);
    replaceFileAtomically(out / "log.txt", logText);
    for (const char* f : {"source.png", "result.txt", "VORLIX.tsv"}) copyIfThere(folder / f, out / f);
    const std::string table = windowText(grid);
    replaceFileAtomically(out / "table.txt", table);
    if (o.shots) screenshot(app.main, out / "2_captured.png");
    if (!read) {
        fprintf(stderr, "vorlix-drive: %s: no reading; the log says:\n%s\n", name.c_str(), logText.c_str());
        return false;
    }

    // A few rows, as a user steps through them: each one's text in the edit field, its
    // frame in the preview and on the CAD screen.
    std::vector<std::string> rows = splitLines(table);
    for (int i = 1; i <= o.steps && i + 1 < static_cast<int>(rows.size()); ++i) {
        const std::string before = windowText(edit);
        PostMessageW(grid, WM_KEYDOWN, VK_DOWN, 0);
        pumpUntil([&] { return windowText(edit) != before; }, 15000);
        if (o.shots) screenshot(app.main, out / ("3_row" + std::to_string(i + 1) + ".png"));
    }

    if (o.insert && IsWindowEnabled(insert)) {
        size_t withText = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            std::vector<std::string> cells;
            std::string cell;
            for (char c : rows[i] + "\t") {
                if (c == '\t')
                    cells.push_back(std::exchange(cell, {}));
                else
                    cell += c;
            }
            withText += cells.size() > 1 && !isBlank(cells[1]);
        }
        PostMessageW(insert, BM_CLICK, 0, 0);
        std::string dump;
        const bool inserted = pumpUntil(
            [&] {
                dump = cad.dump();
                return countLines(dump, "text\tVORLIX\t") >= withText;
            },
            60000);
        copyIfThere(folder / "temp.dxf", out / "temp.dxf");
        replaceFileAtomically(out / "standin-dump.txt", dump);
        if (o.shots) screenshot(app.main, out / "4_inserted.png");
        if (!inserted) fprintf(stderr, "vorlix-drive: %s: the insertion did not reach the CAD\n", name.c_str());
    }
    return true;
}

bool parse(int argc, wchar_t** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == L"--folder" && hasValue)
            o.folder = argv[++i];
        else if (a == L"--progid" && hasValue)
            o.progId = narrow(argv[++i]);
        else if (a == L"--out" && hasValue)
            o.out = argv[++i];
        else if (a == L"--jobs" && hasValue)
            o.jobs = argv[++i];
        else if (a == L"--steps" && hasValue)
            o.steps = _wtoi(argv[++i]);
        else if (a == L"--insert")
            o.insert = true;
        else if (a == L"--shots")
            o.shots = true;
        else
            return false;
    }
    return !o.folder.empty() && !o.progId.empty() && !o.out.empty() && !o.jobs.empty();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        fprintf(stderr,
                "usage: vorlix-drive.exe --folder DIR --progid PROGID --out DIR --jobs FILE [--steps N] [--insert] "
                "[--shots]\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::wstring>> jobs;
    try {
        for (const std::string& line : splitLines(readFileBytes(o.jobs))) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos || isBlank(line)) continue;
            jobs.emplace_back(line.substr(0, tab), widen(line.substr(tab + 1)));
        }
    } catch (const std::exception& e) {
        fprintf(stderr, "vorlix-drive: cannot read the jobs: %s\n", e.what());
        return 2;
    }
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    if (!com.ok() || !testing::StandInProcess::registerProgId(o.progId)) {
        fprintf(stderr, "vorlix-drive: cannot register %s\n", o.progId.c_str());
        return 1;
    }
    testing::VorlixProcess app(o.folder);
    if (!app.start()) {
        fprintf(stderr, "vorlix-drive: VORLIX.exe did not start in %s\n", narrow(o.folder).c_str());
        return 1;
    }
    int failed = 0;
    for (const auto& [name, args] : jobs) {
        const bool ok = runJob(o, app, name, args);
        failed += !ok;
        printf("%s\t%s\n", name.c_str(), ok ? "read" : "failed");
        fflush(stdout);
    }
    app.close();
    return failed ? 1 : 0;
}
