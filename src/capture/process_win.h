// Starting a program and waiting for its end while this thread's window messages are
// handled: CreateProcess into a job object, then MsgWaitForMultipleObjects with a
// PeekMessage loop.
#pragma once

#include <windows.h>

#include "capture/ocr_runner.h"

namespace vorlix {

class SystemProcessRunner final : public ProcessRunner {
public:
    // ESC pressed in escapeWindow or its children during a wait goes to the wait's onEscape.
    explicit SystemProcessRunner(HWND escapeWindow = nullptr) : escapeWindow_(escapeWindow) {}
    // Started minimised, no inherited handles, the inherited environment; no time limit.
    // The program runs in a job that ends with the wait: whatever it started and left
    // running ends with it, and a cancel ends them all.
    bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode, ProcessEnd& end,
                     const ProcessWait& wait) override;

private:
    HWND escapeWindow_;
};

}  // namespace vorlix
