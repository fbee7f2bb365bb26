// Drives VORLIX.exe from outside through window messages: the erased-image entries of the
// image menu against files prepared in a scratch folder, their message boxes, and Enter in
// the step fields.
//   e2e_review_gui_test <VORLIX.exe>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/main_window_control_ids.h"
#include "base/image.h"
#include "base/text.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace {

using namespace vorlix;
using namespace vorlix::testing;

std::wstring g_exe;

// A message box's text: its static control with the ID 0xFFFF.
std::string messageBoxText(HWND box) {
    std::string s = utf8(text(GetDlgItem(box, 0xFFFF)));
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

// VORLIX with the image menu's steps and its message boxes.
class Vorlix : public VorlixProcess {
public:
    using VorlixProcess::VorlixProcess;

    // Opens the image menu (its click runs the menu's modal loop: post it) and picks the
    // entry `downs` steps down, separators skipped, with the keyboard.
    bool chooseImageMenuEntry(int downs) {
        PostMessageW(item(ids::Button8), BM_CLICK, 0, 0);
        if (!waitFor([&] { return topWindow(pid(), L"#32768") != nullptr; })) return false;
        HWND menu = topWindow(pid(), L"#32768");
        for (int i = 0; i < downs; ++i) {
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menu, WM_KEYUP, VK_DOWN, 0xC0000000);
        }
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        return waitFor([&] { return topWindow(pid(), L"#32768") == nullptr; });
    }
    // The next message box: its text, then closed with its OK button.
    std::string answerMessageBox() {
        HWND box = nullptr;
        if (!waitFor([&] { return (box = topWindow(pid(), L"#32770")) != nullptr; })) return "<none>";
        const std::string s = messageBoxText(box);
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
        return s;
    }
    bool noMessageBox() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return topWindow(pid(), L"#32770") == nullptr;
    }
};

constexpr int kLineEntry = 2, kBlackEntry = 3, kWhiteEntry = 4;

class ReviewGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"vorlix_review_gui_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(g_exe.c_str(), file(L"VORLIX.exe").c_str(), FALSE)) << utf8(g_exe);
    }
    void TearDown() override {
        for (const wchar_t* f : {L"VORLIX.exe", L"VORLIX.ini", L"source.png", L"result.txt", L"resultLN.png",
                                 L"resultBK.png", L"resultWH.png"})
            DeleteFileW(file(f).c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring file(const wchar_t* name) const { return folder_ + L"\\" + name; }
    void writeBytes(const wchar_t* name, const std::string& bytes) const {
        std::ofstream(fs::path(file(name)), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::wstring folder_;
};

TEST_F(ReviewGuiTest, ErasedImagesFromTheImageMenu) {
    const Rgb white{255, 255, 255}, black{0, 0, 0}, lime{0, 255, 0};
    savePng(Image(80, 60, Rgb{200, 100, 50}), fs::path(file(L"source.png")));
    writeBytes(L"result.txt", "1: 漢字 (A), (10,20),(50,20),(50,30),(10,30)\r\n2: no box\r\n");

    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    HWND label2 = app.item(ids::Label2);

    ASSERT_TRUE(app.chooseImageMenuEntry(kBlackEntry));
    ASSERT_TRUE(waitFor([&] { return GetFileAttributesW(file(L"resultBK.png").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_TRUE(app.noMessageBox());
    EXPECT_EQ(utf8(text(label2)), "");
    Image out = loadPng(fs::path(file(L"resultBK.png")));
    EXPECT_EQ(out.pixel(30, 25), black);
    EXPECT_EQ(out.pixel(30, 35), (Rgb{200, 100, 50}));

    ASSERT_TRUE(app.chooseImageMenuEntry(kWhiteEntry));
    ASSERT_TRUE(waitFor([&] { return GetFileAttributesW(file(L"resultWH.png").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_TRUE(app.noMessageBox());
    EXPECT_EQ(loadPng(fs::path(file(L"resultWH.png"))).pixel(30, 25), white);

    ASSERT_TRUE(app.chooseImageMenuEntry(kLineEntry));
    ASSERT_TRUE(waitFor([&] { return GetFileAttributesW(file(L"resultLN.png").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_TRUE(app.noMessageBox());
    out = loadPng(fs::path(file(L"resultLN.png")));
    EXPECT_EQ(out.pixel(30, 25), lime);
    EXPECT_EQ(out.pixel(30, 22), (Rgb{200, 100, 50}));

    // Without result.txt: the text file's message, then the older black image is opened;
    // the white one is gone, so its message follows.
    DeleteFileW(file(L"result.txt").c_str());
    DeleteFileW(file(L"resultWH.png").c_str());
    const std::string textMissing = utf8(file(L"result.txt")) + "\nが、見つかりません｡ ";
    ASSERT_TRUE(app.chooseImageMenuEntry(kBlackEntry));
    EXPECT_EQ(app.answerMessageBox(), textMissing);
    EXPECT_TRUE(app.noMessageBox());
    ASSERT_TRUE(app.chooseImageMenuEntry(kWhiteEntry));
    EXPECT_EQ(app.answerMessageBox(), textMissing);
    EXPECT_EQ(app.answerMessageBox(), utf8(file(L"resultWH.png")) + "\nファイルが見つかりません。");

    EXPECT_TRUE(app.close());
}

// Without source.png the entry shows the image's message and makes nothing; checked in a
// program started without the image rather than at the end of the long run above.
TEST_F(ReviewGuiTest, ErasedImageWithoutTheSourceShowsItsMessage) {
    writeBytes(L"result.txt", "1: A, (10,20),(50,20),(50,30),(10,30)\r\n");
    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    HWND label2 = app.item(ids::Label2);
    ASSERT_TRUE(app.chooseImageMenuEntry(kLineEntry));
    EXPECT_EQ(app.answerMessageBox(), utf8(file(L"source.png")) + "\nファイルが見つかりません。");
    EXPECT_TRUE(app.noMessageBox());
    EXPECT_EQ(utf8(text(label2)), "");
    EXPECT_EQ(GetFileAttributesW(file(L"resultLN.png").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(app.close());
}

// Enter in the step fields rounds instead of typing: no character reaches the field, while
// other characters do.
TEST_F(ReviewGuiTest, EnterInTheStepFieldsLeavesNoCharacter) {
    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    for (int id : {int(ids::Edit1), int(ids::Edit3), int(ids::Edit2)}) {
        HWND edit = app.item(id);
        SendMessageW(edit, WM_SETTEXT, 0, LPARAM(L"12"));
        SendMessageW(edit, EM_SETSEL, 2, 2);
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        PostMessageW(edit, WM_CHAR, L'\r', 0x001C0001);
        PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
        PostMessageW(edit, WM_CHAR, L'5', 0x00060001);
        ASSERT_TRUE(waitFor([&] { return text(edit) != L"12"; })) << id;
        EXPECT_EQ(utf8(text(edit)), "125") << id;
    }
    EXPECT_TRUE(app.noMessageBox());
    EXPECT_TRUE(app.close());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e_review_gui_test VORLIX.exe\n");
        return 2;
    }
    g_exe = windowsPath(argv[1]);
    return RUN_ALL_TESTS();
}
