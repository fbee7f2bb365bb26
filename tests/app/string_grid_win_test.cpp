// The events of the result grid that the review handlers hang on, in a window of this
// process, driven by the window messages of mouse and keys.
#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "headless_main_form.h"
#include "temp_dir.h"
#include "ui/controls_win.h"
#include "ui/string_grid_win.h"
#include "window_driver_win.h"

namespace {

using vorlix::ui::WinStringGrid;

// The main window's review handlers over the real grid and Edit2, in a window of the test's
// own. The other controls are headless and no CAD runs, so the row highlight shows itself in
// Edit2 only: it puts column 1 of the current row there.
class GridEvents : public ::testing::Test, public vorlix::testing::HeadlessMainFormControls {
protected:
    static constexpr int kRows = 40;

    void SetUp() override {
        ASSERT_TRUE(window.createForm({L"VorlixGridTestWindow", WS_POPUP | WS_VISIBLE, 0}, "grid", nullptr, 520, 320));
        winGrid = std::make_unique<WinStringGrid>(window.hwnd(), 100);
        edit2 =
            std::make_unique<vorlix::ui::WinEdit>(window.hwnd(), 101, "", vorlix::ui::WinEdit::Options{true, false});
        vorlix::ui::place(edit2->handle(), 0, 0, 520, 24);
        vorlix::ui::place(winGrid->hwnd(), 0, 30, 520, 290);
        vorlix::MainFormComponents c =
            vorlix::testing::headlessComponents(static_cast<HeadlessMainFormControls&>(*this));
        c.StringGrid1 = winGrid.get();
        c.Edit2 = edit2.get();
        vorlix::MainFormEnvironment env;
        env.programFolder = temp.path() / "";
        env.desktop = desktop;
        mainForm = std::make_unique<vorlix::TForm102>(c, platform, env);
        // Count the grid's own events; the handlers behind them still run.
        winGrid->onClick = [this, handler = winGrid->onClick] {
            ++clicks;
            handler();
        };
        winGrid->onFixedCellClick = [this, handler = winGrid->onFixedCellClick](int col, int row) {
            fixedClicks.emplace_back(col, row);
            handler(col, row);
        };
        vorlix::ResultTable& t = mainForm->ResultTable;
        t.rows[0] = vorlix::resultHeaderRow();
        t.setRowCount(kRows + 1);
        for (int r = 1; r <= kRows; ++r) {
            t.cell(vorlix::kColNo, r) = std::to_string(r);
            t.cell(vorlix::kColText, r) = "row " + std::to_string(r);
            t.cell(vorlix::kColHeight, r) = "2.5";
            t.cell(vorlix::kColAngle, r) = std::to_string((kRows - r) % 7);  // a sort by angle moves rows
            t.cell(vorlix::kColX, r) = "1.0";
            t.cell(vorlix::kColY, r) = "2.0";
        }
        winGrid->setColWidth(6, 0);
        winGrid->setColWidth(7, 0);
        winGrid->tableChanged();
        SetFocus(winGrid->hwnd());
    }

    void TearDown() override { SetKeyboardState(std::array<BYTE, 256>{}.data()); }

    // The centre of a cell while the grid shows its first rows and columns.
    LPARAM cellPoint(int col, int row) const {
        const UINT dpi = GetDpiForWindow(winGrid->hwnd());
        auto px = [dpi](int v) { return MulDiv(v, int(dpi), 96); };
        int x = 0;
        for (int c = 0; c < col; ++c) x += px(winGrid->colWidth(c));
        return MAKELPARAM(x + px(winGrid->colWidth(col)) / 2, px(WinStringGrid::kRowHeight) * row + px(10));
    }
    void mouse(UINT msg, int col, int row, WPARAM buttons = 0) {
        SendMessageW(winGrid->hwnd(), msg, buttons, cellPoint(col, row));
    }
    void press(int col, int row) { mouse(WM_LBUTTONDOWN, col, row, MK_LBUTTON); }
    void dragTo(int col, int row) { mouse(WM_MOUSEMOVE, col, row, MK_LBUTTON); }
    void release(int col, int row) { mouse(WM_LBUTTONUP, col, row); }
    void click(int col, int row) {
        press(col, row);
        release(col, row);
    }
    // A key as the message loop hands it on: Enter with Alt held is a system key.
    static void key(HWND to, WPARAM vk, bool shift = false, bool alt = false) {
        std::array<BYTE, 256> state{};
        if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        if (alt) state[VK_MENU] = state[VK_LMENU] = 0x80;
        SetKeyboardState(state.data());
        const LPARAM context = alt ? LPARAM(1) << 29 : 0;
        SendMessageW(to, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1 | context);
        if (vk == VK_RETURN) SendMessageW(to, alt ? WM_SYSCHAR : WM_CHAR, L'\r', 1 | context);
        SendMessageW(to, alt ? WM_SYSKEYUP : WM_KEYUP, vk, LPARAM(1) | context | LPARAM(3) << 30);
        SetKeyboardState(std::array<BYTE, 256>{}.data());
    }
    // The row's text after a hand edit in the grid, so that Edit2 can only show it when the
    // highlight ran after the edit.
    void markRow(int row) { mainForm->ResultTable.cell(vorlix::kColText, row) = "marked " + std::to_string(row); }

