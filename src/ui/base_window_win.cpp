/*
 * Leads window messages to C++ objects in two ways: BaseWindow owns a window of a class it
 * registers, while ControlHook listens in on an existing control. Both reach the object through a
 * pointer kept with the window, cut that link at WM_NCDESTROY and catch what the message handlers
 * throw. PaintedWindow adds off-screen drawing to BaseWindow, and the free functions read or set
 * window text, position and key state.
 */
#include "ui/base_window_win.h"

#include <commctrl.h>

#include <algorithm>

#include "base/geometry_win.h"
#include "base/scoped_win.h"

namespace vorlix::ui {

// hwnd_ is null when the window was never created or already went through WM_NCDESTROY, so it is
// not destroyed twice. With the pointer cleared, onDestroyed does not run from here.
BaseWindow::~BaseWindow() {
    if (hwnd_) {
        // The object goes first: the window must not call into it any more.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

bool BaseWindow::create(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, int x, int y, int w,
                        int h, HWND parent, HMENU menuOrId, HBRUSH background) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // A class stays registered for later windows, so `background` counts only for the first window
    // of a className.
    if (!GetClassInfoExW(instance, className, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        wc.hbrBackground = background;
        wc.lpszClassName = className;
        if (!RegisterClassExW(&wc)) return false;
    }
    // windowProc sets hwnd_ during this call, and handleMessage gets WM_NCCREATE and WM_CREATE
    // before it returns, so a derived class must be ready for messages before calling create.
    return CreateWindowExW(exStyle, className, text, style, x, y, w, h, parent, menuOrId, instance, this) != nullptr;
}

LRESULT BaseWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT CALLBACK BaseWindow::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    BaseWindow* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Messages such as WM_GETMINMAXINFO can come before WM_NCCREATE, when no object is linked yet.
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->onDestroyed();
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    // No exception may cross into the system's code.
    try {
        return self->handleMessage(msg, wp, lp);
    } catch (const std::exception& e) {
        MessageBoxW(hwnd, widen(e.what()).c_str(), nullptr, MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxW(hwnd, L"Unexpected error", nullptr, MB_OK | MB_ICONERROR);
    }
    // For WM_NCCREATE a 0 stops the creation, so create() then returns false.
    return 0;
}

ControlHook::~ControlHook() {
    if (hooked_ && IsWindow(hooked_)) RemoveWindowSubclass(hooked_, subclassProc, reinterpret_cast<UINT_PTR>(this));
}

void ControlHook::hook(HWND control) {
    // Only the last control is remembered for removal, so use one ControlHook per control.
    hooked_ = control;
    SetWindowSubclass(control, subclassProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK ControlHook::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ControlHook*>(data);
    if (msg == WM_NCDESTROY) {
        // The subclass has to be removed before the window is gone; with hooked_ null the
        // destructor leaves the old handle alone.
        RemoveWindowSubclass(hwnd, subclassProc, reinterpret_cast<UINT_PTR>(self));
        self->hooked_ = nullptr;
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    try {
        LRESULT result = 0;
        if (self->hookMessage(hwnd, msg, wp, lp, &result)) return result;
    } catch (const std::exception& e) {
        MessageBoxW(GetAncestor(hwnd, GA_ROOT), widen(e.what()).c_str(), nullptr, MB_OK | MB_ICONERROR);
        return 0;
    } catch (...) {
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

std::wstring wideWindowText(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(size_t(n) + 1, L'\0');
    // The length from the first call can be too large, so the count actually copied sets the size;
    // 0 gives an empty string.
    n = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(size_t(n < 0 ? 0 : n));
    return text;
}

std::string windowText(HWND hwnd) { return narrow(wideWindowText(hwnd)); }

void setWindowText(HWND hwnd, const std::string& utf8) { SetWindowTextW(hwnd, widen(utf8).c_str()); }

PixelRect screenBoundsOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return win::toPixelRect(r);
}

unsigned keyShiftState() {
    unsigned s = 0;
    // A held key sets the high bit, which makes the value negative. Shift with Alt gives 1 | 4 =
    // 5.
    if (GetKeyState(VK_SHIFT) < 0) s |= kShiftKey;
    if (GetKeyState(VK_CONTROL) < 0) s |= kCtrlKey;
    if (GetKeyState(VK_MENU) < 0) s |= kAltKey;
    return s;
}

LRESULT PaintedWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            // 1 tells the system the background is done, so paint must cover the whole client
            // area.
            return 1;
        case WM_PAINT: {
            win::ScopedPaint painting(hwnd());
            HDC dc = painting.get();
            RECT client{};
            GetClientRect(hwnd(), &client);
            win::ScopedMemoryDC mem(dc);
            // Made to match dc, because a new memory DC holds a monochrome bitmap. A zero width or
            // height would also give a monochrome one, so each is at least 1.
            win::ScopedBitmap bmp(
                CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)));
            win::ScopedSelect select(mem.get(), bmp.get());
            paint(mem.get(), client);
            BitBlt(dc, 0, 0, client.right, client.bottom, mem.get(), 0, 0, SRCCOPY);
            return 0;
        }
        default:
            return BaseWindow::handleMessage(msg, wp, lp);
    }
}

}  // namespace vorlix::ui
