/*
 * Passes message boxes, the colour choice and shell opening on to Windows, converting text to
 * UTF-16 and colours to and from RGB on the way.
 */
#include "ui/platform_win.h"

#include <commdlg.h>
#include <shellapi.h>

#include "ui/base_window_win.h"

namespace vorlix::ui {

namespace {
HWND usableOwner(HWND owner) {
    // A disabled owner (a modal dialog is open) would leave the box behind the dialog.
    if (!owner) return nullptr;
    // GetActiveWindow answers for the calling thread only, so another program's window is not
    // picked; with none active, the given owner serves.
    HWND active = GetActiveWindow();
    return active ? active : owner;
}
}  // namespace

int WinPlatform::messageBox(const std::string& text, unsigned flags) {
    return MessageBoxW(usableOwner(owner_), widen(text).c_str(), widen(title_).c_str(), flags);
}

std::optional<ColorValue> WinPlatform::chooseColor(ColorValue initial) {
    const Rgb c = resolveColor(initial);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = usableOwner(owner_);
    cc.rgbResult = RGB(c.r, c.g, c.b);
    cc.lpCustColors = customColors_;
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
    if (!ChooseColorW(&cc)) return std::nullopt;
    return rgbToColor({GetRValue(cc.rgbResult), GetGValue(cc.rgbResult), GetBValue(cc.rgbResult)});
}

long long WinPlatform::shellOpen(const std::string& file, const std::string& parameters) {
    const std::wstring f = widen(file), p = widen(parameters);
    HINSTANCE result =
        ShellExecuteW(owner_, L"open", f.c_str(), p.empty() ? nullptr : p.c_str(), nullptr, SW_SHOWNORMAL);
    // ShellExecuteW returns a number in the guise of a handle: above 32 means success, anything
    // else is an error code.
    return reinterpret_cast<INT_PTR>(result);
}

}  // namespace vorlix::ui
