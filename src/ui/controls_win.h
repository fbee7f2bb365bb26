// Win32 implementations of the component interfaces. Each control is a child window;
// its parent (a WinForm or a WinPanel) routes WM_COMMAND, WM_DRAWITEM and the colour
// messages to the C++ object found in the control's window property.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/scoped_win.h"
#include "ui/base_window_win.h"
#include "ui/components.h"
#include "ui/theme_win.h"

namespace vorlix::ui {

// What a parent needs from a child control.
class WinChild {
public:
    virtual ~WinChild() = default;
    virtual void command(WORD) {}
    virtual bool drawItem(const DRAWITEMSTRUCT&) { return false; }
    // WM_CTLCOLOR*: true for fields (edits, lists) painted in the field colour.
    virtual bool isField() const { return false; }
    HWND handle() const { return hwnd_; }

protected:
    void attach(HWND hwnd);
    HWND hwnd_ = nullptr;
};

// Routes a parent's messages to its children; returns true when handled.
bool routeChildMessage(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

template <class Interface>
class WinControl : public Interface, public WinChild {
public:
    bool enabled() const override { return IsWindowEnabled(hwnd_) != FALSE; }
    void setEnabled(bool on) override { EnableWindow(hwnd_, on ? TRUE : FALSE); }
    PixelRect screenBounds() const override { return screenBoundsOf(hwnd_); }
};

// Push buttons and flat speed buttons, drawn dark by their parent (BS_OWNERDRAW).
class WinButton : public WinControl<Button> {
public:
    WinButton(HWND parent, int id, const std::string& caption, bool flat = false);
    std::string caption() const override { return windowText(hwnd_); }
    void setCaption(const std::string& text) override { setWindowText(hwnd_, text); }
    void command(WORD code) override;
    bool drawItem(const DRAWITEMSTRUCT& d) override;

private:
    bool flat_;
};

class WinCheckBox : public WinControl<CheckBox>, private ControlHook {
public:
    WinCheckBox(HWND parent, int id, const std::string& caption);
    std::string caption() const override { return windowText(hwnd_); }
    void setCaption(const std::string& text) override { setWindowText(hwnd_, text); }
    bool checked() const override { return checked_; }
    void setChecked(bool on) override;
    void command(WORD code) override;
    bool drawItem(const DRAWITEMSTRUCT& d) override;

private:
    bool hookMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool checked_ = false;
};

class WinLabel : public WinControl<Label> {
public:
    WinLabel(HWND parent, int id, const std::string& caption, DWORD align = SS_LEFT);
    std::string caption() const override { return windowText(hwnd_); }
    void setCaption(const std::string& text) override { setWindowText(hwnd_, text); }
};

// A single-line edit (text centred when asked) or the multi-line log.
class WinEdit : public WinControl<Edit>, private ControlHook {
public:
    struct Options {
        bool centred = false;
        bool imeClosed = false;
    };
    WinEdit(HWND parent, int id, const std::string& text, Options options);
    std::string text() const override { return windowText(hwnd_); }
    void setText(const std::string& text) override;
    void command(WORD code) override;
    bool isField() const override { return true; }

private:
    bool hookMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    Options options_;
};

class WinMemo : public WinControl<Memo>, private ControlHook {
public:
    WinMemo(HWND parent, int id);
    void clear() override { SetWindowTextW(hwnd_, L""); }
    void appendLine(const std::string& line) override;
    std::vector<std::string> lines() const override;
    int caretLine() const override;
    bool isField() const override { return true; }

private:
    bool hookMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class WinListBox : public WinControl<ListBox> {
public:
    WinListBox(HWND parent, int id);
    int count() const override;
    std::string item(int index) const override;
    std::vector<std::string> items() const override;
    void setItems(const std::vector<std::string>& lines) override;
    int add(const std::string& line) override;
    void remove(int index) override;
    void setItem(int index, const std::string& line) override;
    int itemIndex() const override;
    void setItemIndex(int index) override;
    void command(WORD code) override;
    bool isField() const override { return true; }
};

// A window class of our own that paints itself.
class WinShape : public PaintedWindow, public Shape {
public:
    WinShape(HWND parent, int id);
    bool enabled() const override { return IsWindowEnabled(hwnd()) != FALSE; }
    void setEnabled(bool on) override { EnableWindow(hwnd(), on); }
    PixelRect screenBounds() const override { return screenBoundsOf(hwnd()); }
    ColorValue brushColor() const override { return color_; }
    void setBrushColor(ColorValue color) override;

private:
    void paint(HDC dc, const RECT& client) override;
    ColorValue color_ = 0x00FFFFFF;
};

// Shows a picture scaled proportionally to fit, centred, in halftone.
class WinImage : public PaintedWindow, public ImageView {
public:
    WinImage(HWND parent, int id);
    bool enabled() const override { return IsWindowEnabled(hwnd()) != FALSE; }
    void setEnabled(bool on) override { EnableWindow(hwnd(), on); }
    PixelRect screenBounds() const override { return screenBoundsOf(hwnd()); }
    void setPicture(const Image& image) override;
    void clearPicture() override;
    const Image& picture() const override { return image_; }

private:
    void paint(HDC dc, const RECT& client) override;
    Image image_;
};

// A container for controls; routes their messages like a form does.
class WinPanel : public PaintedWindow {
public:
    WinPanel(HWND parent, int id);

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void paint(HDC dc, const RECT& client) override;
};

// A caption-less frame around a group of controls, which are its children: it paints the
// ground under them, which a frame drawn beneath sibling controls would leave unpainted.
class WinGroupBox : public WinPanel {
public:
    using WinPanel::WinPanel;

protected:
    void paint(HDC dc, const RECT& client) override;
};

// A horizontal bar the user drags to share the height between the panels above and below.
class WinSplitter : public PaintedWindow {
public:
    WinSplitter(HWND parent, int id);
    // Called while dragging with the proposed change of the upper panel's height.
    std::function<void(int delta)> onDrag;

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void paint(HDC dc, const RECT& client) override;

private:
    bool dragging_ = false;
    int lastY_ = 0;
};

class WinMenuItem : public MenuItem {};

class WinPopupMenu : public PopupMenu {
public:
    explicit WinPopupMenu(HWND owner) : owner_(owner) {}
    // A separator when item is null.
    void addItem(const std::string& caption, WinMenuItem* item);
    void popup(PixelPoint screen) override;
    HMENU menu() const { return menu_.get(); }

private:
    HWND owner_;
    win::ScopedMenu menu_{CreatePopupMenu()};
    std::vector<WinMenuItem*> items_;
};

// A top-level form: the main window or a dialog.
class WinForm : public BaseWindow, public Form {
public:
    struct Options {
        const wchar_t* className;
        DWORD style;
        DWORD exStyle;
        bool mainWindow = false;  // closing it ends the message loop
    };
    WinForm() = default;
    bool createForm(const Options& options, const std::string& caption, HWND owner, int clientWidth96,
                    int clientHeight96);

    std::string caption() const override { return windowText(hwnd()); }
    void setCaption(const std::string& text) override { setWindowText(hwnd(), text); }
    PixelRect bounds() const override;
    void setBounds(const PixelRect& b) override;
    bool topmost() const override;
    void setTopmost(bool on) override;
    int showModal() override;
    void setModalResult(int result) override;
    void close() override { PostMessageW(hwnd(), WM_CLOSE, 0, 0); }

    // The outer size for a client area given at 96 DPI, at the window's DPI.
    SIZE outerSizeFor(int clientWidth96, int clientHeight96) const;
    UINT dpi() const { return dpi_; }
    // Adds a tooltip for a control (the hint), readable with TTM_GETTEXT.
    void addHint(HWND control, const std::string& hint);
    HWND tooltips() const { return tooltips_; }

    std::function<void()> onLayout;      // the client area changed size or DPI
    std::function<void()> onDpiChanged;  // before the new layout: fonts are to be remade
    std::function<void()> onDestroy;     // while the window is destroyed (FormDestroy)
    std::function<bool()> onCloseQuery;  // false: the main window is not to close now
    std::function<void()> onEndSession;  // the session ends: the process may go at any moment

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    Options options_{};
    UINT dpi_ = 96;
    HWND tooltips_ = nullptr;
    HWND modalOwner_ = nullptr;
    int modalResult_ = kResultNone;
    bool inModal_ = false;
    std::vector<std::wstring> hintTexts_;
};

// Moves a child control to a rectangle given in pixels.
inline void place(HWND hwnd, int x, int y, int w, int h) {
    SetWindowPos(hwnd, nullptr, x, y, w < 0 ? 0 : w, h < 0 ? 0 : h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void setFont(HWND hwnd, HFONT font);

}  // namespace vorlix::ui
