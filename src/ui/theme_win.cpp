#include "ui/theme_win.h"

#include <dwmapi.h>
#include <uxtheme.h>

namespace vorlix::ui {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; builds before 20H1 knew it as 19.
constexpr DWORD kDarkModeAttribute = 20;
constexpr DWORD kDarkModeAttributeOld = 19;
}  // namespace

bool DarkTheme::create() {
    window_.reset(CreateSolidBrush(palette_.window));
    field_.reset(CreateSolidBrush(palette_.field));
    active_ = window_ && field_;
    return active_;
}

HBRUSH DarkTheme::controlColors(HDC dc, bool field) const {
    if (!active_) return nullptr;
    SetTextColor(dc, palette_.text);
    SetBkColor(dc, field ? palette_.field : palette_.window);
    return field ? field_.get() : window_.get();
}

void DarkTheme::applyToWindow(HWND hwnd) const {
    if (!active_) return;
    BOOL on = TRUE;
    // The title bar is the system's: where DWM cannot darken it the caption stays light,
    // which is no reason to give up the dark client area.
    if (FAILED(DwmSetWindowAttribute(hwnd, kDarkModeAttribute, &on, sizeof on)))
        DwmSetWindowAttribute(hwnd, kDarkModeAttributeOld, &on, sizeof on);
}

DarkTheme& theme() {
    static DarkTheme instance;  // process-wide, lives until exit
    return instance;
}

UINT windowDpi(HWND hwnd) {
    UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    if (dpi == 0) dpi = GetDpiForSystem();
    return dpi ? dpi : 96;
}

win::ScopedFont makeFont(const wchar_t* face, int pixels96, UINT dpi, int weight) {
    LOGFONTW lf{};
    lf.lfHeight = -scaled(pixels96, dpi);
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return win::ScopedFont(CreateFontIndirectW(&lf));
}

}  // namespace vorlix::ui
