// vorlix-tesseract.exe, an OCR program for VORLIX built on Tesseract.
//
//   vorlix-tesseract.exe IMAGE-PATH   (the rest of the command line, blanks included)
//
// Reads the PNG image and writes result.txt (UTF-8) into its working directory, one line
// per recognised text line: number, text and the four corners of the text as read. Exits
// 0; when the image cannot be read or Tesseract fails, result.txt is empty, one line goes
// to standard error and the exit code is 1.
//
// Settings, all optional, in [Tesseract] of vorlix-tesseract.ini beside the exe:
//   Program=        tesseract.exe (default: found on PATH; under Wine /usr/bin/tesseract,
//                   and a path starting with "/" is a Linux program)
//   TessdataDir=    Tesseract's --tessdata-dir
//   Languages=eng+jpn   VerticalLanguages=jpn_vert (empty: no vertical pass)
//   UprightLanguages=jpn (the upright pages read again with it; empty: not)
//   PageSegmentation=11 VerticalPageSegmentation=5
//   MinConfidence=60    Scales=1,3
#include <windows.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "base/files.h"
#include "base/image.h"
#include "base/settings.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "ocrengine/ocr_engine.h"
#include "ocrengine/tesseract_runner.h"

namespace {

using namespace vorlix;
using namespace vorlix::ocrengine;

// The command line after the program's own name; the caller does not quote the image
// path, so a path with blanks arrives as several words. Quotes around it are tolerated.
std::wstring imageArgument() {
    std::wstring rest = commandLineTail(GetCommandLineW());
    // Quotes around it are tolerated.
    if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}

// A folder of the run's own under the temporary folder, removed with everything in it.
class WorkFolder {
public:
    WorkFolder() {
        const fs::path base = fs::temp_directory_path();
        for (unsigned n = 0;; ++n) {
            path_ = base / (L"vorlix-tesseract-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n));
            std::error_code ec;
            if (fs::create_directory(path_, ec)) return;
            if (ec || n > 100) throw EngineError("cannot make a work folder in " + pathToUtf8(base));
        }
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string recognize(const std::wstring& imagePath) {
    if (imagePath.empty()) throw EngineError("usage: vorlix-tesseract.exe IMAGE-PATH");
    Image image;
    try {
        image = loadPng(fs::path(imagePath));
    } catch (const std::exception& e) {
        throw EngineError(std::string("cannot read the image: ") + e.what());
    }
    EngineSettings settings = readEngineSettings(IniFile::load(programFolder() / kEngineSettingsFile));
    std::unique_ptr<TesseractRunner> runner = makeTesseractRunner(settings);
    WorkFolder work;
    return formatResult(recognizeImage(image, *runner, settings, work.path()));
}

void reportError(const std::string& message) {
    std::string line = "vorlix-tesseract: " + message;
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

int wmain() {
    std::string result;
    int code = 0;
    try {
        result = recognize(imageArgument());
    } catch (const std::exception& e) {
        result.clear();
        reportError(e.what());
        code = 1;
    }
    try {
        replaceFileAtomically(fs::current_path() / L"result.txt", result);
    } catch (const std::exception& e) {
        if (code == 0) reportError(e.what());
        return 1;
    }
    return code;
}
