// What a capture under Windows needs around the main window's handlers: a program folder
// with the OCR engine's files and the stand-in OCR program in place of the real one, and a
// plain top-level window standing for the main window (minimised and restored).
#pragma once

#include <windows.h>

#include "base/files.h"
#include "capture/ocr_runner.h"

namespace vorlix::testing {

// Creates the folder, empty engine files and a copy of `program` under the OCR program's name.
inline void installOcrStandIn(const fs::path& folder, const fs::path& program = programFolder() / kOcrProgram) {
    fs::create_directories(folder);
    for (const char* name : kOcrEngineFiles) replaceFileAtomically(folder / name, "");
    fs::copy_file(program, folder / kOcrProgram, fs::copy_options::overwrite_existing);
}

// Owned by a ScopedWindow (window_driver_win.h).
inline HWND createStandInMainWindow(const wchar_t* title) {
    return CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace vorlix::testing
