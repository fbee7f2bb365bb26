// The result grid's in-place editor against scrolling, in a window of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/string_grid_win.h"

namespace {

using vorlix::ui::WinStringGrid;

struct Scroll {
    const char* name;
    UINT msg;
    WPARAM wp;
};

class GridEditScroll : public ::testing::TestWithParam<Scroll> {};

// Rows scroll under the editor; it must not stay where it stood over another cell, and
// what was typed goes to the cell it was typed for.
TEST_P(GridEditScroll, EndsTheEditAndKeepsTheText) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    {
        WinStringGrid grid(parent, 100);
        SetWindowPos(grid.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOZORDER);
        grid.table().setRowCount(60);
        grid.tableChanged();
        ASSERT_TRUE(grid.setRow(2));
        grid.setCol(1);

        SendMessageW(grid.hwnd(), WM_CHAR, L'x', 0);
        HWND editor = FindWindowExW(grid.hwnd(), nullptr, L"EDIT", nullptr);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(IsWindowVisible(editor));

        SendMessageW(grid.hwnd(), GetParam().msg, GetParam().wp, 0);
        EXPECT_FALSE(IsWindowVisible(editor));
        EXPECT_EQ(grid.table().cell(1, 2), "x");
        EXPECT_EQ(grid.table().cell(1, 5), "");
    }
    DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(Scrolls, GridEditScroll,
                         ::testing::Values(Scroll{"ScrollBarLineDown", WM_VSCROLL, SB_LINEDOWN},
                                           Scroll{"WheelDown", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA))}),
                         [](const ::testing::TestParamInfo<Scroll>& p) { return std::string(p.param.name); });

}  // namespace
