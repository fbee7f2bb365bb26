// Starting a program and waiting for its end while this thread's window messages are
// handled: CreateProcess, then MsgWaitForMultipleObjects with a PeekMessage loop.
#pragma once

#include "capture/ocr_runner.h"

namespace vorlix {

class SystemProcessRunner final : public ProcessRunner {
public:
    // Started minimised, no inherited handles, the inherited environment; no time limit.
    bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode) override;
};

}  // namespace vorlix
