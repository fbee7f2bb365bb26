/*
 * Converts between UTF-8 and a code page through the Windows API, with UTF-16 as the middle step.
 * Each direction first asks for the length, then converts into a buffer of exactly that size.
 */
#include <windows.h>

#include "base/encoding.h"
#include "base/text.h"

namespace vorlix {

namespace {

constexpr unsigned kUtf8CodePage = 65001;

// wchar_t is 16 bits wide on Windows, so the units can be passed on without a copy.
const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace

unsigned ansiCodePage() { return GetACP(); }
void setAnsiCodePage(unsigned) {}

std::string utf8ToCodePage(std::string_view utf8, unsigned codePage) {
    if (codePage == kUtf8CodePage) return sanitizeUtf8(utf8);
    const std::u16string units = toUtf16(utf8);
    if (units.empty()) return {};
    // WC_NO_BEST_FIT_CHARS: a character the code page lacks becomes "?", not a look-alike.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int n = WideCharToMultiByte(codePage, flags, wide(units), int(units.size()), nullptr, 0, nullptr, nullptr);
    if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS) {  // code pages that take no flags
        // The second conversion reuses these flags, so that it matches the length measured here.
        flags = 0;
        n = WideCharToMultiByte(codePage, flags, wide(units), int(units.size()), nullptr, 0, nullptr, nullptr);
    }
    // One "?" per UTF-16 unit, so a character above U+FFFF gives two.
    if (n <= 0) return std::string(units.size(), '?');
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(codePage, flags, wide(units), int(units.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string codePageToUtf8(std::string_view bytes, unsigned codePage) {
    if (codePage == kUtf8CodePage) return sanitizeUtf8(bytes);
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    // When the code page cannot be used, the bytes are taken as UTF-8.
    if (n <= 0) return sanitizeUtf8(bytes);
    std::u16string units(size_t(n), u'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), reinterpret_cast<wchar_t*>(units.data()), n);
    return fromUtf16(units);
}

}  // namespace vorlix
