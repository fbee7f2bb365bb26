/*
 * Creates native Win32 controls and self-painted windows, and turns the messages their parents
 * receive into calls on C++ objects. Constructors of native controls store the object in a window
 * property; routeChildMessage reads it back from the control handle in a message and calls the
 * object's virtual methods. Some controls are also hooked, to see messages before the native
 * procedure does. Panels and forms try this routing first and then their own handling. The
 * property holds a bare pointer, so an object must live as long as its window can still send
 * messages.
 */
#include "ui/controls_win.h"

#include <imm.h>
#include <uxtheme.h>
#include <windowsx.h>

#include "base/geometry_win.h"
#include "base/text.h"

namespace vorlix::ui {

namespace {

constexpr wchar_t kChildProperty[] = L"VorlixControl";

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

// For a WS_CHILD window the menu argument carries the control id, hence the cast. Position and
// size are only starting values; place() can move the control later.
HWND createChild(const wchar_t* cls, DWORD style, DWORD exStyle, const std::string& text, HWND parent, int id) {
    return CreateWindowExW(exStyle, cls, widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), instance(), nullptr);
}

// Null for a window that never went through attach, so callers must test it. The cast from void*
// is exact because attach stores its pointer as a WinChild*, not as the derived class, whose
// address may differ.
WinChild* childOf(HWND control) { return static_cast<WinChild*>(GetPropW(control, kChildProperty)); }

// ImmGetContext gives null when the window has no input context; a context that was obtained must
// be released again.
void closeIme(HWND hwnd) {
    if (HIMC imc = ImmGetContext(hwnd)) {
        ImmSetOpenStatus(imc, FALSE);
        ImmReleaseContext(hwnd, imc);
    }
}

void drawButtonFace(const DRAWITEMSTRUCT& d, bool flat) {
    const Palette& p = theme().palette();
    const bool pressed = (d.itemState & ODS_SELECTED) != 0;
    const bool disabled = (d.itemState & ODS_DISABLED) != 0;
    RECT r = d.rcItem;
    // Pressed wins over flat: a flat button looks like the window ground only while it is up.
    win::ScopedBrush face(CreateSolidBrush(pressed ? p.buttonPressed : (flat ? p.window : p.button)));
    FillRect(d.hDC, &r, face.get());
    win::ScopedPen pen(CreatePen(PS_SOLID, 1, (d.itemState & ODS_FOCUS) ? p.selection : p.border));
    {
        win::ScopedSelect selectPen(d.hDC, pen.get());
        // The hollow brush keeps Rectangle from painting over the face just filled. The pen is
        // declared outside this block so that it outlives its selection into the DC.
        win::ScopedSelect selectBrush(d.hDC, GetStockObject(NULL_BRUSH));
        Rectangle(d.hDC, r.left, r.top, r.right, r.bottom);
    }
    // Room for 255 characters and the terminator; a longer caption is drawn cut off.
    wchar_t text[256];
    GetWindowTextW(d.hwndItem, text, 256);
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, disabled ? p.disabledText : p.text);
    // Moves only the text, since the face and border are already drawn.
    if (pressed) OffsetRect(&r, 1, 1);
    DrawTextW(d.hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

// Runs after the window exists, so notifications sent during creation find no object and are not
// routed.
void WinChild::attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetPropW(hwnd, kChildProperty, this);
}

// The control does not take ownership of the font: the caller must keep it alive while the control
// uses it.
void setFont(HWND hwnd, HFONT font) { SendMessageW(hwnd, WM_SETFONT, WPARAM(font), TRUE); }

// Writes *result only when it returns true; on false the caller goes on with its own handling.
bool routeChildMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (msg) {
        case WM_COMMAND:
            // Menu and accelerator commands come with a zero lp and belong to no control.
            if (lp) {
                if (WinChild* c = childOf(HWND(lp))) {
                    // The high word is the notification code. The message counts as handled even
                    // if the object ignores that code.
                    c->command(HIWORD(wp));
                    *result = 0;
                    return true;
                }
            }
            return false;
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (WinChild* c = childOf(d->hwndItem); c && c->drawItem(*d)) {
                *result = TRUE;
                return true;
            }
            return false;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN: {
            // Without an object the message kind decides: edits and list boxes are fields, statics
            // and buttons are not.
            WinChild* c = childOf(HWND(lp));
            // A read-only or disabled edit asks with WM_CTLCOLORSTATIC: still a field.
            bool field = c ? c->isField() : msg != WM_CTLCOLORSTATIC && msg != WM_CTLCOLORBTN;
            // The system does not free the brush returned from a colour message, so it stays with
            // its owner. A null brush leaves the control its default colours.
            if (HBRUSH brush = theme().controlColors(HDC(wp), field)) {
                *result = LRESULT(brush);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

// Buttons

WinButton::WinButton(HWND parent, int id, const std::string& caption, bool flat) : flat_(flat) {
    // BS_OWNERDRAW makes the button send WM_DRAWITEM to its parent, which routeChildMessage passes
    // back to drawItem.
    attach(createChild(L"BUTTON", WS_TABSTOP | BS_OWNERDRAW, 0, caption, parent, id));
}

void WinButton::command(WORD code) {
    if (code == BN_CLICKED && onClick) onClick();
}

bool WinButton::drawItem(const DRAWITEMSTRUCT& d) {
    drawButtonFace(d, flat_);
    return true;
}

WinCheckBox::WinCheckBox(HWND parent, int id, const std::string& caption) {
    attach(createChild(L"BUTTON", WS_TABSTOP | BS_OWNERDRAW, 0, caption, parent, id));
    hook(hwnd_);
}

// The single path for changes by click, by program and by BM_SETCHECK, so onClick runs for each of
// them. Setting the value it already has does nothing, which also stops a handler that sets the
// same state from recursing.
void WinCheckBox::setChecked(bool on) {
    if (on == checked_) return;
    checked_ = on;
    InvalidateRect(hwnd_, nullptr, TRUE);
    if (onClick) onClick();
}

void WinCheckBox::command(WORD code) {
    if (code == BN_CLICKED) setChecked(!checked_);
}

bool WinCheckBox::hookMessage(HWND, UINT msg, WPARAM wp, LPARAM, LRESULT* result) {
    // An owner-drawn button keeps no check state; answer for it so that other programs
    // (and accessibility tools) read the box as a check box.
    if (msg == BM_GETCHECK) {
        *result = checked_ ? BST_CHECKED : BST_UNCHECKED;
        return true;
    }
    if (msg == BM_SETCHECK) {
        // Any value other than BST_CHECKED, the indeterminate state included, unchecks the box.
        setChecked(wp == BST_CHECKED);
        *result = 0;
        return true;
    }
    return false;
}

bool WinCheckBox::drawItem(const DRAWITEMSTRUCT& d) {
    const Palette& p = theme().palette();
    RECT r = d.rcItem;
    win::ScopedBrush back(CreateSolidBrush(p.window));
    FillRect(d.hDC, &r, back.get());
    const int h = r.bottom - r.top;
    // The box is 13 pixels at 96 DPI and grows with the window's DPI: at 144 DPI, 19.5 is rounded
    // to 20.
    const int box = MulDiv(13, int(windowDpi(d.hwndItem)), 96);
    // Centred vertically: with an item 24 high and a box of 13, the box starts 5 pixels down.
    RECT b{r.left + 1, r.top + (h - box) / 2, r.left + 1 + box, r.top + (h - box) / 2 + box};
    win::ScopedBrush field(CreateSolidBrush(p.field));
    FillRect(d.hDC, &b, field.get());
    win::ScopedPen framePen(CreatePen(PS_SOLID, 1, (d.itemState & ODS_FOCUS) ? p.selection : p.border));
    {
        win::ScopedSelect s1(d.hDC, framePen.get());
        win::ScopedSelect s2(d.hDC, GetStockObject(NULL_BRUSH));
        Rectangle(d.hDC, b.left, b.top, b.right, b.bottom);
    }
    if (checked_) {
        // The tick thickens with the box but never gets thinner than 2 pixels: a box of 13 gives
        // 2, one of 26 gives 4.
        win::ScopedPen tick(CreatePen(PS_SOLID, std::max(2, box / 6), p.text));
        win::ScopedSelect s(d.hDC, tick.get());
        // Fractions of the box keep the tick's shape at any DPI. For a box of 13 the points lie at
        // (2,6), (5,9) and (11,3) from its corner.
        POINT pts[3] = {{b.left + box / 5, b.top + box / 2},
                        {b.left + box * 2 / 5, b.top + box * 3 / 4},
                        {b.right - box / 5, b.top + box / 4}};
        Polyline(d.hDC, pts, 3);
    }
    wchar_t text[128];
    GetWindowTextW(d.hwndItem, text, 128);
    RECT t = r;
    // The gap before the text follows the box size: 4 pixels for a box of 13.
    t.left = b.right + box / 3;
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, (d.itemState & ODS_DISABLED) ? p.disabledText : p.text);
    DrawTextW(d.hDC, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return true;
}

WinLabel::WinLabel(HWND parent, int id, const std::string& caption, DWORD align) {
    // SS_CENTERIMAGE centres a single line of text vertically, and SS_NOPREFIX shows an ampersand
    // as itself.
    attach(createChild(L"STATIC", align | SS_NOPREFIX | SS_CENTERIMAGE, 0, caption, parent, id));
}

// Edits

WinEdit::WinEdit(HWND parent, int id, const std::string& text, Options options) : options_(options) {
    DWORD style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (options.centred ? ES_CENTER : ES_LEFT);
    // The first text is given at creation, before the object is attached, so it does not run
    // onChange.
    attach(createChild(L"EDIT", style, 0, text, parent, id));
    hook(hwnd_);
}

void WinEdit::setText(const std::string& text) {
    // Equal text is not set again: the caret and selection stay, onChange does not run, and a
    // handler that writes the same text back cannot loop.
    if (text == this->text()) return;
    setWindowText(hwnd_, text);  // EN_CHANGE runs onChange
}

void WinEdit::command(WORD code) {
    if (code == EN_CHANGE && onChange) onChange();
}

// Returns true when the message is finished with and *result is its answer; false lets the native
// edit handle it. The key handlers work on a local copy that they may change, and setting it to
// zero consumes the key.
bool WinEdit::hookMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (msg) {
        // The dialog manager passes a MSG only when it asks about a particular key. For other
        // questions lp is null and the edit's own answer stands.
        case WM_GETDLGCODE:
            // Enter belongs to the field's own handler, not to a default button.
            if (lp && reinterpret_cast<const MSG*>(lp)->wParam == VK_RETURN) {
                *result = DLGC_WANTALLKEYS | DefSubclassProc(hwnd_, msg, wp, lp);
                return true;
            }
            return false;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Enter with Alt held comes as a system key; the field's handler sees it as Enter.
            if (msg == WM_SYSKEYDOWN && wp != VK_RETURN) return false;
            if (onKeyDown) {
                int key = int(wp);
                onKeyDown(key, keyShiftState());
                // Only zero is acted on; any other change is dropped and the edit gets the
                // original key. A consumed key can still bring a WM_CHAR, which onKeyPress has to
                // consume for itself.
                if (key == 0) {
                    *result = 0;
                    return true;
                }
            }
            return false;
        case WM_SYSCHAR:
            // The character of a consumed Alt+Enter would look for a menu and beep.
            if (wp == VK_RETURN && onKeyDown) {
                *result = 0;
                return true;
            }
            return false;
        case WM_CHAR:
            if (onKeyPress) {
                // Three outcomes: zero swallows the character, a different value replaces it, and
                // the same value falls through to the edit. A handler that turns 'a' into 'A' thus
                // makes the edit insert 'A'.
                char16_t ch = char16_t(wp);
                onKeyPress(ch);
                if (ch == 0) {
                    *result = 0;
                    return true;
                }
                if (ch != char16_t(wp)) {
                    *result = DefSubclassProc(hwnd_, msg, WPARAM(ch), lp);
                    return true;
                }
            }
            // A single-line edit beeps at Enter it has no use for.
            if (wp == VK_RETURN) {
                *result = 0;
                return true;
            }
            return false;
        // The edit takes the focus first and the IME is closed last, so that nothing the edit does
        // on focus comes after the closing.
        case WM_SETFOCUS:
            if (options_.imeClosed) {
                *result = DefSubclassProc(hwnd_, msg, wp, lp);
                closeIme(hwnd_);
                return true;
            }
            return false;
        default:
            return false;
    }
}

// The log

WinMemo::WinMemo(HWND parent, int id) {
    // Without ES_AUTOHSCROLL long lines wrap at the control's width. ES_WANTRETURN lets Enter
    // start a new line instead of pressing a default button.
    attach(createChild(L"EDIT", WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0,
                       "", parent, id));
    SetWindowTheme(hwnd_, L"DarkMode_Explorer", nullptr);
    hook(hwnd_);
}

// The break goes before the new line, not after it, so the text never ends in an extra empty line:
// "a" then "b" gives "a\r\nb".
void WinMemo::appendLine(const std::string& line) {
    const int length = GetWindowTextLengthW(hwnd_);
    std::wstring add = (length > 0 ? L"\r\n" : L"") + widen(line);
    // An empty selection at the end makes EM_REPLACESEL insert there and leave the earlier text
    // alone. A selection the user had made is lost.
    SendMessageW(hwnd_, EM_SETSEL, length, length);
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, LPARAM(add.c_str()));
}

std::vector<std::string> WinMemo::lines() const { return splitLines(windowText(hwnd_)); }

// The logical line of the caret. EM_LINEFROMCHAR would count the lines the control wraps,
// which are not the lines the log holds; so count the line breaks before the caret.
int WinMemo::caretLine() const {
    DWORD start = 0;
    // With text selected, the start of the selection counts as the caret.
    SendMessageW(hwnd_, EM_GETSEL, WPARAM(&start), 0);
    const std::wstring text = wideWindowText(hwnd_);
    const size_t end = std::min<size_t>(start, text.size());
    int line = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == L'\n' || (text[i] == L'\r' && (i + 1 >= text.size() || text[i + 1] != L'\n'))) ++line;
    }
    return line;
}

