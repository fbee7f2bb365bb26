// The main window as the program builds it, run in this process on a thread of its own:
// the popup menu of "画像確認" read from the menu the window really opens (another
// process cannot read a menu's items under Wine), and the rectangles of the window's
// controls at 96 DPI, as designed and after the window grows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/main_window_control_ids.h"
#include "app/main_window_win.h"
#include "base/files.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

using testing::control;
using testing::topWindow;
using testing::utf8;
using testing::waitFor;

// The program's start-up and message loop on a thread; closed as a user closes it. Its
// settings file lies beside this test program and is removed before and after.
class InProcessApplication {
public:
    InProcessApplication() {
        removeSettings();
        thread_ = std::thread([] { runApplication(GetModuleHandleW(nullptr), SW_SHOWNORMAL); });
        waitFor([&] { return (main = topWindow(GetCurrentProcessId(), ids::kMainFormClass)) != nullptr; }, 60000);
    }
    ~InProcessApplication() {
        // Without a main window the loop never started or already ended.
        if (HWND m = topWindow(GetCurrentProcessId(), ids::kMainFormClass, false)) PostMessageW(m, WM_CLOSE, 0, 0);
        thread_.join();
        removeSettings();
    }
    InProcessApplication(const InProcessApplication&) = delete;
    InProcessApplication& operator=(const InProcessApplication&) = delete;

    HWND item(int id) const { return control(main, id); }
    HWND main = nullptr;

private:
    static void removeSettings() { DeleteFileW(pathBesideExecutable(".ini").wstring().c_str()); }
    std::thread thread_;
};

// A rectangle in the main window's client coordinates.
struct Rect {
    int left, top, width, height;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

Rect clientRect(HWND main, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}

struct MainWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(app.main, nullptr);
        if (GetDpiForWindow(app.main) != 96) GTEST_SKIP() << "the screen is not at 96 DPI";
    }
    Rect rect(int id) { return clientRect(app.main, app.item(id)); }
    InProcessApplication app;
};

TEST_F(MainWindowTest, PopupMenuOfButton8HasItsItemsInOrder) {
    HWND button = app.item(ids::Button8);
    ASSERT_NE(button, nullptr);
    PostMessageW(button, BM_CLICK, 0, 0);  // the menu runs a modal loop on the program's thread
    HWND menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = topWindow(GetCurrentProcessId(), L"#32768")) != nullptr; }));
    const auto hmenu = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    ASSERT_NE(hmenu, nullptr);

    // Captions exactly as given, "-" for a separator line; no accelerator marks were added.
    const std::vector<std::string> expected = {
        "■  CAD からの切り取り画像 (source.png) ",
        "-",
        "■ OCR 後の字消し画像 (resultLN.png) : 文字枠色でライン描画",
        "-",
        "■ OCR 後の字消し画像 (resultBK.png) : 黒色で塗りつぶし",
        "■ OCR 後の字消し画像 (resultWH.png) : 白色で塗りつぶし",
        "-",
        "■ エクスプローラーで VORLIX.exe のフォルダを開く",
        "-",
        "取り消し（メニューを閉じる）",
    };
    std::vector<std::string> items;
    const int count = GetMenuItemCount(hmenu);
    for (int i = 0; i < count; ++i) {
        wchar_t caption[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = caption;
        info.cch = UINT(std::size(caption));
        ASSERT_TRUE(GetMenuItemInfoW(hmenu, UINT(i), TRUE, &info)) << i;
        items.push_back(info.fType & MFT_SEPARATOR ? "-" : utf8(caption));
    }
    EXPECT_EQ(items, expected);

    // Opened with its top-left corner at the button's bottom-left corner.
    RECT m, b;
    GetWindowRect(menu, &m);
    GetWindowRect(button, &b);
    EXPECT_EQ(m.left, b.left);
    EXPECT_EQ(m.top, b.bottom);

    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(waitFor([&] { return topWindow(GetCurrentProcessId(), L"#32768") == nullptr; }));
}

