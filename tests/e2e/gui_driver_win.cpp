// Drives VORLIX.exe from outside, as a user would, through window messages: a first run
// in an empty folder, the target CAD dialog, the settings file, and a second run that
// must find everything restored. Screenshots of both windows go to the folder given as
// the second argument.
//   e2e_gui_test <VORLIX.exe> <screenshot folder>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_control_ids.h"
#include "base/image.h"
#include "base/text.h"
#include "screen_win.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace {

using namespace vorlix;
using namespace vorlix::testing;

// Each test starts a copy of the program in one temporary folder, works it through window
// messages, and checks the result in window texts, styles, screen pixels and the raw bytes of the
// files it leaves there. The tests build on each other in the order they are defined: the first
// saves settings and a target list that the second must find again, while the later ones set the
// values they check themselves. main fills these two paths before any test runs, and an empty
// g_shots turns the screenshots off.
std::wstring g_exe, g_shots;

// The system copies the string of WM_SETTEXT into the other process, so a local pointer works
// here, which the tooltip messages below do not allow.
void setText(HWND hwnd, const wchar_t* s) { SendMessageW(hwnd, WM_SETTEXT, 0, LPARAM(s)); }

// The hint of a control: the text of its tool in the window's tooltip control, read
// through memory of the other process (TTM_GETTEXT carries pointers).
std::wstring hintOf(HANDLE process, HWND form, HWND tool) {
    HWND tips = nullptr;
    DWORD formPid = 0;
    GetWindowThreadProcessId(form, &formPid);
    // Tooltips are top-level windows, so they are found by walking all windows of that class and
    // comparing the owner. With several matches the last one found wins.
    for (HWND h = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); h;
         h = FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr))
        if (GetWindow(h, GW_OWNER) == form) tips = h;
    if (!tips) return L"<no tooltip window>";
    const size_t chars = 512;
    // One block holds the structure followed by room for 512 characters, so the text starts at
    // remote + sizeof(TTTOOLINFOW).
    const size_t size = sizeof(TTTOOLINFOW) + chars * sizeof(wchar_t);
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (!remote) return L"<no memory>";
    // The tooltip control finds a tool by the pair hwnd and uId, here the form and the control's
    // own handle. The structure is filled with this program's pointer size, so both processes must
    // have the same bitness.
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = form;
    ti.uId = UINT_PTR(tool);
    // An address in the other process: it may be stored here but never dereferenced.
    ti.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof ti);
    // With the buffer zeroed, a message that writes nothing reads back as an empty hint, which is
    // what the tables below expect for controls without one.
    std::vector<wchar_t> zero(chars, 0);
    WriteProcessMemory(process, remote, &ti, sizeof ti, nullptr);
    WriteProcessMemory(process, remote + sizeof ti, zero.data(), chars * sizeof(wchar_t), nullptr);
    SendMessageW(tips, TTM_GETTEXTW, chars, LPARAM(remote));
    std::vector<wchar_t> back(chars, 0);
    ReadProcessMemory(process, remote + sizeof ti, back.data(), chars * sizeof(wchar_t), nullptr);
    // MEM_RELEASE frees the whole block and demands a size of 0.
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    // Guarantees a terminator even if the text filled all 512 characters.
    back.back() = 0;
    return back.data();
}

// Saves a screen rectangle as PNG (the windows are topmost, so nothing covers them).
void screenshot(HWND hwnd, const wchar_t* name) {
    if (g_shots.empty()) return;
    // The other process paints when its queue runs empty; give it that moment.
    SendMessageW(hwnd, WM_NULL, 0, 0);
    // The answer to WM_NULL proves only that the window's thread handles messages. WM_PAINT comes
    // after everything else in its queue, so drawing may still be due.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    RECT r;
    GetWindowRect(hwnd, &r);
    const Image img = screenImage(r);
    // Fails harmlessly when the folder exists. Only the last level of the path is created, so its
    // parent must be there.
    CreateDirectoryW(g_shots.c_str(), nullptr);
    std::wstring path = g_shots + L"\\" + name;
    savePng(img, fs::path(path));
}

