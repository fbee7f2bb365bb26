// vorlix-tesseract.exe, the OCR program for VORLIX, with Tesseract linked in.
//
//   vorlix-tesseract.exe IMAGE-PATH   (the rest of the command line, blanks included)
//
// Reads the PNG image and writes result.txt (UTF-8) into its working folder, one line per
// recognised text line: number, text and the four corners of the text as read. The models
// (eng, jpn, jpn_vert) come from tessdata\ beside the exe. On failure there is no
// result.txt, one line in Japanese goes to standard error and to vorlix-tesseract.log in
// the working folder, and the exit code tells the kind (program.h).
//
// Settings, all optional, in [Tesseract] of vorlix-tesseract.ini beside the exe:
//   TessdataDir=   the models' folder instead of tessdata\ (relative to the exe's folder)
//   TimeLimit=60   seconds before the program gives up without a result
//   Workers=0      reading threads, one Tesseract each; 0: one per core, at most two
//   and the reading's own keys (readEngineSettings).
#include <windows.h>

#include <string>
#include <system_error>

#include "base/files.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "ocrengine/program.h"

namespace {

using namespace vorlix;
using namespace vorlix::ocrengine;

// The command line after the program's own name; the caller does not quote the image
// path, so a path with blanks arrives as several words. Quotes around it are tolerated.
fs::path imageArgument() {
    std::wstring rest = commandLineTail(GetCommandLineW());
    if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') rest = rest.substr(1, rest.size() - 2);
    return fs::path(rest);
}

// A console shows UTF-16 text whatever its code page; a file or pipe gets UTF-8.
void writeStandardError(const std::string& line) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(err, &mode)) {
        const std::wstring wide = win::widen(line + "\r\n");
        WriteConsoleW(err, wide.data(), DWORD(wide.size()), &written, nullptr);
    } else {
        const std::string bytes = line + "\r\n";
        WriteFile(err, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    }
}

}  // namespace

int wmain() {
    // A crash ends the program without a dialog that would keep VORLIX waiting.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    try {
        silenceLibraryMessages();
        std::error_code ec;
        fs::path work = fs::current_path(ec);
        if (ec) work = L".";
        ProgramRun run{
            .imagePath = imageArgument(),
            .programFolder = programFolder(),
            .workFolder = work,
            .reportError = writeStandardError,
            // Without waiting for the threads that still read: they may never come back.
            .endProcess = [](int code) { TerminateProcess(GetCurrentProcess(), UINT(code)); },
        };
        return runProgram(run);
    } catch (...) {
        writeStandardError("vorlix-tesseract.exe を開始できません.");
        return kExitFailure;
    }
}