TEST_F(MainWindowTest, ControlRectanglesAsDesignedAndWhenTheWindowGrows) {
    RECT client;
    GetClientRect(app.main, &client);
    ASSERT_EQ(client.right, 596);
    ASSERT_EQ(client.bottom, 460);

    // The sizes the design gives: panels and splitter, the preview, the swatch, the picture.
    struct Fixed {
        int id;
        Rect want;
    };
    const Fixed fixed[] = {
        {ids::Panel2, {0, 0, 596, 182}},
        {ids::Splitter1, {0, 182, 596, 7}},
        {ids::Panel1, {0, 189, 596, 460 - 189}},
        {ids::Image1, {0, 182 - 150, 596, 150}},  // across the width, at the bottom of the upper panel
    };
    for (const Fixed& f : fixed) {
        const Rect r = rect(f.id);
        EXPECT_EQ(r.left, f.want.left) << f.id << " " << r;
        EXPECT_EQ(r.top, f.want.top) << f.id << " " << r;
        EXPECT_EQ(r.width, f.want.width) << f.id << " " << r;
        EXPECT_EQ(r.height, f.want.height) << f.id << " " << r;
    }
    EXPECT_EQ(rect(ids::Shape1).width, 17);
    EXPECT_EQ(rect(ids::Shape1).height, 15);
    EXPECT_EQ(rect(ids::Image2).width, 14);
    EXPECT_EQ(rect(ids::Image2).height, 21);

    // The top row, left to right, above the preview; Button4 at the right edge.
    const int topRow[] = {ids::Button2, ids::Button6, ids::Shape1, ids::Button8, ids::Label2, ids::Button4};
    for (size_t i = 0; i < std::size(topRow); ++i) {
        const Rect r = rect(topRow[i]);
        EXPECT_GE(r.top, 0) << topRow[i];
        EXPECT_LE(r.bottom(), rect(ids::Image1).top) << topRow[i];
        if (i > 0) {
            EXPECT_LE(rect(topRow[i - 1]).right(), r.left) << topRow[i];
        }
    }
    const int button4Margin = 596 - rect(ids::Button4).right();
    EXPECT_GE(button4Margin, 0);
    EXPECT_LE(button4Margin, 8);

    // The lower panel: Edit2 along the top with Image2 at its right end, the row of
    // controls under it, the grid, and the log at the bottom across the width.
    const Rect edit2 = rect(ids::Edit2), image2 = rect(ids::Image2);
    EXPECT_EQ(edit2.left, 0);
    EXPECT_EQ(edit2.top, 189);
    EXPECT_LE(edit2.right(), image2.left);
    EXPECT_LE(image2.right(), 596);
    EXPECT_GE(image2.right(), 596 - 4);
    const int lowerRow[] = {ids::Button1, ids::CheckBox1, ids::CheckBox2, ids::Button3, ids::Edit1,
                            ids::Button7, ids::Edit3,     ids::Label1,    ids::Button5};
    for (size_t i = 0; i < std::size(lowerRow); ++i) {
        const Rect r = rect(lowerRow[i]);
        EXPECT_GE(r.top, edit2.bottom()) << lowerRow[i];
        EXPECT_LE(r.bottom(), rect(ids::StringGrid1).top) << lowerRow[i];
        if (i > 0) {
            EXPECT_LE(rect(lowerRow[i - 1]).right(), r.left) << lowerRow[i];
        }
    }
    const Rect grid = rect(ids::StringGrid1), memo = rect(ids::Memo1);
    EXPECT_EQ(grid.left, 0);
    EXPECT_EQ(grid.width, 596);
    EXPECT_LE(grid.bottom(), memo.top);
    EXPECT_EQ(memo.left, 0);
    EXPECT_EQ(memo.width, 596);
    EXPECT_EQ(memo.bottom(), 460);

    // 100 pixels wider and 60 higher: the grid grows both ways, the log and the preview in
    // width, Button4 and Image2 stay at the right edge, the upper panel keeps its height.
    RECT outer;
    GetWindowRect(app.main, &outer);
    SetWindowPos(app.main, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 60,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(app.main, &client);
    ASSERT_EQ(client.right, 696);
    ASSERT_EQ(client.bottom, 520);
    EXPECT_EQ(rect(ids::Panel2).height, 182);
    EXPECT_EQ(rect(ids::Image1).width, 696);
    EXPECT_EQ(rect(ids::Image1).height, 150);
    EXPECT_EQ(696 - rect(ids::Button4).right(), button4Margin);
    EXPECT_EQ(696 - rect(ids::Image2).right(), 596 - image2.right());
    EXPECT_EQ(rect(ids::StringGrid1).width, grid.width + 100);
    EXPECT_EQ(rect(ids::StringGrid1).height, grid.height + 60);
    EXPECT_EQ(rect(ids::Memo1).width, 696);
    EXPECT_EQ(rect(ids::Memo1).height, memo.height);
    EXPECT_EQ(rect(ids::Memo1).bottom(), 520);
    EXPECT_EQ(rect(ids::Shape1).width, 17);
    EXPECT_EQ(rect(ids::Image2).height, 21);
}

}  // namespace
}  // namespace vorlix
