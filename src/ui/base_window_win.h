// The one window class through which window messages reach C++ objects: the object
// pointer travels in CreateWindowEx's lpParam and is kept in GWLP_USERDATA from WM_NCCREATE.
#pragma once

#include <windows.h>

#include <string>

#include "base/wide_win.h"
#include "ui/components.h"

namespace vorlix::ui {

class BaseWindow {
public:
    BaseWindow() = default;
    virtual ~BaseWindow();
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

protected:
    // Registers `className` once (CS_DBLCLKS) and creates the window.
    bool create(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, int x, int y, int w, int h,
                HWND parent, HMENU menuOrId, HBRUSH background = nullptr);
    // Called for every message; the default handling is DefWindowProc.
    virtual LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Called after WM_NCDESTROY, when the window is gone.
    virtual void onDestroyed() {}

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

// A window that paints itself entirely, off screen first: no flicker while it is resized.
class PaintedWindow : public BaseWindow {
protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    virtual void paint(HDC dc, const RECT& client) = 0;
};

// Subclasses a control so that a C++ object sees its messages first (SetWindowSubclass).
class ControlHook {
public:
    virtual ~ControlHook();
    ControlHook() = default;
    ControlHook(const ControlHook&) = delete;
    ControlHook& operator=(const ControlHook&) = delete;

protected:
    void hook(HWND control);
    // Return true when handled (then *result is the message's result).
    virtual bool hookMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) = 0;

private:
    static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
    HWND hooked_ = nullptr;
};

using win::narrow;
using win::widen;
std::string windowText(HWND hwnd);
std::wstring wideWindowText(HWND hwnd);
void setWindowText(HWND hwnd, const std::string& utf8);
// The window's rectangle on the screen.
PixelRect screenBoundsOf(HWND hwnd);
// The modifier keys held now, as kShiftKey | kCtrlKey | kAltKey.
unsigned keyShiftState();

}  // namespace vorlix::ui