// Reads the screen, not the window, so the control must be visible and uncovered when this is
// called.
COLORREF pixelAtCentre(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return screenPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Binary mode keeps CR LF pairs and byte order marks as they are on disk. A file that cannot be
// opened gives an empty string.
std::string readBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before the program is asked to read them.
void writeBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream(fs::path(path), std::ios::binary | std::ios::trunc) << bytes;
}

// VORLIX with the target dialog's steps.
class Vorlix : public VorlixProcess {
public:
    using VorlixProcess::VorlixProcess;
    // Opens the target dialog (the click runs a modal loop: post it, do not send it).
    HWND openTargetDialog() {
        PostMessageW(item(ids::Button4), BM_CLICK, 0, 0);
        HWND d = nullptr;
        // If the wait runs out, d stays null; callers assert on it before they use the dialog.
        waitFor([&] { return (d = topWindow(pid(), ids::kTargetCadFormClass, true)) != nullptr; });
        return d;
    }
    bool waitDialogClosed() {
        return waitFor([&] { return topWindow(pid(), ids::kTargetCadFormClass, true) == nullptr; });
    }
};

// The returned line has name and ProgID separated by a tab. An index outside the list gives an
// empty string; a line must fit the buffer with its terminator, since LB_GETTEXT takes no size.
std::wstring listLine(HWND list, int i) {
    wchar_t buf[1024];
    LRESULT n = SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(buf));
    return n == LB_ERR ? L"" : std::wstring(buf, size_t(n));
}

// LB_SETCURSEL changes the selection without notifying the parent. The LBN_SELCHANGE a real click
// would cause is therefore sent by hand; without it the dialog would not load the line into its
// fields.
void selectLine(HWND dialog, HWND list, int i) {
    SendMessageW(list, LB_SETCURSEL, WPARAM(i), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ids::ListBox1, LBN_SELCHANGE), LPARAM(list));
}

// Sent, not posted: the call returns after the button's handler has run, so the next line can
// check the result. A button that opens a modal dialog would block here.
void click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

// Holds the folder that all tests of the suite share. It is made once before the first test and
// removed after the last, so whatever one test leaves in it is the starting state of the next.
class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id in the name keeps two runs at the same time out of each other's folder.
        folder_ = std::wstring(temp) + L"vorlix_gui_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        // The program runs from this copy, and the tests look for its settings and list file
        // beside it.
        ASSERT_TRUE(CopyFileW(g_exe.c_str(), (folder_ + L"\\VORLIX.exe").c_str(), FALSE)) << utf8(g_exe);
    }
    static void TearDownTestSuite() {
        for (const wchar_t* f : {L"VORLIX.exe", L"VORLIX.ini", L"TargetCAD_APIVersion.txt"})
            DeleteFileW((folder_ + L"\\" + f).c_str());
        // Removes only an empty folder, so each file the program writes must be named in the loop
        // above.
        RemoveDirectoryW(folder_.c_str());
    }
    static std::wstring file(const wchar_t* name) { return folder_ + L"\\" + name; }
    static std::wstring folder_;
};
std::wstring GuiTest::folder_;

const wchar_t* kListFile = L"TargetCAD_APIVersion.txt";

