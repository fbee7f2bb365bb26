// VORLIX.exe as a child process of a test, started in a folder and closed as a user would.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "app/main_window_control_ids.h"
#include "base/files.h"
#include "child_process_win.h"
#include "window_driver_win.h"

namespace vorlix::testing {

class VorlixProcess {
public:
    VorlixProcess() = default;
    explicit VorlixProcess(fs::path folder) : folder_(std::move(folder)) {}
    // Closed as the user would close it; forced only when that does not end it.
    ~VorlixProcess() {
        if (process_.running()) close(15000);
    }
    VorlixProcess(const VorlixProcess&) = delete;
    VorlixProcess& operator=(const VorlixProcess&) = delete;

    // Starts the VORLIX.exe of the folder, in that folder, with these variables set in its
    // environment, and waits for its main window.
    bool start(const Environment& environment = {}) {
        if (!process_.start(folder_ / "VORLIX.exe", {.folder = folder_, .environment = environment})) return false;
        WaitForInputIdle(process_.handle(), 10000);
        return pumpUntil(
                   [&] { return (main = topWindow(process_.pid(), ids::kMainFormClass)) != nullptr || !running(); }) &&
               main != nullptr;
    }
    bool start(const fs::path& folder, const Environment& environment = {}) {
        folder_ = folder;
        return start(environment);
    }

    // Closes the main window as the user would; true when the process then ended by itself
    // with code 0. Forced to end when it does not within the time.
    bool close(int ms = 60000) {
        if (!process_.handle()) return true;
        if (running() && main) PostMessageW(main, WM_CLOSE, 0, 0);
        const bool ended = process_.waitForExit(ms);
        if (!ended) process_.terminate();
        return ended && exitCode() == 0;
    }

    bool running() const { return process_.running(); }
    bool waitForExit(int ms) { return process_.waitForExit(ms); }
    DWORD exitCode() const { return process_.exitCode(); }
    HWND item(int id) const { return control(main, id); }
    // The text of its log box.
    std::string log() const { return windowText(item(ids::Memo1)); }
    HANDLE process() const { return process_.handle(); }
    DWORD pid() const { return process_.pid(); }
    const fs::path& folder() const { return folder_; }

    HWND main = nullptr;

private:
    fs::path folder_;
    ChildProcess process_;
};

}  // namespace vorlix::testing
