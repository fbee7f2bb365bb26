// Running the OCR program: the engine files it needs beside it, its start, the wait for
// its end while the window stays responsive, and the reading of its result.txt.
#pragma once

#include <array>
#include <cstdint>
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

// Starts a program and waits for its end; the Windows implementation keeps handling
// window messages meanwhile (process_win.h).
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // The command line is "\"" + program + "\" " + arguments, the arguments unchanged; the
    // working directory is the program's folder. True when the process started (and has
    // ended); false with the system's error code when it could not be started.
    virtual bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode) = 0;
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
// leave result.txt there.
EngineFileCheck checkOcrProgram(const fs::path& folder, const std::string& chosen);

// The command line of a program run: the program quoted, a blank, the arguments as they are.
std::string commandLineFor(const fs::path& program, const std::string& arguments);
// The folder of a program path without a trailing delimiter.
fs::path workingFolderFor(const fs::path& program);

// The lines of result.txt: UTF-8 unless a byte-order mark says otherwise (the mark is not
// part of the first line). Throws FileError when the file cannot be read.
std::vector<std::string> loadResultLines(const fs::path& file);

}  // namespace vorlix
