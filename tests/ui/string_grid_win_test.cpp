// The result grid in a window of this process: its in-place editor against scrolling, and
// its click event against a handler that hands on messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/string_grid_win.h"
#include "window_driver_win.h"

namespace {

using vorlix::ui::WinStringGrid;

struct Scroll {
    const char* name;
    UINT msg;
    WPARAM wp;
};

class GridEditScroll : public ::testing::TestWithParam<Scroll> {};

// Rows of eight empty text cells, the first the header.
struct TextCells final : vorlix::ui::GridCells {
    explicit TextCells(int rows) : cells(size_t(rows), std::vector<std::string>(8)) {}
    int rowCount() const override { return int(cells.size()); }
    int columnCount() const override { return 8; }
    const std::string& cell(int col, int row) const override { return cells.at(size_t(row)).at(size_t(col)); }
    void setCell(int col, int row, const std::string& text) override { cells.at(size_t(row)).at(size_t(col)) = text; }
    std::vector<std::vector<std::string>> cells;
};

// A grid of `rows` rows filling a 400 x 200 popup window of its own. The window goes after
// the grid, also when a test stops half way.
struct GridInWindow {
    explicit GridInWindow(int rows) : cells(rows) {
        SetWindowPos(grid.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOZORDER);
        grid.setCells(&cells);
    }
    TextCells cells;
    vorlix::testing::ScopedWindow parent{CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200,
                                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)};
    WinStringGrid grid{parent.get(), 100};
};

// Rows scroll under the editor; it must not stay where it stood over another cell, and
// what was typed goes to the cell it was typed for.
TEST_P(GridEditScroll, EndsTheEditAndKeepsTheText) {
    GridInWindow w(60);
    ASSERT_NE(w.parent.get(), nullptr);
    WinStringGrid& grid = w.grid;
    ASSERT_TRUE(grid.setRow(2));
    grid.setCol(1);

    SendMessageW(grid.hwnd(), WM_CHAR, L'x', 0);
    HWND editor = FindWindowExW(grid.hwnd(), nullptr, L"EDIT", nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(IsWindowVisible(editor));

    SendMessageW(grid.hwnd(), GetParam().msg, GetParam().wp, 0);
    EXPECT_FALSE(IsWindowVisible(editor));
    EXPECT_EQ(w.cells.cell(1, 2), "x");
    EXPECT_EQ(w.cells.cell(1, 5), "");
}

INSTANTIATE_TEST_SUITE_P(Scrolls, GridEditScroll,
                         ::testing::Values(Scroll{"ScrollBarLineDown", WM_VSCROLL, SB_LINEDOWN},
                                           Scroll{"WheelDown", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA))}),
                         [](const ::testing::TestParamInfo<Scroll>& p) { return std::string(p.param.name); });

// The click event's handler can hand on messages (a call to the CAD does): a move of the
// current cell then does not run the handler inside itself, but once more after it returns.
TEST(GridClickEvent, MovesDuringTheHandlerRunItOnceMoreAfterIt) {
    GridInWindow w(10);
    ASSERT_NE(w.parent.get(), nullptr);
    WinStringGrid& grid = w.grid;
    int depth = 0, maxDepth = 0;
    std::vector<int> rows;
    grid.onClick = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        rows.push_back(grid.row());
        if (rows.size() == 1) SendMessageW(grid.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
        --depth;
    };
    SendMessageW(grid.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(rows, (std::vector<int>{2, 3}));
    EXPECT_EQ(grid.row(), 3);
}

}  // namespace