// Must run first, in a folder without a settings or list file, because it checks the defaults.
// What it saves at its end is the input of the next test.
TEST_F(GuiTest, FirstRunTargetDialogAndSettings) {
    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    HWND m = app.main;

    EXPECT_EQ(utf8(text(m)), "VORLIX 0.97e 2025.11.15 [ BricsCAD ]");
    EXPECT_TRUE(GetWindowLongPtrW(m, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT client, outer;
    GetClientRect(m, &client);
    GetWindowRect(m, &outer);
    const UINT dpi = GetDpiForWindow(m);
    // The layout is given for 96 dpi and scaled: at 144 dpi the client area is 596 * 144 / 96 =
    // 894 by 690 pixels.
    EXPECT_EQ(client.right, MulDiv(596, int(dpi), 96));
    EXPECT_EQ(client.bottom, MulDiv(460, int(dpi), 96));
    // Centring uses the outer rectangle, frame and caption included, not the client area measured
    // above.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);

    struct Expect {
        int id;
        const char* caption;
        const char* hint;
    };
    const Expect controls[] = {
        {ids::Button2, "切り取り", "CAD 上で切り取り範囲を左上、右下の順で２点を指示"},
        {ids::Button6, "文字枠の色 =", "文字枠の色を変更"},
        {ids::Button8, "画像確認", ""},
        {ids::Label2, "", ""},
        {ids::Button4, "CAD", "ターゲット CAD を変更"},
        {ids::Edit2, "", "OCR 文字編集"},
        {ids::Button1, "TEXT 挿入", "CAD 上に TEXT を作成"},
        {ids::CheckBox1, "中央", "文字基点を画面中央に表示"},
        {ids::CheckBox2, "矢印", "三角矢印を描画"},
        {ids::Button3, "角度丸め =", "文字角度を丸め"},
        {ids::Edit1, "90", "丸め角度"},
        {ids::Button7, "座標丸め =", "X, Y 座標値を丸め"},
        {ids::Edit3, "0.5", "座標丸め"},
        {ids::Label1, "↓項目名クリックでソート", ""},
        {ids::Button5, "再読み込み", "OCR 結果ファイルを再読み込み"},
    };
    for (const Expect& e : controls) {
        HWND h = app.item(e.id);
        ASSERT_NE(h, nullptr) << e.id;
        EXPECT_EQ(utf8(text(h)), e.caption) << e.id;
        EXPECT_EQ(utf8(hintOf(app.process(), m, h)), e.hint) << e.id;
    }
    // Nothing has been captured yet, so there is no text to insert.
    EXPECT_FALSE(IsWindowEnabled(app.item(ids::Button1)));
    EXPECT_EQ(text(app.item(ids::Memo1)), L"\r\n");  // the log starts with one empty line
    EXPECT_EQ(SendMessageW(app.item(ids::CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(app.item(ids::CheckBox2), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The grid's window text is its cells joined by tabs. With no data that is the header row
    // alone: six titles, then empty cells.
    EXPECT_EQ(utf8(text(app.item(ids::StringGrid1))), " No.\t 文字列\t 文字高\t 角度\t X 座標\t Y 座標\t\t\r\n");
    // Pure green is the default line colour, which the settings file below stores as clLime.
    EXPECT_EQ(pixelAtCentre(app.item(ids::Shape1)), RGB(0, 255, 0));
    screenshot(m, L"main_window.png");

    // The target dialog: no list file yet; add two lines, change and delete one.
    HWND d = app.openTargetDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(utf8(text(d)), "ターゲット CAD");
    // The main window gives up its topmost style while the dialog is open, so that it cannot cover
    // it, and takes it back on closing.
    EXPECT_FALSE(GetWindowLongPtrW(m, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtrW(d, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT dc;
    GetClientRect(d, &dc);
    EXPECT_EQ(dc.right, MulDiv(315, int(dpi), 96));
    EXPECT_EQ(dc.bottom, MulDiv(307, int(dpi), 96));
    const Expect dialogControls[] = {
        {ids::TargetLabel1, "名称 （説明）", ""}, {ids::TargetLabel2, "ProgID （クラス文字列）", ""},
        {ids::SpeedButton1, "追加", ""},          {ids::SpeedButton2, "削除", ""},
        {ids::SpeedButton3, "変更", ""},          {ids::TargetButton1, "OK", ""},
        {ids::TargetButton2, "取り消し", ""},
    };
    for (const Expect& e : dialogControls) EXPECT_EQ(utf8(text(control(d, e.id))), e.caption) << e.id;
    // These handles are used again each time the dialog is reopened, so the test relies on the
    // dialog's window outliving its closing.
    HWND list = control(d, ids::ListBox1), name = control(d, ids::TargetEdit1), prog = control(d, ids::TargetEdit2);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);

    setText(name, L"ZWCAD");
    setText(prog, L"ZWCAD.Application");
    click(control(d, ids::SpeedButton1));
    setText(name, L"BricsCAD V24");
    setText(prog, L"BricscadApp.AcadApplication.24");
    click(control(d, ids::SpeedButton1));
    // ZWCAD was added first but stands second: the list is kept sorted. The file is already
    // rewritten after each addition, before OK or Cancel.
    EXPECT_EQ(readBytes(file(kListFile)),
              "BricsCAD V24\tBricscadApp.AcadApplication.24\r\nZWCAD\tZWCAD.Application\r\n");
    // The line just added is selected at its sorted place, index 0.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    screenshot(d, L"target_dialog.png");

    selectLine(d, list, 1);
    EXPECT_EQ(utf8(text(name)), "ZWCAD");
    setText(name, L"ZWCAD 2024");
    click(control(d, ids::SpeedButton3));
    EXPECT_EQ(utf8(listLine(list, 1)), "ZWCAD 2024\tZWCAD.Application");
    // Enter in a field runs Change and inserts nothing.
    setText(prog, L"ZWCAD.Application.2024");
    // The character is sent straight to the field's window procedure, so the change is done when
    // the call returns.
    SendMessageW(prog, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(utf8(listLine(list, 1)), "ZWCAD 2024\tZWCAD.Application.2024");
    EXPECT_EQ(utf8(text(prog)), "ZWCAD.Application.2024");
    setText(name, L"Temp");
    setText(prog, L"Temp.Application");
    click(control(d, ids::SpeedButton1));
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    // "Temp" sorts between "BricsCAD V24" and "ZWCAD 2024", hence index 1.
    EXPECT_EQ(utf8(listLine(list, 1)), "Temp\tTemp.Application");
    selectLine(d, list, 1);
    click(control(d, ids::SpeedButton2));  // deletes "Temp"; the line that moves up is selected
    EXPECT_EQ(readBytes(file(kListFile)),
              "BricsCAD V24\tBricscadApp.AcadApplication.24\r\nZWCAD 2024\tZWCAD.Application.2024\r\n");
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);

    // Cancel drops only the choice of target; the list edits went to the file with each click.
    click(control(d, ids::TargetButton2));  // Cancel: the caption stays
    ASSERT_TRUE(app.waitDialogClosed());
    EXPECT_EQ(utf8(text(m)), "VORLIX 0.97e 2025.11.15 [ BricsCAD ]");
    EXPECT_TRUE(GetWindowLongPtrW(m, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongPtrW(d, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The list file in every encoding: read, shown, and written back the same way.
    struct Encoded {
        const char* name;
        std::string bytes;
        std::string bom;
    };
    // Splits each UTF-16 unit into two bytes: "A", 0x0041, becomes 41 00 in little endian and 00
    // 41 in big endian.
    auto utf16 = [](const std::wstring& s, bool bigEndian) {
        std::string out;
        for (wchar_t c : s) {
            char lo = char(c & 0xFF), hi = char((c >> 8) & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    // The lines are deliberately out of sorted order, so that the checks below also show the
    // sorting on load.
    const std::wstring content = L"ＣＡＤ 日本語\tJp.Application\r\nZWCAD 2024\tZWCAD.Application.2024\r\n";
    char ansi[512];
    // With a length of -1 the count includes the terminator, which n - 1 leaves out.
    int n = WideCharToMultiByte(CP_ACP, 0, content.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    std::string utf8Bytes = utf8(content);
    const Encoded encodings[] = {
        {"ANSI", std::string(ansi, size_t(n - 1)), ""},
        {"UTF-8", "\xEF\xBB\xBF" + utf8Bytes, "\xEF\xBB\xBF"},
        {"UTF-16LE", "\xFF\xFE" + utf16(content, false), "\xFF\xFE"},
        {"UTF-16BE", "\xFE\xFF" + utf16(content, true), "\xFE\xFF"},
    };
    // The ANSI case holds Japanese text, which survives the conversion only under a code page such
    // as 932. On another system this line tells why that case fails.
    EXPECT_EQ(GetACP(), 932u);
    for (const Encoded& e : encodings) {
        SCOPED_TRACE(e.name);
        // The file is replaced while the program keeps running, so the dialog has to read it
        // afresh at each opening.
        writeBytes(file(kListFile), e.bytes);
        setText(app.item(ids::Edit1), L"");
        d = app.openTargetDialog();
        ASSERT_NE(d, nullptr);
        // The main window's ProgID is BricscadApp.AcadApplication: nothing matches it.
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), -1);
        EXPECT_EQ(utf8(listLine(list, 1)), "ＣＡＤ 日本語\tJp.Application");
        selectLine(d, list, 1);
        EXPECT_EQ(utf8(text(name)), "ＣＡＤ 日本語");
        setText(name, L"ＣＡＤ 日本語 改");
        click(control(d, ids::SpeedButton3));
        const std::string written = readBytes(file(kListFile));
        // For ANSI the mark is empty, and this compares two empty strings; the full comparison
        // below covers that case.
        EXPECT_EQ(written.substr(0, e.bom.size()), e.bom);
        std::wstring expected = L"ZWCAD 2024\tZWCAD.Application.2024\r\nＣＡＤ 日本語 改\tJp.Application\r\n";
        std::string want;
        if (std::string(e.name) == "ANSI") {
            n = WideCharToMultiByte(CP_ACP, 0, expected.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
            want = std::string(ansi, size_t(n - 1));
        } else if (std::string(e.name) == "UTF-8") {
            want = e.bom + utf8(expected);
        } else {
            want = e.bom + utf16(expected, std::string(e.name) == "UTF-16BE");
        }
        EXPECT_EQ(written, want);
        click(control(d, ids::TargetButton2));
        ASSERT_TRUE(app.waitDialogClosed());
    }

    // OK takes the fields as the new target.
    writeBytes(file(kListFile), "BricsCAD\tBricscadApp.AcadApplication\r\nAutoCAD 2024\tAutoCAD.Application.24\r\n");
    d = app.openTargetDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);  // preselected by the current ProgID
    selectLine(d, list, 0);
    click(control(d, ids::TargetButton1));
    ASSERT_TRUE(app.waitDialogClosed());
    EXPECT_EQ(utf8(text(m)), "VORLIX 0.97e 2025.11.15 [ AutoCAD 2024 ]");
    EXPECT_TRUE(GetWindowLongPtrW(m, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // State for the second run.
    SetWindowPos(m, nullptr, 37, 41, 700, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    click(app.item(ids::CheckBox1));
    click(app.item(ids::CheckBox2));
    EXPECT_EQ(SendMessageW(app.item(ids::CheckBox1), BM_GETCHECK, 0, 0), BST_CHECKED);
    setText(app.item(ids::Edit1), L"45");
    setText(app.item(ids::Edit3), L"0.25");
    // The process has to be gone before the file is read, as the values set above are expected
    // there only after exit.
    ASSERT_TRUE(app.close());

    // All thirteen keys, in order, read back through the system's profile API.
    const std::string ini = readBytes(file(L"VORLIX.ini"));
    // Each line is cut at its first "=": "Left=37" gives "Left", while a section header has none
    // and stays whole. Step and Sleep occur in two sections each, so the order tells them apart.
    std::vector<std::string> keys;
    for (const std::string& line : splitLines(ini))
        if (!line.empty()) keys.push_back(line.substr(0, line.find('=')));
    EXPECT_EQ(keys, (std::vector<std::string>{"[Form]", "Left",  "Top",    "Width",  "Height",  "[TargetCAD]",
                                              "ProgID", "Name",  "[Zoom]", "Center", "[Draw]",  "Arrow",
                                              "[Deg]",  "Step",  "[XY]",   "Step",   "[Color]", "Line",
                                              "[Zcad]", "Sleep", "[Acad]", "Sleep"}));
    // The default "<missing>" tells an absent key from an empty one. The path must be a full one,
    // as the profile functions look up a bare name in the Windows directory.
    auto value = [&](const wchar_t* section, const wchar_t* key) {
        wchar_t buf[256];
        GetPrivateProfileStringW(section, key, L"<missing>", buf, 256, file(L"VORLIX.ini").c_str());
        return utf8(buf);
    };
    EXPECT_EQ(value(L"Form", L"Left"), "37");
    EXPECT_EQ(value(L"Form", L"Width"), "700");
    EXPECT_EQ(value(L"TargetCAD", L"ProgID"), "AutoCAD.Application.24");
    EXPECT_EQ(value(L"TargetCAD", L"Name"), "AutoCAD 2024");
    EXPECT_EQ(value(L"Zoom", L"Center"), "1");
    EXPECT_EQ(value(L"Deg", L"Step"), "45");
    EXPECT_EQ(value(L"Color", L"Line"), "clLime");
    EXPECT_EQ(value(L"Zcad", L"Sleep"), "300");
    EXPECT_EQ(value(L"Acad", L"Sleep"), "200");
}

// Needs the settings and list file that the first test left, and cannot pass when run alone.
TEST_F(GuiTest, SecondRunRestoresTheSettings) {
    // A colour without a name, as the colour dialog would leave it.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Color", L"Line", L"$00FF8040", file(L"VORLIX.ini").c_str()));
    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    HWND m = app.main;
    RECT r;
    GetWindowRect(m, &r);
    EXPECT_EQ(r.left, 37);
    EXPECT_EQ(r.top, 41);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.bottom - r.top, 560);
    EXPECT_EQ(utf8(text(m)), "VORLIX 0.97e 2025.11.15 [ AutoCAD 2024 ]");
    EXPECT_EQ(SendMessageW(app.item(ids::CheckBox1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(app.item(ids::CheckBox2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(utf8(text(app.item(ids::Edit1))), "45");
    EXPECT_EQ(utf8(text(app.item(ids::Edit3))), "0.25");
    // The saved value reads blue, green, red from the left: $00FF8040 is blue FF, green 80, red
    // 40.
    EXPECT_EQ(pixelAtCentre(app.item(ids::Shape1)), RGB(0x40, 0x80, 0xFF));
    // The dialog finds the saved target preselected.
    HWND d = app.openTargetDialog();
    ASSERT_NE(d, nullptr);
    // The field is filled from the preselected line without any click in the list.
    EXPECT_EQ(utf8(text(control(d, ids::TargetEdit1))), "AutoCAD 2024");
    click(control(d, ids::TargetButton2));
    ASSERT_TRUE(app.waitDialogClosed());
    ASSERT_TRUE(app.close());
    // A colour without a name must come back in the same hexadecimal form. An absent key would
    // read as an empty string and fail.
    wchar_t buf[64];
    GetPrivateProfileStringW(L"Color", L"Line", L"", buf, 64, file(L"VORLIX.ini").c_str());
    EXPECT_STREQ(buf, L"$00FF8040");
}

// Closed while minimised: the saved bounds are the ones the window is restored to, not
// the small off-screen rectangle of its minimised state.
TEST_F(GuiTest, MinimisedAtExitSavesTheRestoredBounds) {
    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    HWND m = app.main;
    SetWindowPos(m, nullptr, 53, 67, 640, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m, SW_MINIMIZE);
    // Closing before the window is really minimised would test the ordinary case instead.
    ASSERT_TRUE(waitFor([&] { return IsIconic(m) != FALSE; }));
    ASSERT_TRUE(app.close());
    auto value = [&](const wchar_t* key) {
        // The function returns an unsigned number, and the cast restores the sign. The default is
        // far from any real position, so a missing key cannot pass as one.
        return int(GetPrivateProfileIntW(L"Form", key, -99999, file(L"VORLIX.ini").c_str()));
    };
    EXPECT_EQ(value(L"Left"), 53);
    EXPECT_EQ(value(L"Top"), 67);
    EXPECT_EQ(value(L"Width"), 640);
    EXPECT_EQ(value(L"Height"), 500);
}

// A saved size larger than the screen: the system holds the window to its maximum tracking
// size, and the window is pulled back with the size it took, so that its right and bottom
// edges touch the screen's.
TEST_F(GuiTest, SavedSizeBeyondTheScreenEndsAtTheScreensEdges) {
    // Starts from the defaults, so that only the four bounds written below are set.
    DeleteFileW(file(L"VORLIX.ini").c_str());
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const std::wstring ini = file(L"VORLIX.ini");
    WritePrivateProfileStringW(L"Form", L"Left", L"100", ini.c_str());
    WritePrivateProfileStringW(L"Form", L"Top", L"50", ini.c_str());
    WritePrivateProfileStringW(L"Form", L"Width", std::to_wstring(screenW + 220).c_str(), ini.c_str());
    ASSERT_TRUE(WritePrivateProfileStringW(L"Form", L"Height", std::to_wstring(screenH + 200).c_str(), ini.c_str()));
    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    RECT r;
    GetWindowRect(app.main, &r);
    // On a screen 1920 wide the saved width is 2140. Had the system cut it to 1936, the right edge
    // could meet the screen's only with left at 1920 - 1936 = -16, hence the negative positions
    // expected below.
    EXPECT_LT(r.right - r.left, screenW + 220);  // what the system made of the saved width
    EXPECT_EQ(r.right, screenW);
    EXPECT_EQ(r.bottom, screenH);
    EXPECT_LT(r.left, 0);
    EXPECT_LT(r.top, 0);
    ASSERT_TRUE(app.close());
    DeleteFileW(ini.c_str());
}

// A settings file the user saved as Unicode: names no ANSI code page holds survive the run,
// and the system's profile functions still read the file the program wrote.
TEST_F(GuiTest, UnicodeSettingsFileIsWrittenBackAsUnicode) {
    // The last character takes two UTF-16 units, so this also checks that surrogate pairs stay
    // whole.
    const std::wstring name = L"\uD55C\uAE00 CAD \U0001F600";  // 한글 CAD 😀: in no ANSI code page
    // [Mine] is a section the program does not write itself, so it must be carried over. ProgID is
    // left out on purpose and must be filled with its default.
    const std::wstring content = L"[TargetCAD]\r\nName=" + name + L"\r\n[Mine]\r\nKey=\u00E9t\u00E9\r\n";
    std::string bytes = "\xFF\xFE";
    // Low byte first, to match the FF FE mark put in front.
    for (wchar_t c : content) bytes += std::string{char(c & 0xFF), char((c >> 8) & 0xFF)};
    writeBytes(file(L"VORLIX.ini"), bytes);
    Vorlix app(folder_);
    ASSERT_TRUE(app.start());
    EXPECT_EQ(text(app.main), L"VORLIX 0.97e 2025.11.15 [ " + name + L" ]");
    ASSERT_TRUE(app.close());

    const std::string written = readBytes(file(L"VORLIX.ini"));
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    // Returns wide text, since a conversion to the ANSI code page would lose the very characters
    // under test.
    auto value = [&](const wchar_t* section, const wchar_t* key) {
        wchar_t buf[256];
        GetPrivateProfileStringW(section, key, L"<missing>", buf, 256, file(L"VORLIX.ini").c_str());
        return std::wstring(buf);
    };
    EXPECT_EQ(value(L"TargetCAD", L"Name"), name);
    EXPECT_EQ(value(L"Mine", L"Key"), L"\u00E9t\u00E9");
    EXPECT_EQ(value(L"Acad", L"Sleep"), L"200");
    EXPECT_EQ(value(L"TargetCAD", L"ProgID"), L"BricscadApp.AcadApplication");
    DeleteFileW(file(L"VORLIX.ini").c_str());
}

}  // namespace

// GoogleTest takes its own options out of argv first, so argv[1] is the program's path even when
// test flags are given.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e_gui_test VORLIX.exe [screenshot folder]\n");
        // Differs from the 1 that RUN_ALL_TESTS returns for failed tests, so a wrong call can be
        // told from a failure.
        return 2;
    }
    g_exe = windowsPath(argv[1]);
    if (argc > 2) g_shots = windowsPath(argv[2]);
    return RUN_ALL_TESTS();
}
