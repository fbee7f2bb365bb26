// VORLIX.exe as a child process of a test, started in a folder and closed as a user would.
#pragma once

#include <windows.h>

#include <string>

#include "app/control_ids.h"
#include "window_driver_win.h"

namespace vorlix::testing {

class VorlixProcess {
public:
    explicit VorlixProcess(std::wstring folder) : folder_(std::move(folder)) {}
    ~VorlixProcess() { close(); }
    VorlixProcess(const VorlixProcess&) = delete;
    VorlixProcess& operator=(const VorlixProcess&) = delete;

    // Starts the VORLIX.exe of the folder, in that folder, and waits for its main window.
    bool start() {
        const std::wstring exe = folder_ + L"\\VORLIX.exe";
        std::wstring cmd = L"\"" + exe + L"\"";
        STARTUPINFOW si{sizeof si};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &pi_))
            return false;
        CloseHandle(pi_.hThread);
        pi_.hThread = nullptr;
        WaitForInputIdle(pi_.hProcess, 10000);
        return waitFor([&] { return (main = topWindow(pi_.dwProcessId, ids::kMainFormClass)) != nullptr; });
    }
    // Closes the main window as the user would; true when the process ended by itself.
    bool close() {
        if (!pi_.hProcess) return true;
        if (main) PostMessageW(main, WM_CLOSE, 0, 0);
        const bool ended = WaitForSingleObject(pi_.hProcess, 15000) == WAIT_OBJECT_0;
        if (!ended) TerminateProcess(pi_.hProcess, 1);
        DWORD code = 1;
        GetExitCodeProcess(pi_.hProcess, &code);
        CloseHandle(pi_.hProcess);
        pi_.hProcess = nullptr;
        main = nullptr;
        return ended && code == 0;
    }
    HWND item(int id) const { return control(main, id); }
    HANDLE process() const { return pi_.hProcess; }
    DWORD pid() const { return pi_.dwProcessId; }

    HWND main = nullptr;

private:
    std::wstring folder_;
    PROCESS_INFORMATION pi_{};
};

}  // namespace vorlix::testing
