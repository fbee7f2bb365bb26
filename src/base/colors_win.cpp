#include <windows.h>

#include "base/colors.h"

namespace vorlix {

Rgb systemColor(int index) {
    const COLORREF c = GetSysColor(index);  // 0 (black) for an index Windows does not know
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

}  // namespace vorlix
