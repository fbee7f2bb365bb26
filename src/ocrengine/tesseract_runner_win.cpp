#include "ocrengine/tesseract_runner.h"

#include <windows.h>

#include "base/scoped_win.h"
#include "base/wide_win.h"

namespace vorlix::ocrengine {

namespace {

// Wine's exports for running Linux programs; absent on Windows, so looked up at run time.
// __wine_unix_spawnvp returns the program's exit status when asked to wait.
using UnixSpawnFn = LONG(CDECL*)(char* const argv[], int wait);
using UnixFileNameFn = char*(CDECL*)(LPCWSTR dosName);

template <class Fn>
Fn exportOf(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (!handle) return nullptr;
    // Through void(*)(): FARPROC's own type does not match the real signature.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

// Debian's Tesseract run from a Windows program under Wine.
class WineTesseractRunner : public TesseractRunner {
public:
    WineTesseractRunner(UnixSpawnFn spawn, UnixFileNameFn unixName) : spawn_(spawn), unixName_(unixName) {}

    std::string enginePath(const fs::path& path) override {
        // The buffer comes from the process heap and is the caller's to free.
        char* name = unixName_(fs::absolute(path).c_str());
        if (!name) throw EngineError("no Unix path for " + pathToUtf8(path));
        std::string result(name);
        HeapFree(GetProcessHeap(), 0, name);
        return result;
    }

    int run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& logFile) override {
        // Wine's spawn hands the program Wine's own standard output; a shell sends Tesseract's
        // chatter to the log instead, where a failure's last message is found.
        std::vector<std::string> words{"/bin/sh",           "-c",   "log=$1; shift; exec \"$@\" >\"$log\" 2>&1", "sh",
                                       enginePath(logFile), program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        return int(spawn_(argv.data(), 1));
    }

private:
    UnixSpawnFn spawn_;
    UnixFileNameFn unixName_;
};

// The Windows rules by which a program's C runtime splits its command line into words.
std::wstring quoteArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

class WindowsTesseractRunner : public TesseractRunner {
public:
    std::string enginePath(const fs::path& path) override { return pathToUtf8(fs::absolute(path)); }

    int run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& logFile) override {
        std::wstring line = quoteArgument(win::widen(program));
        for (const std::string& a : arguments) line.append(L" ").append(quoteArgument(win::widen(a)));
        std::vector<wchar_t> buffer(line.begin(), line.end());  // CreateProcessW may write into it
        buffer.push_back(L'\0');

        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        win::ScopedHandle log(CreateFileW(logFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!log.valid()) throw EngineError("cannot write " + pathToUtf8(logFile));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = log.get();
        startup.hStdError = log.get();
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &info))
            throw EngineError(program + " cannot be started (error " + std::to_string(GetLastError()) + ")");
        win::ScopedHandle process(info.hProcess);
        win::ScopedHandle thread(info.hThread);  // not needed
        log.reset();
        WaitForSingleObject(process.get(), INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(process.get(), &code);
        return int(code);
    }
};

}  // namespace

std::unique_ptr<TesseractRunner> makeTesseractRunner(EngineSettings& settings) {
    const auto spawn = exportOf<UnixSpawnFn>(L"ntdll.dll", "__wine_unix_spawnvp");
    const auto unixName = exportOf<UnixFileNameFn>(L"kernel32.dll", "wine_get_unix_file_name");
    const bool wine = spawn && unixName;
    if (settings.program.empty() && wine) settings.program = "/usr/bin/tesseract";
    if (wine && settings.program.starts_with("/")) return std::make_unique<WineTesseractRunner>(spawn, unixName);
    if (settings.program.empty()) {
        wchar_t found[MAX_PATH];
        const DWORD n = SearchPathW(nullptr, L"tesseract.exe", nullptr, MAX_PATH, found, nullptr);
        if (n == 0 || n >= MAX_PATH)
            throw EngineError(
                "tesseract.exe is not on PATH; name it with Program= in [Tesseract] of vorlix-tesseract.ini");
        settings.program = win::narrow(std::wstring_view(found, n));
    }
    return std::make_unique<WindowsTesseractRunner>();
}

}  // namespace vorlix::ocrengine
