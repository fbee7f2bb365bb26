#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/main_window.h"
#include "base/encoding.h"
#include "base/settings.h"
#include "base/text.h"
#include "headless.h"
#include "headless_main_form.h"
#include "targetcad/target_cad_form.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using namespace ui::headless;

using TempFolder = testing::TempDir;

// A form that holds its size to a largest one, as the system holds a top-level window to
// its maximum tracking size (about the screen's size and the frame).
struct HeldForm : HeadlessForm {
    void setBounds(const PixelRect& b) override {
        PixelRect held = b;
        if (maxTrack) {
            held.width = std::min(held.width, maxTrack->x);
            held.height = std::min(held.height, maxTrack->y);
        }
        HeadlessForm::setBounds(held);
    }
    std::optional<PixelPoint> maxTrack;
};

// The main window over headless components, as the Windows layer would build it.
struct MainFormBench {
    HeldForm form;
    HeadlessButton b1{"TEXT 挿入"}, b2{"切り取り"}, b3{"角度丸め ="}, b4{"CAD"}, b5{"再読み込み"}, b6{"文字枠の色 ="},
        b7{"座標丸め ="}, b8{"画像確認"};
    HeadlessCheckBox c1{"中央"}, c2{"矢印"};
    HeadlessEdit e1{"5.0"}, e2, e3;
    HeadlessLabel l1{"↓項目名クリックでソート"}, l2{"Label2"};
    HeadlessShape shape;
    HeadlessImage image;
    HeadlessGrid grid;
    HeadlessMemo memo;
    HeadlessPopupMenu menu;
    HeadlessMenuItem n1, ln, bk, wh, explorer;
    HeadlessPlatform platform;
    std::shared_ptr<testing::FakeDesktop> desktop = std::make_shared<testing::FakeDesktop>();
    std::vector<std::string> filterCalls;
    TempFolder temp;

    std::unique_ptr<TForm102> make() {
        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env;
        env.programFolder = temp.folder();
        env.settingsFile = temp.file("VORLIX.ini");
        env.desktop = desktop;
        env.registerMessageFilter = [this] {
            // The filter comes last: everything else of start-up is done by then.
            filterCalls.push_back(form.caption().empty() ? "register-early" : "register");
        };
        env.revokeMessageFilter = [this] { filterCalls.push_back("revoke"); };
        form.setBounds({0, 0, 612, 499});  // the designed outer size at 96 DPI
        return std::make_unique<TForm102>(c, platform, env);
    }

