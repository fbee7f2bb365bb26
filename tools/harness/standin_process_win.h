// The stand-in CAD application as a child process of a test.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/files.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "child_process_win.h"

namespace vorlix::testing {

inline std::wstring wideText(std::string_view utf8) {
    const std::u16string w = toUtf16(utf8);
    return std::wstring(w.begin(), w.end());
}

// Started with a command line and always ended — asked through its quit member first,
// forced when it does not go — also when a test fails half way.
class StandInProcess {
public:
    StandInProcess() = default;
    ~StandInProcess() { stop(); }
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    static fs::path exe() { return programFolder() / "standin-cad.exe"; }

    // Runs it to its end and gives its exit code (ChildProcess::kNoExitCode when it could not run).
    static DWORD runToEnd(const std::wstring& args) {
        ChildProcess child;
        if (!child.start(exe(), {.args = args, .show = SW_HIDE})) return ChildProcess::kNoExitCode;
        child.waitForExit(30000);
        return child.exitCode();
    }
    static bool registerProgId(std::string_view progId) { return runToEnd(L"--register " + wideText(progId)) == 0; }

    // Starts it under a ProgID and waits until its object answers there.
    bool start(std::string_view progId, const std::wstring& args, WORD show = SW_SHOWNORMAL) {
        progId_ = std::string(progId);
        if (!process_.start(exe(), {.args = L"--progid " + wideText(progId) + L" " + args, .show = show})) return false;
        const ULONGLONG end = GetTickCount64() + 60000;
        while (GetTickCount64() < end) {
            cad::ObjectPtr cad;
            if (cad::connectCad(cad, false, progId_) && cad->tryGet("StandInDump").ok()) return true;
            if (process_.waitForExit(50)) return false;
        }
        return false;
    }

    bool running() const { return process_.running(); }
    bool waitForExit(int ms) { return process_.waitForExit(ms); }
    DWORD pid() const { return process_.pid(); }

    // Its state as it reports it ("" when it does not answer): the dump file is rewritten
    // after every call and is complete only once it has ended.
    std::string dump() const {
        cad::ObjectPtr cad;
        if (!cad::connectCad(cad, false, progId_)) return {};
        cad::Outcome got = cad->tryGet("StandInDump");
        return got.ok() ? got.value().toString() : std::string();
    }

    void stop() {
        if (process_.running()) {
            cad::ObjectPtr cad;
            if (cad::connectCad(cad, false, progId_)) (void)cad->tryCall("StandInQuit", {});
            cad.reset();
            if (!process_.waitForExit(10000)) process_.terminate();
        }
    }

private:
    ChildProcess process_;
    std::string progId_;
};

}  // namespace vorlix::testing
