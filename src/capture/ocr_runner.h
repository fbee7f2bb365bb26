// Running the OCR program: the engine files it needs beside it, its start, the wait for
// its end while the window stays responsive, and the reading of its result.txt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/settings.h"
#include "capture/work_files.h"

namespace vorlix {

inline constexpr const char* kOcrProgram = "SnippingToolOcrText.exe";
// In the order in which they are tested.
inline constexpr std::array<const char*, 5> kOcrEngineFiles = {"SnippingToolOcr.dll", kOcrProgram, "oneocr.dll",
                                                               "onnxruntime.dll", "oneocr.onemodel"};

// What the window may do while it waits for a program.
struct ProcessWait {
    // ESC pressed in the program's own windows.
    std::function<void()> onEscape;
    // Asked after every round of window messages: true ends the program and every process
    // it started.
    std::function<bool()> cancelRequested;
};

// How a program that started came to its end.
struct ProcessEnd {
    uint32_t exitCode = 0;
    bool cancelled = false;  // ended through cancelRequested
};

// Starts a program and waits for its end; the Windows implementation keeps handling
// window messages meanwhile (process_win.h).
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // The command line is "\"" + program + "\" " + arguments, the arguments unchanged; the
    // working directory is the program's folder. True when the process started (and has
    // ended, as `end` says); false with the system's error code when it could not be started.
    virtual bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode,
                             ProcessEnd& end, const ProcessWait& wait) = 0;
};

// The engine files missing from a folder, with the texts that report them.
struct EngineFileCheck {
    std::vector<std::string> logLines;  // file name + " が見つかりません.", one per missing file
    std::string boxText;                // empty when nothing is missing
};
EngineFileCheck checkEngineFiles(const fs::path& folder);

// Another OCR program may be chosen in the settings file: [OCR] Program= names a program
// in the program folder, run like the default one. Empty when the key is absent or blank.
inline constexpr const char* kOcrSection = "OCR";
inline constexpr const char* kOcrProgramKey = "Program";
std::string chosenOcrProgram(const IniFile& settings);
// The program a capture runs: the chosen one, or the default.
fs::path ocrProgramPath(const fs::path& folder, const std::string& chosen);
// With no program chosen, the engine files; else only that the chosen program exists. A
// name with a folder in it is refused: the program must run in the program folder and
// leave result.txt there. So is any name but an .exe: a .bat or .cmd would run through
// cmd.exe, which parses the image path in the command line once more.
EngineFileCheck checkOcrProgram(const fs::path& folder, const std::string& chosen);

// The command line of a program run: the program quoted, a blank, the arguments as they are.
std::string commandLineFor(const fs::path& program, const std::string& arguments);
// The folder of a program path without a trailing delimiter.
fs::path workingFolderFor(const fs::path& program);

// The lines of result.txt: UTF-8 unless a byte-order mark says otherwise (the mark is not
// part of the first line), at most maxLines of them; `cut` tells whether more followed.
// Throws FileError when the file cannot be read.
std::vector<std::string> loadResultLines(const fs::path& file, size_t maxLines, bool& cut);
inline constexpr size_t kMaxResultLines = 100000;

// The OCR program's own account of a failure, in its working folder.
inline constexpr const char* kOcrFailureLog = "vorlix-tesseract.log";
// The log line of an OCR program that ended with a non-zero exit code: the code and the
// first line of the failure log when there is one.
std::string ocrExitLine(uint32_t exitCode, const fs::path& failureLog);

}  // namespace vorlix