    void writeIni(const std::string& text) { std::ofstream(temp.file("VORLIX.ini"), std::ios::binary) << text; }
    std::string readIni() {
        std::ifstream in(temp.file("VORLIX.ini"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file's lines without blank ones (the writer may separate sections by them).
    std::vector<std::string> iniLines() {
        std::vector<std::string> out;
        for (const std::string& line : splitLines(readIni()))
            if (!line.empty()) out.push_back(line);
        return out;
    }
};

TEST(MainForm, FirstRunUsesTheDefaultsAndWritesAllThirteenKeysInOrder) {
    MainFormBench bench;
    auto f = bench.make();
    f->FormCreate();

    EXPECT_EQ(bench.form.bounds(), (PixelRect{(1920 - 612) / 2, (1080 - 499) / 2, 612, 499}));
    EXPECT_EQ(bench.form.caption(), "VORLIX 0.97e 2025.11.15 [ BricsCAD ]");
    EXPECT_EQ(f->TargetCad.progId, "BricscadApp.AcadApplication");
    EXPECT_FALSE(bench.c1.checked());
    EXPECT_FALSE(bench.c2.checked());
    EXPECT_EQ(bench.e1.text(), "90");
    EXPECT_EQ(bench.e3.text(), "0.5");
    EXPECT_EQ(bench.shape.brushColor(), 0x00FF00);
    EXPECT_EQ(f->ZcadSleep, 300);
    EXPECT_EQ(f->AcadSleep, 200);
    EXPECT_EQ(bench.l2.caption(), "");
    EXPECT_FALSE(bench.b1.enabled());
    EXPECT_EQ(bench.e2.text(), "");
    ASSERT_TRUE(f->ResultLines.has_value());
    EXPECT_TRUE(f->ResultLines->empty());
    const ResultTable& t = f->ResultTable;
    EXPECT_EQ(t.rows[0], resultHeaderRow());
    EXPECT_EQ(bench.grid.colWidth(6), 0);
    EXPECT_EQ(bench.grid.colWidth(7), 0);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(bench.grid.colWidth(c), 64);
    EXPECT_EQ(bench.filterCalls, std::vector<std::string>{"register"});

    f->FormDestroy();
    EXPECT_FALSE(f->ResultLines.has_value());
    EXPECT_EQ(bench.filterCalls, (std::vector<std::string>{"register", "revoke"}));
    EXPECT_TRUE(bench.platform.messages.empty());
    EXPECT_EQ(bench.iniLines(), (std::vector<std::string>{"[Form]",
                                                          "Left=654",
                                                          "Top=290",
                                                          "Width=612",
                                                          "Height=499",
                                                          "[TargetCAD]",
                                                          "ProgID=BricscadApp.AcadApplication",
                                                          "Name=BricsCAD",
                                                          "[Zoom]",
                                                          "Center=0",
                                                          "[Draw]",
                                                          "Arrow=0",
                                                          "[Deg]",
                                                          "Step=90",
                                                          "[XY]",
                                                          "Step=0.5",
                                                          "[Color]",
                                                          "Line=clLime",
                                                          "[Zcad]",
                                                          "Sleep=300",
                                                          "[Acad]",
                                                          "Sleep=200"}));
}

TEST(MainForm, SettingsSurviveARoundTrip) {
    MainFormBench bench;
    {
        auto f = bench.make();
        f->FormCreate();
        bench.form.setBounds({-1500, 40, 700, 520});
        f->TargetCad = {"AutoCAD 2024", "AutoCAD.Application.24"};
        bench.c1.click();
        bench.c2.click();
        bench.e1.setText("");
        bench.e3.setText("0.25");
        bench.platform.colorAnswer = 0xFF8040;
        bench.b6.click();
        f->FormDestroy();
    }
    EXPECT_NE(bench.readIni().find("Line=$00FF8040\r\n"), std::string::npos);
    EXPECT_NE(bench.readIni().find("[Deg]\r\nStep=\r\n"), std::string::npos);

    MainFormBench again;
    again.writeIni(bench.readIni());
    auto f = again.make();
    f->FormCreate();
    EXPECT_EQ(again.form.bounds(), (PixelRect{-1500, 40, 700, 520}));
    EXPECT_EQ(again.form.caption(), "VORLIX 0.97e 2025.11.15 [ AutoCAD 2024 ]");
    EXPECT_EQ(f->TargetCad.progId, "AutoCAD.Application.24");
    EXPECT_TRUE(again.c1.checked());
    EXPECT_TRUE(again.c2.checked());
    EXPECT_EQ(again.e1.text(), "");  // an empty value is kept: the default only fills a missing key
    EXPECT_EQ(again.e3.text(), "0.25");
    EXPECT_EQ(f->FrameColor, 0xFF8040);
    EXPECT_EQ(again.shape.brushColor(), 0xFF8040);
}

// The end of the session does what an exit does, at once: the process may be ended any
// moment after it. The window's destruction that may still follow does it no second time.
TEST(MainForm, SessionEndWritesTheSettingsOnce) {
    MainFormBench bench;
    auto f = bench.make();
    f->FormCreate();
    bench.e1.setText("22.5");
    f->FormEndSession();
    EXPECT_EQ(bench.filterCalls, (std::vector<std::string>{"register", "revoke"}));
    const std::vector<std::string> lines = bench.iniLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Step=22.5"), lines.end());
    EXPECT_FALSE(f->ResultLines.has_value());

    bench.writeIni("[Other]\nKey=1\n");
    f->FormDestroy();
    EXPECT_EQ(bench.readIni(), "[Other]\nKey=1\n");
    EXPECT_EQ(bench.filterCalls, (std::vector<std::string>{"register", "revoke"}));
}

TEST(MainForm, PlacementClamps) {
    struct Case {
        const char* ini;
        PixelRect expected;
    };
    const Case cases[] = {
        // right and bottom edges beyond the screen are pulled back to its edges
        {"[Form]\nLeft=1800\nTop=900\nWidth=600\nHeight=500\n", {1320, 580, 600, 500}},
        // negative positions (a monitor to the left or above) stay
        {"[Form]\nLeft=-800\nTop=-300\nWidth=600\nHeight=500\n", {-800, -300, 600, 500}},
        // wider than the screen: a negative left edge
        {"[Form]\nLeft=0\nTop=0\nWidth=2000\nHeight=500\n", {-80, 0, 2000, 500}},
        // no position saved: the designed size is centred, not the saved one
        {"[Form]\nWidth=800\nHeight=600\n", {(1920 - 612) / 2, (1080 - 499) / 2, 800, 600}},
        // an integer that does not parse takes the default; hex forms are read
        {"[Form]\nLeft=abc\nTop=$10\nWidth=0x100\nHeight=300\n", {(1920 - 612) / 2, 16, 256, 300}},
    };
    for (const Case& c : cases) {
        MainFormBench bench;
        bench.writeIni(c.ini);
        auto f = bench.make();
        f->FormCreate();
        EXPECT_EQ(bench.form.bounds(), c.expected) << c.ini;
    }
}

// The monitors judge where the window lands after the clamps: where it lies on none, it is
// moved the least way into the nearest monitor's work area; where it lies on one, even left
// of or above the primary, it stays.
TEST(MainForm, PlacementOnNoMonitorMovesOntoTheNearestWorkArea) {
    struct Case {
        const char* ini;
        std::optional<PixelRect> offScreenWorkArea;
        PixelRect expected;
    };
    const PixelRect primary{0, 0, 1920, 1040};
    const Case cases[] = {
        // a monitor above and left of the primary that is gone
        {"[Form]\nLeft=-3000\nTop=-2000\nWidth=600\nHeight=500\n", primary, {0, 0, 600, 500}},
        // one that was left of the primary: the window comes in at the left edge, its top kept
        {"[Form]\nLeft=-1700\nTop=300\nWidth=600\nHeight=500\n", primary, {0, 300, 600, 500}},
        // below the work area (over the task bar and beyond)
        {"[Form]\nLeft=200\nTop=-5000\nWidth=600\nHeight=500\n", PixelRect{-1600, 0, 1600, 900}, {-600, 0, 600, 500}},
        // larger than the work area: its top-left corner in it
        {"[Form]\nLeft=-9000\nTop=-9000\nWidth=2000\nHeight=1200\n", primary, {0, 0, 2000, 1200}},
        // on a monitor left of the primary: kept, negative coordinates and all
        {"[Form]\nLeft=-1700\nTop=-300\nWidth=600\nHeight=500\n", std::nullopt, {-1700, -300, 600, 500}},
    };
    for (const Case& c : cases) {
        MainFormBench bench;
        bench.desktop->offScreenWorkArea = c.offScreenWorkArea;
        bench.writeIni(c.ini);
        auto f = bench.make();
        f->FormCreate();
        EXPECT_EQ(bench.form.bounds(), c.expected) << c.ini;
        // The monitors were asked about the window as the clamps left it.
        ASSERT_FALSE(bench.desktop->placed.empty());
        const PixelRect asked{bench.desktop->placed.back().left, bench.desktop->placed.back().top,
                              bench.desktop->placed.back().width, bench.desktop->placed.back().height};
        EXPECT_EQ(asked.width, c.expected.width) << c.ini;
    }
}

// A saved size beyond the largest the window takes: the edges are pulled back with the size
// the window really has, so that its right and bottom edges touch the screen's.
TEST(MainForm, PlacementClampsWithTheSizeTheWindowTook) {
    MainFormBench bench;
    bench.form.maxTrack = PixelPoint{1932, 1092};  // the 1920 x 1080 screen and the frame
    bench.writeIni("[Form]\nLeft=100\nTop=50\nWidth=2500\nHeight=1500\n");
    auto f = bench.make();
    f->FormCreate();
    EXPECT_EQ(bench.form.bounds(), (PixelRect{1920 - 1932, 1080 - 1092, 1932, 1092}));

    // A size the window takes as saved is placed as before.
    MainFormBench fits;
    fits.form.maxTrack = PixelPoint{1932, 1092};
    fits.writeIni("[Form]\nLeft=1500\nTop=700\nWidth=600\nHeight=500\n");
    auto g = fits.make();
    g->FormCreate();
    EXPECT_EQ(fits.form.bounds(), (PixelRect{1320, 580, 600, 500}));
}

// A settings file the user saved as Unicode is written back as Unicode at exit.
TEST(MainForm, UnicodeSettingsFileStaysUnicode) {
    const std::string name = "\xED\x95\x9C\xEA\xB8\x80 CAD";  // 한글 CAD: in no Japanese code page
    MainFormBench bench;
    bench.writeIni(encodeText("[TargetCAD]\r\nName=" + name + "\r\n", TextEncoding::Utf16LE));
    auto f = bench.make();
    f->FormCreate();
    EXPECT_EQ(bench.form.caption(), "VORLIX 0.97e 2025.11.15 [ " + name + " ]");
    f->FormDestroy();
    const std::string bytes = bench.readIni();
    ASSERT_TRUE(bytes.starts_with("\xFF\xFE")) << bytes;
    const IniFile back = IniFile::parse(bytes);
    EXPECT_EQ(back.encoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(back.readString("TargetCAD", "Name", ""), name);
    EXPECT_EQ(back.readString("Acad", "Sleep", ""), "200");
}

TEST(MainForm, ColourNamesAndUnreadableColour) {
    MainFormBench bench;
    bench.writeIni("[color]\nline=clRed\n[ZCAD]\nSLEEP=450\n[Acad]\nSleep=x\n");
    auto f = bench.make();
    f->FormCreate();
    EXPECT_EQ(f->FrameColor, 0x0000FF);
    EXPECT_EQ(f->ZcadSleep, 450);
    EXPECT_EQ(f->AcadSleep, 200);

    MainFormBench odd;
    odd.writeIni("[Color]\nLine=not a colour\n");
    auto g = odd.make();
    g->FormCreate();  // start-up still completes
    EXPECT_TRUE(g->ResultLines.has_value());
    EXPECT_EQ(odd.filterCalls.size(), 1u);
    EXPECT_EQ(g->FrameColor, kClLime);
}

TEST(MainForm, CheckBoxClickRunsOnAChangeOfStateAtStartUp) {
    MainFormBench bench;
    bench.writeIni("[Zoom]\nCenter=5\n[Draw]\nArrow=0\n");
    auto f = bench.make();
    int clicks = 0;
    bench.grid.setCol(3);
    auto handler = bench.c1.onClick;
    bench.c1.onClick = [&] { ++clicks, handler(); };
    bench.c2.onClick = [&] { ++clicks; };
    f->FormCreate();
    EXPECT_TRUE(bench.c1.checked());
    EXPECT_EQ(clicks, 1);            // CheckBox2 did not change
    EXPECT_EQ(bench.grid.col(), 1);  // CheckBox1Click made the text column current
}

TEST(MainForm, SettingsWriteFailureIsReportedWithThePath) {
    MainFormBench bench;
    auto f = bench.make();
    f->FormCreate();
    fs::create_directories(bench.temp.file("VORLIX.ini"));  // a folder stands where the file goes
    f->FormDestroy();
    ASSERT_EQ(bench.platform.messages.size(), 1u);
    EXPECT_EQ(bench.platform.messages[0].text, pathToUtf8(bench.temp.file("VORLIX.ini")) + " に書き込めません");
    EXPECT_EQ(bench.filterCalls.back(), "revoke");
}

TEST(MainForm, OtherLinesOfTheSettingsFileAreKept) {
    MainFormBench bench;
    bench.writeIni("[Mine]\nKey=Value\n[Form]\nLeft=10\n");
    auto f = bench.make();
    f->FormCreate();
    f->FormDestroy();
    const std::string ini = bench.readIni();
    EXPECT_NE(ini.find("Key=Value"), std::string::npos);
    EXPECT_NE(ini.find("Left=10"), std::string::npos);
}

TEST(MainForm, ColourDialog) {
    MainFormBench bench;
    auto f = bench.make();
    f->FormCreate();
    bench.b6.click();  // cancelled
    EXPECT_EQ(bench.platform.colorDialogInitial, std::vector<ColorValue>{kClLime});
    EXPECT_EQ(f->FrameColor, kClLime);
    bench.platform.colorAnswer = 0x123456;
    bench.b6.click();
    EXPECT_EQ(f->FrameColor, 0x123456);
    EXPECT_EQ(bench.shape.brushColor(), 0x123456);
}

TEST(MainForm, PopupMenuOpensAtTheButtonsBottomLeftCorner) {
    MainFormBench bench;
    auto f = bench.make();
    bench.b8.screen = {300, 200, 75, 25};
    bench.b8.click();
    EXPECT_EQ(bench.menu.openedAt, std::vector<PixelPoint>{(PixelPoint{300, 225})});
}

TEST(MainForm, SourceImageAndFolderThroughTheShell) {
    MainFormBench bench;
    auto f = bench.make();
    const std::string source = pathToUtf8(bench.temp.file("source.png"));
    bench.n1.click();
    ASSERT_EQ(bench.platform.messages.size(), 1u);
    EXPECT_EQ(bench.platform.messages[0].text, source + "\nファイルが見つかりません。");
    EXPECT_TRUE(bench.platform.shellCalls.empty());

    std::ofstream(bench.temp.file("source.png")) << "x";
    bench.n1.click();
    bench.explorer.click();
    ASSERT_EQ(bench.platform.shellCalls.size(), 2u);
    EXPECT_EQ(bench.platform.shellCalls[0].file, source);
    EXPECT_EQ(bench.platform.shellCalls[1].file, "explorer.exe");
    EXPECT_EQ(bench.platform.shellCalls[1].parameters, pathToUtf8(bench.temp.folder()));
    EXPECT_EQ(bench.platform.shellCalls[1].parameters.back(), fs::path::preferred_separator);
}

TEST(MainForm, EnterInTheStepFieldsIsConsumed) {
    MainFormBench bench;
    auto f = bench.make();
    EXPECT_FALSE(bench.e1.pressKey(13, u'\r'));
    EXPECT_FALSE(bench.e3.pressKey(13, u'\r'));
    EXPECT_TRUE(bench.e1.pressKey('5', u'5'));
}

// The target dialog opened from the main window: OK applies the fields, Cancel nothing,
// and the topmost band passes to the dialog and back.
TEST(MainForm, TargetCadChoice) {
    MainFormBench bench;
    auto f = bench.make();
    f->FormCreate();
    bench.form.setTopmost(true);

    HeadlessForm dialogForm;
    HeadlessListBox list;
    HeadlessEdit name, progId;
    HeadlessButton add, del, change, ok, cancel;
    TargetCadComponents c{&dialogForm, &list, &name, &progId, &add, &del, &change, &ok, &cancel};
    TTargetCADForm dialog(c, bench.platform, bench.temp.folder());
    f->setTargetCadForm(&dialog);

    std::vector<std::pair<bool, bool>> bands;
    dialogForm.whileShown = [&] {
        bands.push_back({bench.form.topmost(), dialogForm.topmost()});
        EXPECT_EQ(dialog.PreselectProgID, "BricscadApp.AcadApplication");
        name.setText("ZWCAD 2024");
        progId.setText("ZWCAD.Application.2024");
        cancel.click();
    };
    bench.b4.click();
    EXPECT_EQ(bench.form.caption(), "VORLIX 0.97e 2025.11.15 [ BricsCAD ]");
    EXPECT_EQ(f->TargetCad.progId, "BricscadApp.AcadApplication");

    dialogForm.whileShown = [&] { ok.click(); };
    bench.b4.click();
    EXPECT_EQ(bench.form.caption(), "VORLIX 0.97e 2025.11.15 [ ZWCAD 2024 ]");
    EXPECT_EQ(f->TargetCad.name, "ZWCAD 2024");
    EXPECT_EQ(f->TargetCad.progId, "ZWCAD.Application.2024");
    EXPECT_EQ(bands.front(), std::make_pair(false, true));
    EXPECT_TRUE(bench.form.topmost());
    EXPECT_FALSE(dialogForm.topmost());

    dialogForm.whileShown = [&] {
        name.setText("");
        progId.setText("");
        ok.click();
    };
    bench.b4.click();
    EXPECT_EQ(bench.form.caption(), "VORLIX 0.97e 2025.11.15 [  ]");
    EXPECT_EQ(f->TargetCad.progId, "");
}

}  // namespace
}  // namespace vorlix
