// SnippingToolOcrText.exe, the stand-in OCR program: a test and demo tool.
//
//   SnippingToolOcrText.exe IMAGE-PATH   (the rest of the command line, blanks included)
//
// Writes result.txt (UTF-8) into its working directory and exits 0. With a file
// standin-ocr-answer.txt beside the exe, result.txt is a copy of it; otherwise the texts
// of the running stand-in CAD (ProgID from STANDIN_CAD_PROGID, default
// StandIn.CadApplication) that lie inside the captured image; else an empty result.txt.
#include <windows.h>

#include <cwctype>
#include <string>

#include "base/files.h"
#include "base/image.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "standin_ocr.h"

namespace {

using namespace vorlix;

// The command line after the program's own name.
std::wstring imageArgument() {
    std::wstring line = GetCommandLineW();
    size_t i = 0;
    if (!line.empty() && line[0] == L'"') {
        i = line.find(L'"', 1);
        i = i == std::wstring::npos ? line.size() : i + 1;
    } else {
        while (i < line.size() && !std::iswspace(line[i])) ++i;
    }
    while (i < line.size() && std::iswspace(line[i])) ++i;
    std::wstring rest = line.substr(i);
    while (!rest.empty() && std::iswspace(rest.back())) rest.pop_back();
    return rest;
}

std::string progId() {
    wchar_t buf[256];
    const DWORD n = GetEnvironmentVariableW(L"STANDIN_CAD_PROGID", buf, 256);
    if (n == 0 || n >= 256) return "StandIn.CadApplication";
    return fromUtf16(std::u16string(buf, buf + n));
}

std::string recognize(const fs::path& image) {
    const Image picture = loadPng(image);
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    cad::SystemRunningObjects objects;
    cad::ObjectPtr app = objects.findRunning(progId());
    const std::string dump = app->get("StandInDump").toString();
    return standinocr::recognizeFromDump(dump, picture.width(), picture.height());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::string result;
    try {
        const fs::path answer = executablePath().parent_path() / L"standin-ocr-answer.txt";
        if (fileExists(answer)) {
            result = readFileBytes(answer);
        } else {
            const std::wstring image = imageArgument();
            result = recognize(fs::path(image));
        }
    } catch (const std::exception&) {
        result.clear();
    }
    try {
        replaceFileAtomically(fs::current_path() / L"result.txt", result);
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
