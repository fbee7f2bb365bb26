// The stand-in CAD application as a child process of a test.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"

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

    // Runs it to its end and gives its exit code (0xFFFFFFFF when it could not run).
    static DWORD runToEnd(const std::wstring& args) {
        StandInProcess s;
        if (!s.launch(args, SW_HIDE)) return 0xFFFFFFFF;
        WaitForSingleObject(s.process_.get(), 30000);
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(s.process_.get(), &code);
        return code;
    }
    static bool registerProgId(std::string_view progId) { return runToEnd(L"--register " + wideText(progId)) == 0; }

    // Starts it under a ProgID and waits until its object answers there.
    bool start(std::string_view progId, const std::wstring& args, WORD show = SW_SHOWNORMAL) {
        progId_ = std::string(progId);
        if (!launch(L"--progid " + wideText(progId) + L" " + args, show)) return false;
        for (int i = 0; i < 400; ++i) {
            cad::ObjectPtr cad;
            if (cad::connectCad(cad, false, progId_) && cad->tryGet("StandInDump").ok()) return true;
            if (WaitForSingleObject(process_.get(), 50) == WAIT_OBJECT_0) return false;
        }
        return false;
    }

    bool waitForExit(DWORD ms) { return WaitForSingleObject(process_.get(), ms) == WAIT_OBJECT_0; }
    DWORD pid() const { return pid_; }

    void stop() {
        if (!process_.valid()) return;
        if (WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            cad::ObjectPtr cad;
            if (cad::connectCad(cad, false, progId_)) (void)cad->tryCall("StandInQuit", {});
            cad.reset();
            if (WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) {
                TerminateProcess(process_.get(), 1);
                WaitForSingleObject(process_.get(), 5000);
            }
        }
        process_.reset();
    }

private:
    bool launch(const std::wstring& args, WORD show) {
        std::wstring cmd = L"\"" + exe().wstring() + L"\" " + args;
        STARTUPINFOW si{sizeof si};
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = show;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
        CloseHandle(pi.hThread);
        process_.reset(pi.hProcess);
        pid_ = pi.dwProcessId;
        return true;
    }

    win::ScopedHandle process_;
    DWORD pid_ = 0;
    std::string progId_;
};

}  // namespace vorlix::testing
