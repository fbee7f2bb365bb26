// The OCR program's contract: its name, its settings, its failures and the lines it
// writes to result.txt.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "base/settings.h"
#include "ocrengine/output.h"

namespace vorlix::ocrengine {

inline constexpr const char* kEngineProgramName = "vorlix-tesseract.exe";
inline constexpr const char* kEngineSettingsFile = "vorlix-tesseract.ini";
inline constexpr const char* kEngineSection = "Tesseract";
// A reading stands when at least half its characters reach this confidence (0 to 100):
// what hatching, arrows and ticks read as comes out far below real lettering.
inline constexpr double kDefaultMinConfidence = 60.0;

// A failure of the engine that ends the run: no result, one line for the user.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct EngineSettings {
    std::string tessdataDir;  // empty: Tesseract's own
    // Each line is read with each of these models alone, and the reading whose characters
    // are the more confident stands: the mixed model takes small Japanese for Latin.
    std::string languages = "eng+jpn";
    std::string verticalLanguages = "jpn_vert";  // columns of upright characters; empty: none
    double minConfidence = kDefaultMinConfidence;
    unsigned workers = 0;       // reading threads, one set of Tesseracts each; 0: one per core
    int timeLimitSeconds = 60;  // the program ends itself after this long, without a result
};

// [Tesseract] TessdataDir, Languages, VerticalLanguages, MinConfidence, Workers, TimeLimit
// (seconds, 1 to 3600); anything missing or unparsable keeps its default.
EngineSettings readEngineSettings(const IniFile& ini);

// The models of a "+"-separated list, blanks and empty items dropped.
std::vector<std::string> splitLanguages(const std::string& languages);

}  // namespace vorlix::ocrengine
