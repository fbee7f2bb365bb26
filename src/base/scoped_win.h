// RAII owners for Win32 and COM resources. Windows code only (includes <windows.h>);
// portable code never includes this header. Every owner is move-only: a copy would
// free the same resource twice.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <utility>

namespace vorlix::win {

// A kernel handle. Both 0 and INVALID_HANDLE_VALUE mean "none": CreateFile fails with
// the latter, most other calls with the former, and CloseHandle on either is a bug.
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE h) : h_(h) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    ScopedHandle& operator=(ScopedHandle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    HANDLE release() { return std::exchange(h_, nullptr); }
    void reset(HANDLE h = nullptr) {
        if (valid()) CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_ = nullptr;
};

// A DC from GetDC/GetWindowDC. ReleaseDC needs the window the DC came from (passing
// another window, or DeleteDC, leaks the DC of the common DC cache).
class ScopedWindowDC {
public:
    ScopedWindowDC() = default;
    explicit ScopedWindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~ScopedWindowDC() { reset(); }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    ScopedWindowDC(ScopedWindowDC&& o) noexcept
        : hwnd_(std::exchange(o.hwnd_, nullptr)), dc_(std::exchange(o.dc_, nullptr)) {}
    ScopedWindowDC& operator=(ScopedWindowDC&& o) noexcept {
        if (this != &o) {
            reset();
            hwnd_ = std::exchange(o.hwnd_, nullptr);
            dc_ = std::exchange(o.dc_, nullptr);
        }
        return *this;
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    void reset() {
        if (dc_) ReleaseDC(hwnd_, dc_);
        hwnd_ = nullptr;
        dc_ = nullptr;
    }

private:
    HWND hwnd_ = nullptr;
    HDC dc_ = nullptr;
};

// A DC from CreateCompatibleDC: freed with DeleteDC, never with ReleaseDC.
class ScopedMemoryDC {
public:
    ScopedMemoryDC() = default;
    explicit ScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~ScopedMemoryDC() { reset(); }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC(ScopedMemoryDC&& o) noexcept : dc_(std::exchange(o.dc_, nullptr)) {}
    ScopedMemoryDC& operator=(ScopedMemoryDC&& o) noexcept {
        if (this != &o) {
            reset();
            dc_ = std::exchange(o.dc_, nullptr);
        }
        return *this;
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    void reset() {
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    HDC dc_ = nullptr;
};

// A pen, brush, font, bitmap or region. DeleteObject fails on an object still selected
// into a DC: declare the ScopedSelect after this owner so it is undone first.
template <class T>
class ScopedGdiObject {
public:
    ScopedGdiObject() = default;
    explicit ScopedGdiObject(T obj) : obj_(obj) {}
    ~ScopedGdiObject() { reset(); }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
    ScopedGdiObject(ScopedGdiObject&& o) noexcept : obj_(std::exchange(o.obj_, nullptr)) {}
    ScopedGdiObject& operator=(ScopedGdiObject&& o) noexcept {
        if (this != &o) {
            reset();
            obj_ = std::exchange(o.obj_, nullptr);
        }
        return *this;
    }
    T get() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }
    void reset(T obj = nullptr) {
        if (obj_) DeleteObject(obj_);
        obj_ = obj;
    }

private:
    T obj_ = nullptr;
};
using ScopedPen = ScopedGdiObject<HPEN>;
using ScopedBrush = ScopedGdiObject<HBRUSH>;
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
using ScopedRegion = ScopedGdiObject<HRGN>;

// A menu not attached to a window (a popup menu): DestroyMenu frees it and its submenus.
// A menu attached to a window is destroyed with the window and must not be owned here.
class ScopedMenu {
public:
    explicit ScopedMenu(HMENU menu) : menu_(menu) {}
    ~ScopedMenu() {
        if (menu_) DestroyMenu(menu_);
    }
    ScopedMenu(const ScopedMenu&) = delete;
    ScopedMenu& operator=(const ScopedMenu&) = delete;
    ScopedMenu(ScopedMenu&& o) noexcept : menu_(std::exchange(o.menu_, nullptr)) {}
    ScopedMenu& operator=(ScopedMenu&&) = delete;
    HMENU get() const { return menu_; }

private:
    HMENU menu_;
};

// An object selected into a DC; puts the previous object back. Without it the DC keeps
// the caller's object selected and its DeleteObject silently fails (a GDI leak).
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), previous_(SelectObject(dc, obj)) {}
    ~ScopedSelect() {
        if (dc_ && previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ScopedSelect(ScopedSelect&& o) noexcept
        : dc_(std::exchange(o.dc_, nullptr)), previous_(std::exchange(o.previous_, nullptr)) {}
    ScopedSelect& operator=(ScopedSelect&&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// BeginPaint/EndPaint for WM_PAINT. EndPaint must follow even when the painting fails:
// a region left invalid sends WM_PAINT again at once, for ever.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    ~ScopedPaint() { EndPaint(hwnd_, &ps_); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// COM initialisation of the calling thread. CoUninitialize only after a SUCCEEDED
// initialisation (S_FALSE counts: it must be balanced too); after RPC_E_CHANGED_MODE
// it would undo someone else's initialisation.
class ScopedCom {
public:
    explicit ScopedCom(DWORD model = COINIT_APARTMENTTHREADED) : hr_(CoInitializeEx(nullptr, model)) {}
    ~ScopedCom() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;
    ScopedCom(ScopedCom&& o) noexcept : hr_(std::exchange(o.hr_, E_FAIL)) {}
    ScopedCom& operator=(ScopedCom&&) = delete;
    HRESULT result() const { return hr_; }
    bool ok() const { return SUCCEEDED(hr_); }

private:
    HRESULT hr_;
};

// A BSTR. Freed with SysFreeString, never delete/free; its length is a prefix, so a BSTR
// made from a wide string with embedded zeros keeps them (use SysStringLen, not wcslen).
class ScopedBstr {
public:
    ScopedBstr() = default;
    explicit ScopedBstr(const wchar_t* s) : s_(SysAllocString(s)) {}
    ScopedBstr(const wchar_t* s, UINT len) : s_(SysAllocStringLen(s, len)) {}
    ~ScopedBstr() { reset(); }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    ScopedBstr(ScopedBstr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
    ScopedBstr& operator=(ScopedBstr&& o) noexcept {
        if (this != &o) {
            reset();
            s_ = std::exchange(o.s_, nullptr);
        }
        return *this;
    }
    BSTR get() const { return s_; }
    UINT length() const { return SysStringLen(s_); }
    // For out parameters: frees what is held first, so a reused owner does not leak.
    BSTR* receive() {
        reset();
        return &s_;
    }
    BSTR release() { return std::exchange(s_, nullptr); }
    void reset() {
        if (s_) SysFreeString(s_);
        s_ = nullptr;
    }

private:
    BSTR s_ = nullptr;
};

// The EXCEPINFO that IDispatch::Invoke fills for DISP_E_EXCEPTION: its three BSTRs belong
// to the caller, on every path, whether the description is read or not.
class ScopedExcepInfo {
public:
    ScopedExcepInfo() = default;
    ~ScopedExcepInfo() {
        SysFreeString(info_.bstrSource);
        SysFreeString(info_.bstrDescription);
        SysFreeString(info_.bstrHelpFile);
    }
    ScopedExcepInfo(const ScopedExcepInfo&) = delete;
    ScopedExcepInfo& operator=(const ScopedExcepInfo&) = delete;
    EXCEPINFO* get() { return &info_; }
    // Runs the server's deferred fill-in, where it gave one, before the fields are read.
    const EXCEPINFO& filled() {
        if (info_.pfnDeferredFillIn) {
            info_.pfnDeferredFillIn(&info_);
            info_.pfnDeferredFillIn = nullptr;
        }
        return info_;
    }

private:
    EXCEPINFO info_{};
};

// A VARIANT. VariantClear frees the BSTR, array or interface inside; forgetting it on an
// early return is the classic leak. Initialised to VT_EMPTY so clearing is always safe.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&v_); }
    ~ScopedVariant() { VariantClear(&v_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    // A moved-from VARIANT is left VT_EMPTY (a bitwise copy would leave two owners).
    ScopedVariant(ScopedVariant&& o) noexcept {
        v_ = o.v_;
        VariantInit(&o.v_);
    }
    ScopedVariant& operator=(ScopedVariant&& o) noexcept {
        if (this != &o) {
            VariantClear(&v_);
            v_ = o.v_;
            VariantInit(&o.v_);
        }
        return *this;
    }
    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    // For out parameters: clears what is held first.
    VARIANT* receive() {
        VariantClear(&v_);
        return &v_;
    }
    // Hands the content to the caller, who must VariantClear it.
    VARIANT release() {
        VARIANT out = v_;
        VariantInit(&v_);
        return out;
    }

private:
    VARIANT v_;
};

// A SAFEARRAY from SafeArrayCreate*. Freed with SafeArrayDestroy, which also frees the
// elements (BSTRs, VARIANTs). Once put into a VARIANT the VARIANT owns it: release() it.
class ScopedSafeArray {
public:
    ScopedSafeArray() = default;
    explicit ScopedSafeArray(SAFEARRAY* sa) : sa_(sa) {}
    ~ScopedSafeArray() { reset(); }
    ScopedSafeArray(const ScopedSafeArray&) = delete;
    ScopedSafeArray& operator=(const ScopedSafeArray&) = delete;
    ScopedSafeArray(ScopedSafeArray&& o) noexcept : sa_(std::exchange(o.sa_, nullptr)) {}
    ScopedSafeArray& operator=(ScopedSafeArray&& o) noexcept {
        if (this != &o) {
            reset();
            sa_ = std::exchange(o.sa_, nullptr);
        }
        return *this;
    }
    SAFEARRAY* get() const { return sa_; }
    SAFEARRAY* release() { return std::exchange(sa_, nullptr); }
    void reset(SAFEARRAY* sa = nullptr) {
        if (sa_) SafeArrayDestroy(sa_);
        sa_ = sa;
    }

private:
    SAFEARRAY* sa_ = nullptr;
};

}  // namespace vorlix::win
