// SnippingToolOcrText.exe, the stand-in OCR program: a test and demo tool.
//
//   SnippingToolOcrText.exe IMAGE-PATH   (the rest of the command line, blanks included)
//
// Writes result.txt (UTF-8) into its working directory and exits 0. With a file
// standin-ocr-answer.txt beside the exe, result.txt is a copy of it; otherwise the texts
// of the running stand-in CAD (ProgID from STANDIN_CAD_PROGID, default
// StandIn.CadApplication) that lie inside the captured image; else an empty result.txt.
//
// STANDIN_OCR_MODE, or the first line of standin-ocr-mode.txt beside the exe, makes it
// misbehave the way a real OCR program can, for tests:
//   crash              ends with an unhandled exception before writing anything
//   no-output          exits 0 without writing result.txt
//   invalid-utf8       writes lines with bytes that are not UTF-8
//   huge-line:N        writes one line of N bytes (in the result grammar)
//   many-lines:N       writes N short lines (in the result grammar)
//   fill-disk          writes result.txt as usual, then fills the disk of the working
//                      directory with standin-ocr-filler.bin
//   blank-lines:N      writes N empty lines
//   fail:N             writes a one-line reason to vorlix-tesseract.log in the working
//                      directory and exits with code N, without result.txt
//   hang               starts a copy of itself that never ends, writes both process ids to
//                      standin-ocr-pids.txt in the working directory and never ends either
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/image.h"
#include "base/result_line.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "standin_ocr.h"

namespace {

using namespace vorlix;

// The command line after the program's own name, as the real program takes it: quotes
// are not removed.
std::wstring imageArgument() { return commandLineTail(GetCommandLineW()); }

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

std::string mode() {
    // A file beside the exe wins: it reaches a run whose caller was started before the test
    // chose the mode.
    try {
        const fs::path file = executablePath().parent_path() / L"standin-ocr-mode.txt";
        if (fileExists(file)) return std::string(trimBlanks(readFileBytes(file)));
    } catch (const std::exception&) {
    }
    wchar_t buf[256];
    const DWORD n = GetEnvironmentVariableW(L"STANDIN_OCR_MODE", buf, 256);
    if (n == 0 || n >= 256) return {};
    return fromUtf16(std::u16string(buf, buf + n));
}

// The number after "name:" in a mode, or nothing when the mode is another one.
std::optional<size_t> sizedMode(const std::string& m, std::string_view name) {
    if (!m.starts_with(name) || m.size() <= name.size() || m[name.size()] != ':') return std::nullopt;
    return size_t(std::strtoull(m.c_str() + name.size() + 1, nullptr, 10));
}

constexpr PixelQuad kBox{{{10, 20}, {110, 20}, {110, 40}, {10, 40}}};

std::string hugeLine(size_t bytes) {
    const size_t frame = formatResultLine(1, "", kBox).size();
    return formatResultLine(1, std::string(bytes > frame ? bytes - frame : 1, 'W'), kBox);
}

std::string manyLines(size_t count) {
    std::string out;
    out.reserve(count * 56);
    for (size_t i = 1; i <= count; ++i) {
        const int x = int(10 + i % 500), y = int(20 + i % 300);
        const std::string text = std::string("L").append(std::to_string(i));
        out += formatResultLine(i, text, {{{x, y}, {x + 40, y}, {x + 40, y + 12}, {x, y + 12}}});
    }
    return out;
}

// Bytes no UTF-8 decoder may take as they stand: a lone continuation byte, an overlong
// form, a surrogate, bytes that never occur, and a sequence cut off by the end of the file.
std::string invalidUtf8() {
    return "1: A\x80"
           "B, (10,20),(110,20),(110,40),(10,40)\n"
           "2: \xC0\xAF\xED\xA0\x80, (10,50),(110,50),(110,70),(10,70)\n"
           "3: \xFF\xFE\xF8\x88\x80\x80\x80, (10,80),(110,80),(110,99),(10,99)\n"
           "4: \xE3\x81\x82\xE3\x81, (10,100),(110,100),(110,120),(10,120)\n"
           "5: end\xE3\x81";
}

// Fills the disk that holds the working directory, as far as it lets itself be filled.
void fillDisk() {
    const std::wstring path = (fs::current_path() / L"standin-ocr-filler.bin").wstring();
    win::ScopedHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return;
    std::string block(1 << 20, '\0');
    for (DWORD size = DWORD(block.size()); size > 0;) {
        DWORD written = 0;
        if (!WriteFile(file.get(), block.data(), size, &written, nullptr) || written < size) size /= 2;
    }
}

constexpr wchar_t kHangChild[] = L"--hang-child";

// Starts a copy of itself that waits for ever, and waits for ever too.
[[noreturn]] void hang() {
    std::wstring line = L"\"" + executablePath().wstring() + L"\" " + kHangChild;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    DWORD child = 0;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        child = info.dwProcessId;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    try {
        replaceFileAtomically(fs::current_path() / L"standin-ocr-pids.txt",
                              std::to_string(GetCurrentProcessId()) + " " + std::to_string(child) + "\n");
    } catch (const std::exception&) {
    }
    for (;;) Sleep(INFINITE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (imageArgument() == kHangChild)
        for (;;) Sleep(INFINITE);
    const std::string how = mode();
    if (how == "hang") hang();
    if (auto code = sizedMode(how, "fail")) {
        try {
            replaceFileAtomically(fs::current_path() / L"vorlix-tesseract.log",
                                  "言語データ jpn が見つかりません.\r\n(stand-in)\r\n");
        } catch (const std::exception&) {
        }
        return int(*code);
    }
    if (how == "crash") RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    if (how == "no-output") return 0;
    std::string result;
    try {
        if (how == "invalid-utf8") {
            replaceFileAtomically(fs::current_path() / L"result.txt", invalidUtf8());
            return 0;
        }
        if (auto n = sizedMode(how, "huge-line")) {
            replaceFileAtomically(fs::current_path() / L"result.txt", hugeLine(*n));
            return 0;
        }
        if (auto n = sizedMode(how, "blank-lines")) {
            replaceFileAtomically(fs::current_path() / L"result.txt", std::string(*n, '\n'));
            return 0;
        }
        if (auto n = sizedMode(how, "many-lines")) {
            replaceFileAtomically(fs::current_path() / L"result.txt", manyLines(*n));
            return 0;
        }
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
    if (how == "fill-disk") fillDisk();
    return 0;
}
