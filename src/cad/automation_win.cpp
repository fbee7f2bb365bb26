#include "cad/automation_win.h"

#include <cstdio>

#include "base/text.h"
#include "base/wide_win.h"

namespace vorlix::cad {

namespace {

// The system's message table entry, without the line break that ends it; empty when none.
std::string systemMessage(DWORD code) {
    wchar_t buffer[1024];
    // Language 0: the user's language first, then the system's, then US English.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                   DWORD(std::size(buffer)), nullptr);
    return std::string(trimBlanks(win::narrow({buffer, n})));
}

}  // namespace

std::string statusDescription(HRESULT status, std::string_view fallback) {
    std::string text = systemMessage(DWORD(status));
    // A Win32 error wrapped as a status is found under its own number where the table
    // does not hold the wrapped form.
    if (text.empty() && HRESULT_FACILITY(status) == FACILITY_WIN32) text = systemMessage(DWORD(HRESULT_CODE(status)));
    if (text.empty()) text = fallback;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    return text + " (" + code + ")";
}

}  // namespace vorlix::cad
