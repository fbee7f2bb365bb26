#include <windows.h>

#include <io.h>
#include <cerrno>
#include <cstring>

#include "base/files.h"
#include "base/files_platform.h"
#include "base/text.h"

namespace vorlix {

namespace {

// Whether the last failure came from the C runtime (errno) or from Win32 (GetLastError).
thread_local bool lastErrorIsWin32 = false;

std::wstring wideMode(const char* mode) {
    std::wstring out;
    for (const char* p = mode; *p; ++p) out += wchar_t(*p);
    return out;
}

}  // namespace

namespace detail {

std::FILE* openFile(const fs::path& path, const char* mode) {
    lastErrorIsWin32 = false;
    return _wfopen(path.c_str(), wideMode(mode).c_str());
}

bool syncFile(std::FILE* file) {
    lastErrorIsWin32 = false;
    return _commit(_fileno(file)) == 0;
}

bool renameReplacing(const fs::path& from, const fs::path& to) {
    lastErrorIsWin32 = true;
    // While another writer's rename replaces the same file, the system refuses this one for
    // a moment (access denied or a sharing violation): it is tried again for a short while.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        const bool transient = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!transient || attempt >= 40) return false;
        Sleep(5);
        SetLastError(error);
    }
}

unsigned long currentProcessId() { return GetCurrentProcessId(); }

std::string lastErrorText() {
    if (!lastErrorIsWin32) return std::strerror(errno);
    const DWORD code = GetLastError();
    wchar_t* buf = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text;
    if (n > 0 && buf)
        text = std::string(trimBlanks(fromUtf16(std::u16string_view(reinterpret_cast<char16_t*>(buf), n))));
    if (buf) LocalFree(buf);
    if (text.empty()) text = "error " + std::to_string(code);
    return text;
}

}  // namespace detail

fs::path executablePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) throw FileError("Cannot find the program's own path", fs::path());
        if (n < buf.size()) {
            buf.resize(n);
            return fs::path(buf);
        }
        buf.resize(buf.size() * 2);  // the name was cut off
    }
}

}  // namespace vorlix
