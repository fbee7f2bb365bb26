// The dark look: window and control colours the controls paint with, the dark title bar
// where the system offers one, fonts and the scaling of 96-DPI sizes.
#pragma once

#include <windows.h>

#include "base/scoped_win.h"

namespace vorlix::ui {

struct Palette {
    COLORREF window = RGB(32, 32, 32);
    COLORREF field = RGB(24, 24, 24);  // edits, list, grid cells, log
    COLORREF button = RGB(56, 56, 56);
    COLORREF buttonPressed = RGB(80, 80, 80);
    COLORREF border = RGB(100, 100, 100);
    COLORREF fixedCell = RGB(48, 48, 48);  // grid header and first column
    COLORREF gridLine = RGB(70, 70, 70);
    COLORREF selection = RGB(0, 84, 153);
    COLORREF text = RGB(232, 232, 232);
    COLORREF disabledText = RGB(128, 128, 128);
};

class DarkTheme {
public:
    // Creates the brushes; false when the system gives none (the default look is then used).
    bool create();
    bool active() const { return active_; }
    const Palette& palette() const { return palette_; }
    HBRUSH windowBrush() const { return window_.get(); }
    HBRUSH fieldBrush() const { return field_.get(); }
    // The colours for WM_CTLCOLOR*: sets the DC's colours and returns the brush, or 0 for
    // the default look.
    HBRUSH controlColors(HDC dc, bool field) const;
    // A dark title bar and dark scroll bars where the system has them; best effort.
    void applyToWindow(HWND hwnd) const;

private:
    Palette palette_;
    bool active_ = false;
    win::ScopedBrush window_, field_;
};

// The single theme of the process (created at start-up, before the first window).
DarkTheme& theme();

inline int scaled(int value96, UINT dpi) { return MulDiv(value96, int(dpi), 96); }
UINT windowDpi(HWND hwnd);
// A font whose character cell is `pixels96` high at 96 DPI.
win::ScopedFont makeFont(const wchar_t* face, int pixels96, UINT dpi, int weight = FW_NORMAL);
// The UI font of the forms (Japanese UI face).
inline const wchar_t* kUiFontFace = L"Yu Gothic UI";

}  // namespace vorlix::ui
