#include <windows.h>

#include "base/numtext.h"
#include "base/text.h"

namespace vorlix {

std::string systemDecimalSeparator() {
    wchar_t buf[8] = {};  // LOCALE_SDECIMAL holds at most four characters and the terminator
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, int(std::size(buf)));
    if (n <= 1) return ".";
    return fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(buf), size_t(n - 1)));
}

}  // namespace vorlix