bool WinMemo::hookMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (msg == WM_LBUTTONDBLCLK) {
        *result = DefSubclassProc(hwnd_, msg, wp, lp);  // the caret moves to the clicked line first
        if (onDblClick) onDblClick();
        return true;
    }
    return false;
}

// The list box: sorted by our own order (listOrderLess), the same natively and here.

WinListBox::WinListBox(HWND parent, int id) {
    // LBS_SORT is left out because the native order would compete with the one add() uses.
    // LBS_NOTIFY is needed for LBN_SELCHANGE to reach command().
    attach(createChild(L"LISTBOX",
                       WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT, 0, "",
                       parent, id));
    SetWindowTheme(hwnd_, L"DarkMode_Explorer", nullptr);
}

int WinListBox::count() const { return int(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }

std::string WinListBox::item(int index) const {
    LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, WPARAM(index), 0);
    // An index out of range gives an empty string.
    if (n == LB_ERR) return {};
    // LB_GETTEXT also writes a terminator, hence one character more. The length asked for
    // beforehand may exceed the real one, so the string is then cut to the count actually copied.
    std::wstring text(size_t(n) + 1, L'\0');
    n = SendMessageW(hwnd_, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(n == LB_ERR ? 0 : size_t(n));
    return narrow(text);
}

std::vector<std::string> WinListBox::items() const {
    std::vector<std::string> out;
    for (int i = 0, n = count(); i < n; ++i) out.push_back(item(i));
    return out;
}

// The lines end up in sorted order, not in the order given, because each goes through add(). The
// selection is lost. Redrawing is off meanwhile to avoid flicker, so the box must be invalidated
// afterwards.
void WinListBox::setItems(const std::vector<std::string>& lines) {
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    for (const auto& line : lines) add(line);
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Reads back the whole list to find the place, so filling a list costs time that grows with the
// square of its length. Returns the new index, or a negative value when the insertion fails.
int WinListBox::add(const std::string& line) {
    const int at = sortedInsertIndex(items(), line);
    return int(SendMessageW(hwnd_, LB_INSERTSTRING, WPARAM(at), LPARAM(widen(line).c_str())));
}

void WinListBox::remove(int index) { SendMessageW(hwnd_, LB_DELETESTRING, WPARAM(index), 0); }

void WinListBox::setItem(int index, const std::string& line) {
    // Must be asked before the deletion, which clears the selection of this item. A list box has
    // no message to change a text, so the item is deleted and inserted at the same index; it is
    // not sorted anew.
    const bool selected = itemIndex() == index;
    SendMessageW(hwnd_, LB_DELETESTRING, WPARAM(index), 0);
    SendMessageW(hwnd_, LB_INSERTSTRING, WPARAM(index), LPARAM(widen(line).c_str()));
    if (selected) setItemIndex(index);
}

int WinListBox::itemIndex() const {
    LRESULT i = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    return i == LB_ERR ? -1 : int(i);
}

// An index of -1 clears the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so onClick does not
// run for changes made here.
void WinListBox::setItemIndex(int index) { SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(index), 0); }

void WinListBox::command(WORD code) {
    if (code == LBN_SELCHANGE && onClick) onClick();
}

// Does not use attach, so the parent's routing finds no object for this window; it draws itself in
// paint().
WinShape::WinShape(HWND parent, int id) {
    create(L"VorlixShape", 0, WS_CHILD | WS_VISIBLE, L"", 0, 0, 17, 15, parent, reinterpret_cast<HMENU>(INT_PTR(id)));
}

void WinShape::setBrushColor(ColorValue color) {
    color_ = color;
    // No erasing is needed, since paint() covers the whole area.
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void WinShape::paint(HDC dc, const RECT& r) {
    // The ground shows at the corners outside the rounded shape. The system colour stands in when
    // the theme has no brush.
    FillRect(dc, &r, theme().windowBrush() ? theme().windowBrush() : GetSysColorBrush(COLOR_BTNFACE));
    const Rgb c = resolveColor(color_);
    win::ScopedBrush fill(CreateSolidBrush(RGB(c.r, c.g, c.b)));
    win::ScopedPen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    win::ScopedSelect s1(dc, fill.get());
    win::ScopedSelect s2(dc, pen.get());
    const int round = std::min(r.right, r.bottom) / 4;
    RoundRect(dc, 0, 0, r.right, r.bottom, round, round);
}

WinImage::WinImage(HWND parent, int id) {
    create(L"VorlixImage", 0, WS_CHILD | WS_VISIBLE, L"", 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(INT_PTR(id)));
}

void WinImage::setPicture(const Image& image) {
    image_ = image;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void WinImage::clearPicture() {
    image_ = Image();
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void WinImage::paint(HDC dc, const RECT& r) {
    FillRect(dc, &r, theme().windowBrush() ? theme().windowBrush() : GetSysColorBrush(COLOR_BTNFACE));
    // Also keeps the scale below from dividing by a zero width or height.
    if (image_.empty() || r.right <= 0 || r.bottom <= 0) return;
    // Scale to fit keeping the proportions, centred.
    const double sx = double(r.right) / image_.width(), sy = double(r.bottom) / image_.height();
    // The smaller factor makes both sides fit: a 200 by 100 picture in a 100 by 100 window gets
    // 0.5, becomes 100 by 50 and starts at y = 25.
    const double s = std::min(sx, sy);
    // At least one pixel each way, so that a very long, thin picture does not vanish.
    const int w = std::max(1, int(image_.width() * s + 0.5)), h = std::max(1, int(image_.height() * s + 0.5));
    const int x = (r.right - w) / 2, y = (r.bottom - h) / 2;
    // DIB rows are BGR, padded to four bytes.
    const int stride = (image_.width() * 3 + 3) & ~3;
    // Rows are padded at the end: 5 pixels take 15 bytes, so the stride is 16.
    std::vector<uint8_t> bits(size_t(stride) * size_t(image_.height()));
    for (int row = 0; row < image_.height(); ++row) {
        const uint8_t* src = image_.row(row);
        uint8_t* dst = bits.data() + size_t(row) * size_t(stride);
        for (int col = 0; col < image_.width(); ++col) {
            dst[col * 3] = src[col * 3 + 2];
            dst[col * 3 + 1] = src[col * 3 + 1];
            dst[col * 3 + 2] = src[col * 3];
        }
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = image_.width();
    // A negative height marks the rows as running from the top down, as they were copied; a
    // positive one would show the picture upside down.
    bi.bmiHeader.biHeight = -image_.height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    // HALFTONE requires the brush origin to be set again after the mode is chosen.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, x, y, w, h, 0, 0, image_.width(), image_.height(), bits.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

WinPanel::WinPanel(HWND parent, int id) {
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside the panel, and WS_CLIPCHILDREN keeps
    // the panel's painting off them.
    create(L"VorlixPanel", WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", 0, 0, 10, 10, parent,
           reinterpret_cast<HMENU>(INT_PTR(id)));
}

LRESULT WinPanel::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // Controls notify their direct parent, so those inside a panel never reach the form's routing
    // and must be served here.
    if (routeChildMessage(hwnd(), msg, wp, lp, &result)) return result;
    return PaintedWindow::handleMessage(msg, wp, lp);
}

void WinPanel::paint(HDC dc, const RECT& r) {
    FillRect(dc, &r, theme().windowBrush() ? theme().windowBrush() : GetSysColorBrush(COLOR_BTNFACE));
}

void WinGroupBox::paint(HDC dc, const RECT& r) {
    // The ground comes first, as it would cover the frame.
    WinPanel::paint(dc, r);
    win::ScopedPen pen(CreatePen(PS_SOLID, 1, theme().palette().border));
    win::ScopedSelect selectPen(dc, pen.get());
    win::ScopedSelect selectBrush(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

WinSplitter::WinSplitter(HWND parent, int id) {
    create(L"VorlixSplitter", 0, WS_CHILD | WS_VISIBLE, L"", 0, 0, 10, 7, parent, reinterpret_cast<HMENU>(INT_PTR(id)));
}

LRESULT WinSplitter::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SETCURSOR:
            SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
            // TRUE ends the cursor handling; otherwise the default would set the class cursor
            // again.
            return TRUE;
        case WM_LBUTTONDOWN: {
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            // Screen coordinates, because the bar itself may move during the drag and its client
            // coordinates would move with it.
            ClientToScreen(hwnd(), &p);
            lastY_ = p.y;
            dragging_ = true;
            // Capture keeps the mouse messages coming when the pointer leaves the narrow bar.
            SetCapture(hwnd());
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging_) {
                POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                ClientToScreen(hwnd(), &p);
                // Reports the step since the last move, not since the start: going from 300 to 304
                // and then to 303 gives 4 and -1.
                if (p.y != lastY_ && onDrag) onDrag(p.y - lastY_);
                lastY_ = p.y;
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (dragging_) {
                // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here at once.
                // That message also ends the drag when another window takes the capture.
                dragging_ = false;
                if (msg == WM_LBUTTONUP) ReleaseCapture();
            }
            return 0;
        default:
            return PaintedWindow::handleMessage(msg, wp, lp);
    }
}

void WinSplitter::paint(HDC dc, const RECT& r) {
    const Palette& p = theme().palette();
    win::ScopedBrush back(CreateSolidBrush(theme().active() ? p.window : GetSysColor(COLOR_BTNFACE)));
    FillRect(dc, &r, back.get());
    win::ScopedPen pen(CreatePen(PS_SOLID, 1, p.border));
    win::ScopedSelect s(dc, pen.get());
    const int y = r.bottom / 2;
    MoveToEx(dc, r.right / 2 - 12, y, nullptr);
    LineTo(dc, r.right / 2 + 12, y);
}

// The popup menu

void WinPopupMenu::addItem(const std::string& caption, WinMenuItem* item) {
    if (!item) {
        AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
        return;
    }
    // Stored first so that the new size serves as the command id. Ids start at 1, because 0 means
    // that nothing was chosen; separators take none. The items are not owned and must outlive the
    // menu.
    items_.push_back(item);
    AppendMenuW(menu_.get(), MF_STRING, UINT_PTR(items_.size()), widen(caption).c_str());
}

void WinPopupMenu::popup(PixelPoint screen) {
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, so onClick runs after the
    // menu has closed.
    const UINT chosen = UINT(TrackPopupMenu(menu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                            screen.x, screen.y, 0, owner_, nullptr));
    if (chosen >= 1 && chosen <= items_.size()) {
        WinMenuItem* item = items_[chosen - 1];
        if (item->onClick) item->onClick();
    }
}

// Forms

bool WinForm::createForm(const Options& options, const std::string& caption, HWND owner, int clientWidth96,
                         int clientHeight96) {
    // Stored before the window is created, because handleMessage reads it and may run during
    // creation.
    options_ = options;
    if (!create(options.className, options.exStyle, options.style, widen(caption).c_str(), CW_USEDEFAULT, CW_USEDEFAULT,
                100, 100, owner, nullptr))
        return false;
    // The DPI is known only once the window exists, so it is created small and then resized to the
    // scaled client area.
    dpi_ = windowDpi(hwnd());
    SIZE size = outerSizeFor(clientWidth96, clientHeight96);
    SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    theme().applyToWindow(hwnd());
    tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    // Setting a maximum width also lets a tooltip run over several lines.
    SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, 600);
    return true;
}

SIZE WinForm::outerSizeFor(int clientWidth96, int clientHeight96) const {
    RECT r{0, 0, scaled(clientWidth96, dpi_), scaled(clientHeight96, dpi_)};
    AdjustWindowRectExForDpi(&r, DWORD(GetWindowLongPtrW(hwnd(), GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE)), dpi_);
    // The adjusted rectangle usually starts at negative coordinates, so the size is the difference
    // of its edges.
    return {r.right - r.left, r.bottom - r.top};
}

void WinForm::addHint(HWND control, const std::string& hint) {
    hintTexts_.push_back(widen(hint));
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // uId holds the control's window handle, and the tooltip watches that window's mouse messages
    // by itself, with no relaying needed.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd();
    ti.uId = UINT_PTR(control);
    ti.lpszText = hintTexts_.back().data();
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, LPARAM(&ti));
}

PixelRect WinForm::bounds() const {
    RECT r{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // A minimised window stands far off the screen in a small size; its bounds are the
    // ones it gets back when restored (in workspace coordinates, which start at the work
    // area of its monitor).
    if (IsIconic(hwnd()) && GetWindowPlacement(hwnd(), &placement)) {
        r = placement.rcNormalPosition;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        // Turns workspace into screen coordinates: a taskbar 60 pixels wide at the left shifts the
        // rectangle right by 60, one at the bottom shifts nothing.
        if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY), &monitor))
            OffsetRect(&r, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
    } else {
        GetWindowRect(hwnd(), &r);
    }
    return win::toPixelRect(r);
}

void WinForm::setBounds(const PixelRect& b) {
    SetWindowPos(hwnd(), nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool WinForm::topmost() const { return (GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void WinForm::setTopmost(bool on) {
    // The topmost state has to be changed through SetWindowPos; writing the style bit alone does
    // not move the window.
    SetWindowPos(hwnd(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int WinForm::showModal() {
    // A second call while the dialog is already shown returns at once as cancelled.
    if (inModal_) return kResultCancel;
    inModal_ = true;
    // Reset before onShow, so a result that onShow sets is kept and the loop ends without waiting
    // for a message.
    modalResult_ = kResultNone;
    // The owner is set only while the dialog is shown: a window that owns another one,
    // even a hidden one, cannot always be put back into the topmost band.
    modalOwner_ = GetActiveWindow();
    // A window cannot own itself. With no active window in this thread the dialog runs without an
    // owner.
    if (modalOwner_ == hwnd()) modalOwner_ = nullptr;
    if (modalOwner_) SetWindowLongPtrW(hwnd(), GWLP_HWNDPARENT, LONG_PTR(modalOwner_));
    if (onShow) onShow();
    if (modalOwner_) EnableWindow(modalOwner_, FALSE);
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    MSG msg{};  // GetMessage fails (-1) without filling it
    bool quit = false;
    int quitCode = 0;
    while (modalResult_ == kResultNone) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // Zero is WM_QUIT, whose wParam is the exit code, and -1 is a failure; both end the dialog
        // as cancelled.
        if (got <= 0) {
            quit = true;
            quitCode = int(msg.wParam);
            modalResult_ = kResultCancel;
            break;
        }
        // Handles Tab, Enter and the like. A message it has processed must not be translated or
        // dispatched again.
        if (!IsDialogMessageW(hwnd(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The owner is enabled before the dialog hides; otherwise Windows could find no window here to
    // activate and bring another program to the front.
    if (modalOwner_) EnableWindow(modalOwner_, TRUE);
    ShowWindow(hwnd(), SW_HIDE);
    if (modalOwner_) {
        SetWindowLongPtrW(hwnd(), GWLP_HWNDPARENT, 0);
        SetActiveWindow(modalOwner_);
    }
    modalOwner_ = nullptr;
    inModal_ = false;
    // This loop has taken the WM_QUIT meant for the whole program, so it is posted again for the
    // outer loop.
    if (quit) PostQuitMessage(quitCode);
    return modalResult_;
}

void WinForm::setModalResult(int result) {
    modalResult_ = result;
    // Wakes the modal loop when the result comes from outside a message of its own.
    if (inModal_) PostMessageW(hwnd(), WM_NULL, 0, 0);
}

LRESULT WinForm::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (routeChildMessage(hwnd(), msg, wp, lp, &result)) return result;
    switch (msg) {
        case WM_ERASEBKGND:
            if (theme().windowBrush()) {
                RECT r;
                GetClientRect(hwnd(), &r);
                FillRect(HDC(wp), &r, theme().windowBrush());
                return 1;
            }
            break;
        case WM_SIZE:
            // A minimised window has no useful client area to lay out.
            if (onLayout && wp != SIZE_MINIMIZED) onLayout();
            return 0;
        case WM_DPICHANGED: {
            // The order matters: the new DPI first, then the fonts made for it, then the rectangle
            // the system suggests, then the layout. The last call covers a size that did not
            // change and so brought no WM_SIZE.
            dpi_ = HIWORD(wp);
            if (onDpiChanged) onDpiChanged();
            const RECT* r = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            if (onLayout) onLayout();
            return 0;
        }
        case WM_CLOSE:
            // A dialog is hidden, not destroyed, so it can be shown again. When modal it only gets
            // its result here, and showModal does the hiding.
            if (!options_.mainWindow) {
                if (inModal_)
                    modalResult_ = kResultCancel;
                else
                    ShowWindow(hwnd(), SW_HIDE);
                return 0;
            }
            // With no handler set, the main window may close.
            if (onCloseQuery && !onCloseQuery()) return 0;
            DestroyWindow(hwnd());
            return 0;
        case WM_QUERYENDSESSION:
            // Nothing here may hold up a logoff; the work of an exit follows at WM_ENDSESSION.
            return TRUE;
        case WM_ENDSESSION:
            // A zero wp means the session is not ending after all.
            if (wp && onEndSession) onEndSession();
            return 0;
        case WM_DESTROY:
            if (onDestroy) onDestroy();
            // Only the main window ends the message loop; destroying a dialog leaves the program
            // running.
            if (options_.mainWindow) PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return BaseWindow::handleMessage(msg, wp, lp);
}

}  // namespace vorlix::ui
