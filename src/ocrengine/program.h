// The run of the OCR program, shared by vorlix-tesseract.exe and its native twin: the image
// path in; result.txt out in the working folder, or, on any failure, no result.txt, one
// line in Japanese on standard error and in vorlix-tesseract.log, and a non-zero exit code.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/image.h"
#include "ocrengine/ocr_engine.h"

namespace vorlix::ocrengine {

inline constexpr const char* kResultFileName = "result.txt";
// Holds the reason of the last run's failure; a successful run removes it, so the file is
// there only while the last run failed.
inline constexpr const char* kEngineLogFile = "vorlix-tesseract.log";
// Beside the program unless TessdataDir= names another folder.
inline constexpr const char* kTessdataFolderName = "tessdata";

// 5 is left out: Wine ends a crashed program with it.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitFailure = 1,       // recognition failed, or result.txt could not be written
    kExitUsage = 2,         // no image path given
    kExitImage = 3,         // the image cannot be read
    kExitLanguageData = 4,  // the tessdata folder or a model is missing or unreadable
    kExitOutOfMemory = 6,
    kExitTimeLimit = 7,  // TimeLimit= seconds passed
};

// The folder of the models: TessdataDir= (a relative one taken from the program folder),
// else tessdata beside the program.
fs::path tessdataFolder(const EngineSettings& settings, const fs::path& programFolder);

// The engine as the run uses it, so that the run's rules can be tested with a fake.
class ProgramEngine {
public:
    virtual ~ProgramEngine() = default;
    // Loads the models of settings.tessdataDir; throws EngineError naming what is missing.
    virtual void load(const EngineSettings& settings) = 0;
    // result.txt's text for the image; throws EngineError.
    virtual std::string read(const Image& image) = 0;
};
std::unique_ptr<ProgramEngine> makeTesseractEngine();

struct ProgramRun {
    fs::path imagePath;                                   // empty: none given
    fs::path programFolder;                               // holds vorlix-tesseract.ini and, by default, tessdata
    fs::path workFolder;                                  // receives result.txt and vorlix-tesseract.log
    std::function<void(const std::string&)> reportError;  // one UTF-8 line, without its end
    // Ends the process at once with the code; called from the time limit's own thread while
    // the engine still works. Should it return, the run still ends without a result.
    std::function<void(int)> endProcess;
    std::function<std::unique_ptr<ProgramEngine>()> makeEngine = makeTesseractEngine;
};

// The whole run; returns the exit code. Never throws.
int runProgram(const ProgramRun& run);

// Leptonica's start-up noise and Tesseract's progress chatter off standard error, which
// then holds the program's own line only.
void silenceLibraryMessages();

}  // namespace vorlix::ocrengine
