// UTF-8 text to and from the wide strings of the Windows API. Windows code only: wchar_t
// holds UTF-16 code units there (and 32-bit units elsewhere).
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace vorlix::win {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

inline std::wstring widen(std::string_view utf8) {
    const std::u16string units = toUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

inline std::string narrow(std::wstring_view wide) {
    return fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace vorlix::win
