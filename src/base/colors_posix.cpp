#include <array>

#include "base/colors.h"

namespace vorlix {

// The system colours of the Windows 10 default scheme (GetSysColor on a fresh installation).
Rgb systemColor(int index) {
    static constexpr std::array<Rgb, 31> kWindows10 = {{
        {200, 200, 200},  //  0 COLOR_SCROLLBAR
        {0, 0, 0},        //  1 COLOR_BACKGROUND
        {153, 180, 209},  //  2 COLOR_ACTIVECAPTION
        {191, 205, 219},  //  3 COLOR_INACTIVECAPTION
        {240, 240, 240},  //  4 COLOR_MENU
        {255, 255, 255},  //  5 COLOR_WINDOW
        {100, 100, 100},  //  6 COLOR_WINDOWFRAME
        {0, 0, 0},        //  7 COLOR_MENUTEXT
        {0, 0, 0},        //  8 COLOR_WINDOWTEXT
        {0, 0, 0},        //  9 COLOR_CAPTIONTEXT
        {180, 180, 180},  // 10 COLOR_ACTIVEBORDER
        {244, 247, 252},  // 11 COLOR_INACTIVEBORDER
        {171, 171, 171},  // 12 COLOR_APPWORKSPACE
        {0, 120, 215},    // 13 COLOR_HIGHLIGHT
        {255, 255, 255},  // 14 COLOR_HIGHLIGHTTEXT
        {240, 240, 240},  // 15 COLOR_BTNFACE
        {160, 160, 160},  // 16 COLOR_BTNSHADOW
        {109, 109, 109},  // 17 COLOR_GRAYTEXT
        {0, 0, 0},        // 18 COLOR_BTNTEXT
        {0, 0, 0},        // 19 COLOR_INACTIVECAPTIONTEXT
        {255, 255, 255},  // 20 COLOR_BTNHIGHLIGHT
        {105, 105, 105},  // 21 COLOR_3DDKSHADOW
        {227, 227, 227},  // 22 COLOR_3DLIGHT
        {0, 0, 0},        // 23 COLOR_INFOTEXT
        {255, 255, 225},  // 24 COLOR_INFOBK
        {0, 0, 0},        // 25 (no colour has this index)
        {0, 102, 204},    // 26 COLOR_HOTLIGHT
        {185, 209, 234},  // 27 COLOR_GRADIENTACTIVECAPTION
        {215, 228, 242},  // 28 COLOR_GRADIENTINACTIVECAPTION
        {0, 120, 215},    // 29 COLOR_MENUHILIGHT
        {240, 240, 240},  // 30 COLOR_MENUBAR
    }};
    if (index < 0 || index >= int(kWindows10.size())) return {};
    return kWindows10[size_t(index)];
}

}  // namespace vorlix
