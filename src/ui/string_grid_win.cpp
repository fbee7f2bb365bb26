/*
 * Draws and drives a scrolling, editable table whose text lives in the GridCells it is given; the
 * window holds the widths, the current cell, the range's anchor, the scroll position and the edit
 * state. Movement keys, clicks on data cells, setCol and setRow meet in moveTo, which commits an
 * open edit, moves the cell, scrolls and may raise onClick. cellRect and hitTest map between cells
 * and pixels from the same topRow_ and leftCol_, so painting, editing and clicking agree. After
 * the cells change from outside, tableChanged must run, or endUpdate after a batch, to clamp
 * positions and redraw.
 */
#include "ui/string_grid_win.h"

#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>

#include "ui/grid_font.h"
#include "ui/theme_win.h"

namespace vorlix::ui {

namespace {
constexpr int kEditorId = 1;
}  // namespace

WinStringGrid::WinStringGrid(HWND parent, int id) {
    create(L"VorlixStringGrid", WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, L"", 0,
           0, 100, 100, parent, reinterpret_cast<HMENU>(INT_PTR(id)));
    SetWindowTheme(hwnd(), L"DarkMode_Explorer", nullptr);
    // Needs the window to exist: it reads the window's DPI, makes the first font and, through
    // tableChanged, sets the scroll bars.
    updateDpi();
}

// Widths and the row height are kept in 96-DPI units and converted when used, so a DPI change
// leaves widths_ as it is.
int WinStringGrid::px(int value96) const { return scaled(value96, dpi_); }

void WinStringGrid::updateDpi() {
    dpi_ = windowDpi(hwnd());
    font_ = makeFont(widen(kGridFontFace).c_str(), kGridFontPixels, dpi_);
    // The edit control does not own its font, so it has to be handed the new one whenever font_ is
    // replaced.
    if (editor_) SendMessageW(editor_, WM_SETFONT, WPARAM(font_.get()), TRUE);
    tableChanged();
}

void WinStringGrid::setCells(GridCells* cells) {
    // The open edit belongs to the old table, so it is dropped before the pointer changes;
    // committed later, it would land in the new one.
    if (editor_) endEdit(false);
    cells_ = cells;
    if (cells_ && int(widths_.size()) < cells_->columnCount())
        widths_.resize(size_t(cells_->columnCount()), kDefaultColWidth);
    tableChanged();
}

const std::string& WinStringGrid::cellText(int col, int row) const {
    // The function returns a reference, so without cells it needs an empty string that outlives
    // the call.
    static const std::string none;
    return cells_ ? cells_->cell(col, row) : none;
}

void WinStringGrid::tableChanged() {
    if (updating_ > 0) return;
    const int last = rowCount() - 1;
    // The upper bound is kept at 1 or more because std::clamp needs low <= high: with the header
    // alone, last is 0 and the row rests at 1. A current row 9 in a table shrunk to 5 rows becomes
    // row 4.
    row_ = std::clamp(row_, 1, std::max(1, last));
    anchor_.row = std::clamp(anchor_.row, 1, std::max(1, last));
    topRow_ = std::clamp(topRow_, 1, std::max(1, last));
    // The edited row is gone, so there is no cell left to take the text.
    if (editor_ && editing_.row > last) endEdit(false);
    updateScrollBars();
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void WinStringGrid::endUpdate() {
    if (updating_ > 0) --updating_;
    // In nested updates the inner calls return early from tableChanged, as updating_ is still
    // above 0; the outermost one does the work.
    tableChanged();
}

// Column 0 and columns past the end are ignored here, before moveTo could clamp them to a
// neighbour. A valid call commits an open edit and collapses the range, but raises no onClick.
void WinStringGrid::setCol(int col) {
    if (col < 1 || col >= columnCount()) return;
    moveTo(col, row_, false, Mover::Code);
}

bool WinStringGrid::setRow(int row) {
    if (row < 1 || row >= rowCount()) return false;
    moveTo(col_, row, false, Mover::Code);
    return true;
}

void WinStringGrid::setColWidth(int col, int width) {
    if (col < 0) return;
    if (size_t(col) >= widths_.size()) widths_.resize(size_t(col) + 1, kDefaultColWidth);
    widths_[size_t(col)] = std::max(0, width);
    tableChanged();
}

// Counts whole rows below the header and is at least 1, so that paging always moves. With rows of
// 21 pixels and a client height of 221, (221 - 21) / 21 gives 9.
int WinStringGrid::visibleRows() const {
    RECT r{};
    GetClientRect(hwnd(), &r);
    return std::max(1, int(r.bottom - rowPixelHeight()) / std::max(1, rowPixelHeight()));
}

// Hidden columns take no width yet are counted, because the horizontal scroll position is a column
// number. A column cut off at the right edge is not counted.
int WinStringGrid::visibleCols() const {
    RECT r{};
    GetClientRect(hwnd(), &r);
    int x = colPixelWidth(0), n = 0;
    for (int c = leftCol_; c < columnCount(); ++c) {
        x += colPixelWidth(c);
        if (x > r.right) break;
        ++n;
    }
    return std::max(1, n);
}

void WinStringGrid::updateScrollBars() {
    const int dataRows = std::max(0, rowCount() - 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Both ranges start at 1, so a scroll position is directly the number of the first scrolled
    // row or column; the fixed ones take no part.
    si.nMin = 1;
    si.nMax = std::max(1, dataRows);
    si.nPage = UINT(visibleRows());
    si.nPos = topRow_;
    SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
    int lastShown = 1;
    // Trailing hidden columns are left out of the range, or the bar could scroll on to where
    // nothing is shown.
    for (int c = 1; c < columnCount(); ++c)
        if (colWidth(c) > 0) lastShown = c;
    si.nMin = 1;
    si.nMax = lastShown;
    si.nPage = UINT(visibleCols());
    si.nPos = leftCol_;
    SetScrollInfo(hwnd(), SB_HORZ, &si, TRUE);
}

// Fails just for cells scrolled off at the left or top; a cell beyond the right or bottom edge
// still gets its rectangle. With 21-pixel rows and topRow_ 3, row 5 starts at 21 * (1 + 5 - 3) =
// 63.
bool WinStringGrid::cellRect(int col, int row, RECT* r) const {
    int x = 0;
    if (col == 0) {
        x = 0;
    } else {
        if (col < leftCol_) return false;
        x = colPixelWidth(0);
        for (int c = leftCol_; c < col; ++c) x += colPixelWidth(c);
    }
    int y = 0;
    if (row > 0) {
        if (row < topRow_) return false;
        y = rowPixelHeight() * (1 + row - topRow_);
    }
    *r = {x, y, x + colPixelWidth(col), y + rowPixelHeight()};
    return true;
}

// The reverse of cellRect: with 21-pixel rows and topRow_ 3, y = 70 gives 3 + (70 - 21) / 21 = row
// 5. A point below the last row or right of the last column gives {-1, -1}, so callers can test
// the row alone.
WinStringGrid::Cell WinStringGrid::hitTest(int x, int y) const {
    Cell cell;
    const int h = rowPixelHeight();
    if (y < h)
        cell.row = 0;
    else
        cell.row = topRow_ + (y - h) / h;
    if (cell.row >= rowCount()) return {};
    if (x < colPixelWidth(0)) {
        cell.col = 0;
    } else {
        int left = colPixelWidth(0);
        for (int c = leftCol_; c < columnCount(); ++c) {
            const int w = colPixelWidth(c);
            if (w > 0 && x >= left && x < left + w) {
                cell.col = c;
                break;
            }
            left += w;
        }
    }
    if (cell.col < 0) return {};
    return cell;
}

// Out-of-range targets are clamped, so callers may pass row_ - 1 or a whole page without checking.
// With extend the anchor stays put and the range grows between it and the current cell; without it
// the range shrinks to that one cell. The position is already updated when onClick runs.
void WinStringGrid::moveTo(int col, int row, bool extend, Mover mover) {
    if (rowCount() < 2) return;
    col = std::clamp(col, 1, columnCount() - 1);
    row = std::clamp(row, 1, rowCount() - 1);
    // Must come before col_ and row_ change, so that the typed text is stored while the old cell
    // is still current.
    if (editor_) endEdit(true);
    const bool changed = col != col_ || row != row_;
    col_ = col;
    row_ = row;
    if (!extend) anchor_ = {col, row};
    scrollIntoView();
    InvalidateRect(hwnd(), nullptr, FALSE);
    // The highlight follows the current cell wherever the user puts it; a click on the
    // current cell asks for it again (to centre the CAD view once more).
    const bool notify = mover == Mover::Click || (mover == Mover::User && changed);
    if (!notify || !onClick) return;
    // The highlight may call the CAD, and a call can hand on messages: a move then does not
    // start a second highlight inside the first, it asks for one more after it.
    if (notifying_) {
        renotify_ = true;
        return;
    }
    // The flag is cleared by a destructor so that an exception from onClick does not leave it set,
    // which would silence every later highlight.
    struct Notifying {
        bool& flag;
        explicit Notifying(bool& f) : flag(f) { flag = true; }
        ~Notifying() { flag = false; }
    } scope(notifying_);
    // Moves made while onClick runs only set renotify_, so three of them lead to one more call,
    // made when the cell is at its last position.
    do {
        renotify_ = false;
        onClick();
    } while (renotify_);
}

// The start itself is not tested, so 0 with step +1 finds the first shown column and columnCount()
// with step -1 the last.
int WinStringGrid::shownCol(int col, int step) const {
    for (int c = col + step; c >= 1 && c < columnCount(); c += step)
        if (colWidth(c) > 0) return c;
    return col;
}

// Scrolls no further than needed. With 10 visible rows and topRow_ 1, moving to row 30 sets
// topRow_ to 30 - 10 + 1 = 21, which makes row 30 the last whole one.
void WinStringGrid::scrollIntoView() {
    const int rows = visibleRows();
    if (row_ < topRow_)
        topRow_ = row_;
    else if (row_ >= topRow_ + rows)
        topRow_ = row_ - rows + 1;
    if (col_ < leftCol_)
        leftCol_ = col_;
    else {
        RECT client{};
        GetClientRect(hwnd(), &client);
        // Columns leave at the left one by one until the right edge of the current one fits. One
        // wider than the window ends up first, with its right part cut off.
        while (leftCol_ < col_) {
            int right = colPixelWidth(0);
            for (int c = leftCol_; c <= col_; ++c) right += colPixelWidth(c);
            if (right <= client.right) break;
            ++leftCol_;
        }
    }
    updateScrollBars();
}

void WinStringGrid::paint(HDC dc, const RECT& client) {
    const Palette& p = theme().palette();
    const bool dark = theme().active();
    const COLORREF fieldColor = dark ? p.field : GetSysColor(COLOR_WINDOW);
    const COLORREF fixedColor = dark ? p.fixedCell : GetSysColor(COLOR_BTNFACE);
    const COLORREF textColor = dark ? p.text : GetSysColor(COLOR_WINDOWTEXT);
    win::ScopedBrush field(CreateSolidBrush(fieldColor));
    win::ScopedBrush fixed(CreateSolidBrush(fixedColor));
    win::ScopedBrush selected(CreateSolidBrush(p.selection));
    win::ScopedPen line(CreatePen(PS_SOLID, 1, dark ? p.gridLine : GetSysColor(COLOR_BTNSHADOW)));
    // The whole client area is filled first, which covers the space beside and below the cells and
    // lets the InvalidateRect calls skip the erase.
    FillRect(dc, &client, field.get());
    // Declared after the font and pen they select, these are destroyed first, so the objects are
    // out of the DC before they are deleted.
    win::ScopedSelect selectFont(dc, font_.get());
    win::ScopedSelect selectPen(dc, line.get());
    SetBkMode(dc, TRANSPARENT);
    const int left = std::min(anchor_.col, col_), right = std::max(anchor_.col, col_);
    const int top = std::min(anchor_.row, row_), bottom = std::max(anchor_.row, row_);
    const bool focused = GetFocus() == hwnd();
    // One row more than visibleRows() is drawn, for the row that is cut off at the bottom.
    const int lastRow = std::min(rowCount() - 1, topRow_ + visibleRows());
    auto drawCell = [&](int c, int r) {
        RECT rc;
        if (colPixelWidth(c) <= 0 || !cellRect(c, r, &rc)) return;
        const bool isFixed = c == 0 || r == 0;
        const bool inRange = !isFixed && rowCount() > 1 && c >= left && c <= right && r >= top && r <= bottom;
        FillRect(dc, &rc, isFixed ? fixed.get() : (inRange ? selected.get() : field.get()));
        // The grid lines lie inside the cell, on its last pixel column and row, so a neighbour's
        // fill does not wipe them. LineTo leaves out its end point, hence the left - 1 below.
        MoveToEx(dc, rc.right - 1, rc.top, nullptr);
        LineTo(dc, rc.right - 1, rc.bottom - 1);
        LineTo(dc, rc.left - 1, rc.bottom - 1);
        SetTextColor(dc, inRange ? RGB(255, 255, 255) : textColor);
        RECT text = rc;
        text.left += px(2);
        text.right -= 1;
        const std::wstring s = widen(cellText(c, r));
        DrawTextW(dc, s.c_str(), int(s.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        if (focused && c == col_ && r == row_) DrawFocusRect(dc, &rc);
    };
    // The header comes first, then the loop jumps from row 0 to topRow_, passing over the rows
    // scrolled away.
    for (int r = 0; r <= lastRow; r = (r == 0 ? topRow_ : r + 1)) {
        drawCell(0, r);
        for (int c = leftCol_; c < columnCount(); ++c) drawCell(c, r);
    }
}

std::string WinStringGrid::tableText() const {
    std::string text;
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (c) text += '\t';
            text += cellText(c, r);
        }
        text += "\r\n";
    }
    return text;
}

// Opens the editor over the current cell. A typed character, passed as initial, replaces the old
// text and leaves the caret behind it; null takes the cell's text and selects it all. Nothing
// happens on a hidden column or without data rows.
void WinStringGrid::startEdit(const std::wstring* initial) {
    if (rowCount() < 2) return;
    RECT rc;
    if (!cellRect(col_, row_, &rc) || colPixelWidth(col_) <= 0) return;
    // The control is created on first use and then only hidden and shown again, so editor_ being
    // set does not mean that an edit is open; editing_.row >= 0 does.
    if (!editor_) {
        editor_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 10, 10, hwnd(),
                                  reinterpret_cast<HMENU>(INT_PTR(kEditorId)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(editor_, WM_SETFONT, WPARAM(font_.get()), FALSE);
        hook(editor_);
    }
    editing_ = {col_, row_};
    const std::wstring text = initial ? *initial : widen(cellText(col_, row_));
    SetWindowTextW(editor_, text.c_str());
    SetWindowPos(editor_, HWND_TOP, rc.left + 1, rc.top + 1, rc.right - rc.left - 2, rc.bottom - rc.top - 2,
                 SWP_SHOWWINDOW);
    SetFocus(editor_);
    const int end = GetWindowTextLengthW(editor_);
    SendMessageW(editor_, EM_SETSEL, initial ? end : 0, end);
}

void WinStringGrid::endEdit(bool commit) {
    if (!editor_ || editing_.row < 0) return;
    const Cell cell = editing_;
    // Cleared before the control is hidden or loses the focus: WM_KILLFOCUS comes back here with
    // commit set, and would otherwise store text that Escape has just discarded, or store it
    // twice.
    editing_ = {};
    if (commit && cell.row < rowCount() && cells_) cells_->setCell(cell.col, cell.row, windowText(editor_));
    // The focus is taken back only if the editor still had it; when the user has gone to another
    // window, it stays there.
    const bool hadFocus = GetFocus() == editor_;
    ShowWindow(editor_, SW_HIDE);
    if (hadFocus) SetFocus(hwnd());
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void WinStringGrid::onKey(WPARAM key, bool* handled) {
    *handled = true;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const Mover user = Mover::User;
    switch (key) {
        case VK_UP:
            moveTo(col_, row_ - 1, shift, user);
            break;
        case VK_DOWN:
            moveTo(col_, row_ + 1, shift, user);
            break;
        case VK_LEFT:
            moveTo(shownCol(col_, -1), row_, shift, user);
            break;
        case VK_RIGHT:
            moveTo(shownCol(col_, +1), row_, shift, user);
            break;
        case VK_PRIOR:
            moveTo(col_, row_ - visibleRows(), shift, user);
            break;
        case VK_NEXT:
            moveTo(col_, row_ + visibleRows(), shift, user);
            break;
        case VK_HOME:
            moveTo(col_, 1, shift, user);
            break;
        case VK_END:
            moveTo(col_, rowCount() - 1, shift, user);
            break;
        case VK_TAB: {
            // Tab walks the shown cells row by row, Shift+Tab backwards; it stops at either end.
            const int step = shift ? -1 : +1;
            int col = shownCol(col_, step), row = row_;
            // No shown column is left in this direction, so Tab goes on in the next row. With
            // columns 1 to 3 shown, Tab at column 3 of row 2 goes to column 1 of row 3, and
            // Shift+Tab there goes back. In the first or last row the cell stays.
            if (col == col_) {
                const int last = rowCount() - 1;
                if (row_ + step >= 1 && row_ + step <= last) {
                    row = row_ + step;
                    col = shownCol(step > 0 ? 0 : columnCount(), step);
                }
            }
            moveTo(col, row, false, user);
            break;
        }
        case VK_F2:
        case VK_RETURN:
            startEdit(nullptr);
            break;
        default:
            *handled = false;
    }
}

bool WinStringGrid::hookMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    // Keys typed in the cell editor reach the grid's key event first, as if typed in the grid.
    switch (msg) {
        case WM_GETDLGCODE:
            *result = DLGC_WANTALLKEYS | DefSubclassProc(editor_, msg, wp, lp);
            return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            if (!isKeyDown(msg, wp)) return false;
            int key = int(wp);
            if (onKeyDown) onKeyDown(key, keyShiftState());
            // A key that is 0 after onKeyDown counts as dealt with: the typed text is stored and
            // the key goes no further.
            if (key == 0) {
                endEdit(true);
                return true;
            }
            if (key == VK_ESCAPE) {
                endEdit(false);
                return true;
            }
            if (key == VK_RETURN || key == VK_UP || key == VK_DOWN || key == VK_TAB) {
                endEdit(true);
                bool handled = false;
                // Enter just closes the editor; Up, Down and Tab also move the cell as they would
                // in the grid. Left and Right are not in the list, so they move the caret within
                // the text.
                if (key != VK_RETURN) onKey(WPARAM(key), &handled);
                return true;
            }
            return false;
        }
        case WM_CHAR:
        case WM_SYSCHAR:
            if (wp == VK_RETURN || wp == VK_ESCAPE) return true;  // no beep
            return false;
        case WM_KILLFOCUS:
            *result = DefSubclassProc(editor_, msg, wp, lp);
            // False when endEdit itself moved the focus, as it clears editing_ first; true when
            // the user clicked elsewhere, which keeps the text.
            if (editing_.row >= 0) endEdit(true);
            return true;
        default:
            return false;
    }
}

LRESULT WinStringGrid::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE:
            updateScrollBars();
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Taking the focus from the editor commits its text, so an open edit is stored before
            // the click is looked at.
            SetFocus(hwnd());
            const Cell cell = hitTest(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            if (cell.row < 0) return 0;
            if (cell.row == 0 || cell.col == 0) {
                // Fixed cells answer on the button's release, over the same cell.
                pressed_ = cell;
                selecting_ = false;
                SetCapture(hwnd());
                return 0;
            }
            // The first click of the pair made this cell current. A second one that falls on
            // another cell is treated as a plain click.
            if (msg == WM_LBUTTONDBLCLK && cell.col == col_ && cell.row == row_) {
                startEdit(nullptr);
                return 0;
            }
            moveTo(cell.col, cell.row, (wp & MK_SHIFT) != 0, Mover::Click);
            selecting_ = true;
            SetCapture(hwnd());
            return 0;
        }
        case WM_MOUSEMOVE:
            // The button can have gone up unseen (a message box of the highlight took the capture).
            if (selecting_ && !(wp & MK_LBUTTON)) selecting_ = false;
            if (selecting_) {
                // Dragging extends the range; its moving end is the current cell.
                const Cell cell = hitTest(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
                if (cell.row > 0 && cell.col > 0) moveTo(cell.col, cell.row, true, Mover::User);
            }
            return 0;
        case WM_LBUTTONUP: {
            // Both are copied and reset before ReleaseCapture and the handler run, since either
            // can send messages back to this window, such as WM_CAPTURECHANGED, which clears them
            // too.
            const bool wasSelecting = selecting_;
            const Cell pressed = pressed_;
            selecting_ = false;
            pressed_ = {};
            if (GetCapture() == hwnd()) ReleaseCapture();
            if (!wasSelecting && pressed.row >= 0) {
                const Cell cell = hitTest(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
                if (cell.col == pressed.col && cell.row == pressed.row && onFixedCellClick)
                    onFixedCellClick(cell.col, cell.row);
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Capture taken away (a message box, another window): the press is void.
            if (HWND(lp) != hwnd()) {
                selecting_ = false;
                pressed_ = {};
            }
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            if (!isKeyDown(msg, wp)) break;
            int key = int(wp);
            if (onKeyDown) onKeyDown(key, keyShiftState());
            if (key == 0) return 0;
            bool handled = false;
            onKey(WPARAM(key), &handled);
            return 0;
        }
        case WM_SYSCHAR:
            if (wp == VK_RETURN) return 0;  // Alt+Enter was a key down above; no menu beep
            break;
        case WM_CHAR:
            // Control characters, such as 8 from Backspace or 13 from Enter, lie below 0x20 and do
            // not start an edit.
            if (wp >= 0x20 && rowCount() > 1) {
                std::wstring first(1, wchar_t(wp));
                startEdit(&first);
            }
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL: {
            const bool vertical = msg == WM_VSCROLL;
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            GetScrollInfo(hwnd(), vertical ? SB_VERT : SB_HORZ, &si);
            int pos = si.nPos;
            switch (LOWORD(wp)) {
                case SB_LINEUP:
                    --pos;
                    break;
                case SB_LINEDOWN:
                    ++pos;
                    break;
                case SB_PAGEUP:
                    pos -= int(si.nPage);
                    break;
                case SB_PAGEDOWN:
                    pos += int(si.nPage);
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    // Taken from SCROLLINFO because the message itself carries just 16 bits of the
                    // position, too few beyond row 65535.
                    pos = si.nTrackPos;
                    break;
                case SB_TOP:
                    pos = si.nMin;
                    break;
                case SB_BOTTOM:
                    pos = si.nMax;
                    break;
                default:
                    break;
            }
            // The last position still fills the page: with 100 data rows and a page of 20, it is
            // 100 - 20 + 1 = 81, showing rows 81 to 100.
            pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - int(si.nPage) + 1));
            if (editor_) endEdit(true);
            if (vertical)
                topRow_ = pos;
            else
                leftCol_ = pos;
            updateScrollBars();
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // A wheel notch is 120, so turning it away from the user gives -120 / 120 * 3 = -3,
            // three rows up.
            const int steps = -GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3;
            const int last = std::max(1, rowCount() - visibleRows());
            // The editor stands at pixels, not at its cell: it must not stay while rows scroll.
            if (editor_) endEdit(true);
            topRow_ = std::clamp(topRow_ + steps, 1, std::max(1, last));
            updateScrollBars();
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        }
        case WM_COMMAND:
            return 0;
        // The window text is the table, a line per row and a TAB between cells, so that
        // other programs (screen readers, tests) can read what the grid shows.
        case WM_GETTEXTLENGTH:
            return LRESULT(widen(tableText()).size());
        case WM_GETTEXT: {
            if (wp == 0) return 0;
            const std::wstring text = widen(tableText());
            // wp counts the terminating null too, so a buffer of 10 takes 9 characters. The zero
            // test above keeps the subtraction from wrapping round.
            const size_t n = std::min(text.size(), size_t(wp) - 1);
            wchar_t* out = reinterpret_cast<wchar_t*>(lp);
            std::copy_n(text.data(), n, out);
            out[n] = L'\0';
            return LRESULT(n);
        }
        case WM_CTLCOLOREDIT:
            if (HBRUSH b = theme().controlColors(HDC(wp), true)) return LRESULT(b);
            break;
        default:
            break;
    }
    return PaintedWindow::handleMessage(msg, wp, lp);
}

}  // namespace vorlix::ui