    vorlix::testing::TempDir temp;
    vorlix::ui::WinForm window;
    std::unique_ptr<WinStringGrid> winGrid;
    std::unique_ptr<vorlix::ui::WinEdit> edit2;
    std::unique_ptr<vorlix::TForm102> mainForm;
    int clicks = 0;
    std::vector<std::pair<int, int>> fixedClicks;
};

TEST_F(GridEvents, ClickAndClickOnTheCurrentCellRunTheHighlight) {
    click(1, 3);
    EXPECT_EQ(winGrid->row(), 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit2->text(), "row 3");
    // Once more on the same cell: the user asks for the highlight again.
    markRow(3);
    click(1, 3);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(edit2->text(), "marked 3");
    // Another column of the current row is another cell.
    click(2, 3);
    EXPECT_EQ(winGrid->col(), 2);
    EXPECT_EQ(clicks, 3);
}

TEST_F(GridEvents, DragMovesTheHighlightWithTheCurrentCell) {
    press(1, 2);
    dragTo(1, 3);
    dragTo(1, 4);
    dragTo(1, 4);  // no new cell, no event
    release(1, 4);
    EXPECT_EQ(winGrid->row(), 4);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(edit2->text(), "row 4");
    // What the user types now belongs to row 4; row 2 keeps its text.
    SetWindowTextW(edit2->handle(), L"typed");
    EXPECT_EQ(mainForm->ResultTable.cell(vorlix::kColText, 4), "typed");
    EXPECT_EQ(mainForm->ResultTable.cell(vorlix::kColText, 2), "row 2");
}

// A button that went up where the grid did not see it (a message box took the capture)
// ends the drag: moving the pointer afterwards selects nothing.
TEST_F(GridEvents, PointerMovesWithoutTheButtonDoNotDrag) {
    press(1, 2);
    mouse(WM_MOUSEMOVE, 1, 5);
    mouse(WM_MOUSEMOVE, 1, 6, MK_LBUTTON);
    EXPECT_EQ(winGrid->row(), 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GridEvents, HeaderCountsWhenReleasedOverThePressedCell) {
    struct Case {
        const char* name;
        int pressCol, pressRow, releaseCol, releaseRow;
        bool counts;
    };
    const Case cases[] = {
        {"same header", 3, 0, 3, 0, true},           {"other header", 3, 0, 4, 0, false},
        {"onto a data cell", 3, 0, 3, 2, false},     {"data row's fixed cell", 0, 2, 0, 2, true},
        {"fixed cell to header", 0, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        fixedClicks.clear();
        press(c.pressCol, c.pressRow);
        release(c.releaseCol, c.releaseRow);
        std::vector<std::pair<int, int>> expected;
        if (c.counts) expected.emplace_back(c.pressCol, c.pressRow);
        EXPECT_EQ(fixedClicks, expected) << c.name;
    }
    EXPECT_EQ(clicks, 0);
    // The header click reached the sort: by angle, ascending.
    EXPECT_EQ(mainForm->ResultTable.cell(vorlix::kColAngle, 1), "0");
    EXPECT_EQ(mainForm->ResultTable.cell(vorlix::kColAngle, kRows), "6");
}

TEST_F(GridEvents, KeysThatMoveTheCurrentCellRunTheHighlight) {
    struct Case {
        const char* name;
        WPARAM vk;
        bool shift;
        int col, row;  // the current cell after the key, from (1, 10)
    };
    const Case cases[] = {
        {"down", VK_DOWN, false, 1, 11},     {"up", VK_UP, false, 1, 9},       {"right", VK_RIGHT, false, 2, 10},
        {"home", VK_HOME, false, 1, 1},      {"end", VK_END, false, 1, kRows}, {"page down", VK_NEXT, false, 1, -1},
        {"page up", VK_PRIOR, false, 1, -1}, {"tab", VK_TAB, false, 2, 10},    {"shift tab", VK_TAB, true, 5, 9},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(winGrid->setRow(10));
        winGrid->setCol(1);
        clicks = 0;
        markRow(winGrid->row());
        key(winGrid->hwnd(), c.vk, c.shift);
        EXPECT_EQ(winGrid->col(), c.col) << c.name;
        if (c.row > 0)
            EXPECT_EQ(winGrid->row(), c.row) << c.name;
        else
            EXPECT_NE(winGrid->row(), 10) << c.name;
        EXPECT_EQ(clicks, 1) << c.name;
        EXPECT_EQ(edit2->text(), mainForm->ResultTable.cell(vorlix::kColText, winGrid->row())) << c.name;
    }
    // Keys that leave the current cell where it is raise nothing: left of column 1, up from row 1.
    ASSERT_TRUE(winGrid->setRow(1));
    winGrid->setCol(1);
    clicks = 0;
    key(winGrid->hwnd(), VK_LEFT);
    key(winGrid->hwnd(), VK_UP);
    EXPECT_EQ(clicks, 0);
    // The hidden corner columns are never current: right from Y stays on Y.
    winGrid->setCol(5);
    key(winGrid->hwnd(), VK_RIGHT);
    EXPECT_EQ(winGrid->col(), 5);
}

TEST_F(GridEvents, EnterAndAltEnterStepInTheGridAndInEdit2) {
    struct Case {
        const char* name;
        bool inEdit2, shift, alt;
        int from, to;
    };
    const Case cases[] = {
        {"grid enter", false, false, false, 5, 6},
        {"grid alt enter", false, false, true, 5, 6},
        {"grid shift alt enter", false, true, true, 5, 4},
        {"grid alt enter wraps", false, false, true, kRows, 1},
        {"edit2 enter", true, false, false, 5, 6},
        {"edit2 alt enter", true, false, true, 5, 6},
        {"edit2 shift alt enter", true, true, true, 1, kRows},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(winGrid->setRow(c.from));
        markRow(c.to);
        key(c.inEdit2 ? edit2->handle() : winGrid->hwnd(), VK_RETURN, c.shift, c.alt);
        EXPECT_EQ(winGrid->row(), c.to) << c.name;
        EXPECT_EQ(edit2->text(), "marked " + std::to_string(c.to)) << c.name;
        // Enter is the step only: no cell editor opened, no character left in Edit2.
        HWND editor = FindWindowExW(winGrid->hwnd(), nullptr, L"EDIT", nullptr);
        EXPECT_FALSE(editor && IsWindowVisible(editor)) << c.name;
    }
}

// The same through the system's input: the pointer and the keyboard as a user works them,
// the messages made by the system (capture, WM_SYSKEYDOWN for Alt+Enter) and handed on by a
// message loop of this thread.
class GridInput : public GridEvents {
protected:
    // Runs the message loop until the condition holds or a generous time is up.
    template <class Pred>
    bool pumpUntil(Pred pred, DWORD ms = 20000) {
        const DWORD start = GetTickCount();
        while (!pred()) {
            if (GetTickCount() - start > ms) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        return true;
    }
    // Waits until the system's queue is empty, so that the next check sees every message.
    void settle() {
        pumpUntil([] { return false; }, 300);
    }
    static void send(std::vector<INPUT> inputs) { SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)); }
    void pointer(int col, int row, DWORD flags) {
        const LPARAM at = cellPoint(col, row);
        POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        ClientToScreen(winGrid->hwnd(), &p);
        SetCursorPos(p.x, p.y);
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
        in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        send({in});
    }
    static INPUT keyInput(WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return in;
    }
};

TEST_F(GridInput, DragAndAltEnterFromTheSystemsInput) {
    SetForegroundWindow(window.hwnd());
    SetFocus(winGrid->hwnd());
    ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == window.hwnd(); }));
    pointer(1, 2, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(pumpUntil([&] { return winGrid->row() == 2; }));
    pointer(1, 3, 0);
    ASSERT_TRUE(pumpUntil([&] { return winGrid->row() == 3; }));
    pointer(1, 4, 0);
    pointer(1, 4, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(pumpUntil([&] { return winGrid->row() == 4 && GetCapture() == nullptr; }));
    settle();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(edit2->text(), "row 4");

    markRow(5);
    send({keyInput(VK_MENU, false), keyInput(VK_RETURN, false), keyInput(VK_RETURN, true), keyInput(VK_MENU, true)});
    EXPECT_TRUE(pumpUntil([&] { return winGrid->row() == 5; }));
    settle();
    EXPECT_EQ(edit2->text(), "marked 5");

    SetFocus(edit2->handle());
    markRow(6);
    send({keyInput(VK_MENU, false), keyInput(VK_RETURN, false), keyInput(VK_RETURN, true), keyInput(VK_MENU, true)});
    EXPECT_TRUE(pumpUntil([&] { return winGrid->row() == 6; }));
    settle();
    EXPECT_EQ(edit2->text(), "marked 6");
    EXPECT_EQ(GetFocus(), edit2->handle());
}

}  // namespace
