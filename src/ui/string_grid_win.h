// The result grid: a window of our own over cells it is given. A fixed header row and a fixed
// first column, per-column widths (0 hides a column), rows 21 pixels high, cells edited in
// place, a range selection, and the events the review handlers hang on.
#pragma once

#include <windows.h>

#include <vector>

#include "base/scoped_win.h"
#include "ui/base_window_win.h"
#include "ui/components.h"

namespace vorlix::ui {

class WinStringGrid : public PaintedWindow, public StringGrid, private ControlHook {
public:
    WinStringGrid(HWND parent, int id);

    bool enabled() const override { return IsWindowEnabled(hwnd()) != FALSE; }
    void setEnabled(bool on) override { EnableWindow(hwnd(), on); }
    PixelRect screenBounds() const override { return screenBoundsOf(hwnd()); }

    void setCells(GridCells* cells) override;
    void tableChanged() override;
    void beginUpdate() override { ++updating_; }
    void endUpdate() override;
    int col() const override { return col_; }
    int row() const override { return row_; }
    void setCol(int col) override;
    bool setRow(int row) override;
    int colWidth(int col) const override {
        return size_t(col) < widths_.size() ? widths_[size_t(col)] : kDefaultColWidth;
    }
    void setColWidth(int col, int width) override;

    // Remakes the font and sizes for the window's DPI.
    void updateDpi();

    static constexpr int kRowHeight = 21;
    static constexpr int kDefaultColWidth = 64;

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    struct Cell {
        int col = -1, row = -1;
    };
    bool hookMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;  // the editor
    void paint(HDC dc, const RECT& client) override;
    int px(int value96) const;
    // The cells' rows (the header alone without cells) and columns.
    int rowCount() const { return cells_ ? cells_->rowCount() : 1; }
    int columnCount() const { return cells_ ? cells_->columnCount() : 0; }
    const std::string& cellText(int col, int row) const;
    int colPixelWidth(int col) const { return px(colWidth(col)); }
    int rowPixelHeight() const { return px(kRowHeight); }
    // The cell's rectangle in client coordinates; false when it is not visible.
    bool cellRect(int col, int row, RECT* r) const;
    Cell hitTest(int x, int y) const;
    // Who moves the current cell: code raises no event; the user raises onClick when the
    // cell changes, and a click raises it even on the current cell.
    enum class Mover { Code, User, Click };
    void moveTo(int col, int row, bool extend, Mover mover);
    // The next shown data column from col in direction step (+1 or -1), or col at the end.
    int shownCol(int col, int step) const;
    void scrollIntoView();
    void updateScrollBars();
    int visibleRows() const;
    int visibleCols() const;
    std::string tableText() const;
    void startEdit(const std::wstring* initial);
    void endEdit(bool commit);
    void onKey(WPARAM key, bool* handled);
    // Enter with Alt held comes as a system key; it is Enter all the same.
    static bool isKeyDown(UINT msg, WPARAM wp) {
        return msg == WM_KEYDOWN || (msg == WM_SYSKEYDOWN && wp == VK_RETURN);
    }

    GridCells* cells_ = nullptr;
    std::vector<int> widths_;
    int col_ = 1, row_ = 1;
    Cell anchor_{1, 1};
    int topRow_ = 1, leftCol_ = 1;  // first visible scrollable row and column
    int updating_ = 0;
    bool selecting_ = false;
    bool notifying_ = false, renotify_ = false;  // onClick is running; the cell moved meanwhile
    Cell pressed_;  // the fixed cell under the button while it is down; it counts when released there
    UINT dpi_ = 96;
    win::ScopedFont font_;
    HWND editor_ = nullptr;
    Cell editing_;
};

}  // namespace vorlix::ui
