// The row highlight and the text insertion of the main window against the stand-in CAD,
// a separate process reached through the running object table, as on a user's machine.
// The handlers run over headless components; the CAD side and the arrow are real.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/vorlix_unit.h"
#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/connect_win.h"
#include "review/highlight_win.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "headless_main_form.h"
#include "ui/headless.h"

namespace vorlix {
namespace {

using namespace ui::headless;

// The ZWCAD wait lets the stand-in repaint the moved view before the arrow goes on it;
// the other ProgID draws on the screen at the position of the view's first child.
constexpr char kWindowProgId[] = "VorlixTest.ZWCADOutput";
constexpr char kScreenProgId[] = "VorlixTest.AutoOutput";
constexpr int kViewWidth = 800, kViewHeight = 600;

HWND asHwnd(int64_t v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }

struct CadOutputFixture : ::testing::Test, testing::HeadlessMainFormControls {
    static void SetUpTestSuite() {
        for (const char* id : {kWindowProgId, kScreenProgId})
            ASSERT_EQ(testing::StandInProcess::runToEnd(L"--register " + testing::wideText(id)), 0u) << id;
    }

    void SetUp() override { ASSERT_TRUE(com.ok()); }

    void startCad(const std::string& progId) {
        const std::wstring args = L"--drawing \"" + testing::cadTestData("sample.dxf").wstring() +
                                  L"\" --size 800,600 --view 100,70,150 --dump \"" + (temp / "dump.txt").wstring() + L"\"";
        ASSERT_TRUE(standIn.start(progId, args));
        ASSERT_TRUE(cad::connectCad(cad, false, progId));
        makeForm(progId);
    }

    void makeForm(const std::string& progId) {
        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env;
        env.programFolder = fs::path(temp.path()).make_preferred() / "";
        env.settingsFile = temp / "VORLIX.ini";
        env.snapshotFile = temp / "VORLIX.tsv";
        env.runningObjects = std::make_shared<cad::SystemRunningObjects>();
        env.desktop = std::make_shared<cad::SystemDesktop>();
        env.highlightDesktop = std::make_shared<SystemHighlightDesktop>();
        f = std::make_unique<TForm102>(c, platform, env);
        f->FormCreate();
        f->TargetCad.progId = progId;
    }

    void setRows(const std::vector<ResultRow>& rows) {
        ResultTable& t = grid.table();
        t.setRowCount(int(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i) t.rows[i + 1] = rows[i];
        f->ResultLines->assign(rows.size(), "line");
    }

    std::string dump() { return cad->get("StandInDump").toString(); }

    // Pixels of the arrow's colour in the drawing window around its centre, read back from
    // the screen.
    int arrowPixelsNearViewCentre() {
        HWND view = asHwnd(cad->getObject("ActiveDocument")->get("HWND").toInt64());
        RECT r{};
        GetWindowRect(view, &r);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kViewWidth, -kViewHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        win::ScopedWindowDC screen(nullptr);
        win::ScopedBitmap dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        win::ScopedMemoryDC mem(screen.get());
        if (!dib || !mem || !bits) return -1;
        {
            win::ScopedSelect sel(mem.get(), dib.get());
            if (!BitBlt(mem.get(), 0, 0, kViewWidth, kViewHeight, screen.get(), r.left, r.top, SRCCOPY | CAPTUREBLT))
                return -1;
            GdiFlush();
        }
        // Tip (400, 300), length 40, half height 20, a 3-pixel pen.
        int found = 0;
        const uint8_t* px = static_cast<const uint8_t*>(bits);
        for (int y = 300 - 23; y <= 300 + 23; ++y)
            for (int x = 400 - 43; x <= 400 + 3; ++x) {
                const uint8_t* p = px + (size_t(y) * kViewWidth + x) * 4;  // B G R x
                found += p[2] == 255 && p[1] == 100 && p[0] == 100;
            }
        return found;
    }

    win::ScopedCom com;
    testing::TempDir temp;
    std::unique_ptr<TForm102> f;
    cad::ObjectPtr cad;
    testing::StandInProcess standIn;  // declared last: ended first
};

ResultRow row(const std::string& text, const std::string& height, const std::string& angle, const std::string& x,
              const std::string& y, const std::string& pixels = "10,20,110,20,110,40,10,40") {
    return {"1", text, height, angle, x, y, "", pixels};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CadOutputFixture, InsertionPutsTheTextsOnLayerVorlixAtTheirPoints) {
    startCad(kWindowProgId);
    setRows({row("挿入テスト", "   5.000", "   0.0", "  50.500", "  70.000"), row("", "2.5", "0", "1", "1"),
             row("ABC", " 2.500", "  90.0", " 120.000", "  20.250")});
    b1.setEnabled(true);
    b1.click();

    ASSERT_TRUE(platform.messages.empty()) << platform.messages[0].text;
    const std::string d = dump();
    EXPECT_TRUE(has(d, "layer\tVORLIX\t6\n")) << d;
    EXPECT_TRUE(has(d, "text\tVORLIX\t6\t50.5\t70\t5\t0\t0.8\t0\t2\tStanDard\t挿入テスト\n")) << d;
    EXPECT_TRUE(has(d, "text\tVORLIX\t6\t120\t20.25\t2.5\t90\t0.8\t0\t2\tStanDard\tABC\n")) << d;
    const std::string path = pathToUtf8(temp.path() / "temp.dxf");
    EXPECT_TRUE(has(path, "\\"));
    std::string escaped;  // the dump writes a backslash as two
    for (char ch : path) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    EXPECT_TRUE(has(d, "command\t-INSERT \"*" + escaped + "\"\\r0,0 1.0 0.0\\r\n")) << d;
    EXPECT_FALSE(has(d, "message\t")) << d;
}

TEST_F(CadOutputFixture, HighlightCentresTheViewAndDrawsTheArrowInTheDrawingWindow) {
    startCad(kWindowProgId);
    savePng(Image(200, 100, Rgb{40, 40, 40}), temp / "source.png");
    setRows({row("寸法 1500", "  2.5", "  0.0", " 120.000", "  60.000")});
    c1.setChecked(true);
    c2.setChecked(true);  // runs the highlight of row 1

    const std::string d = dump();
    EXPECT_TRUE(has(d, "view\t120\t60\t150\t800\t600\n")) << d;
    EXPECT_EQ(e2.text(), "寸法 1500");
    EXPECT_EQ(image.picture().width(), 140);
    EXPECT_EQ(image.picture().height(), 60);
    EXPECT_GT(arrowPixelsNearViewCentre(), 40);
}

TEST_F(CadOutputFixture, HighlightDrawsOnTheScreenOverTheViewsFirstChild) {
    startCad(kScreenProgId);
    setRows({row("ABC", "2.5", "0", "20", "40")});
    c1.setChecked(true);
    c2.setChecked(true);

    EXPECT_TRUE(has(dump(), "view\t20\t40\t150\t800\t600\n"));
    EXPECT_GT(arrowPixelsNearViewCentre(), 40);
}

TEST_F(CadOutputFixture, WithoutTheArrowNothingIsDrawn) {
    startCad(kWindowProgId);
    setRows({row("ABC", "2.5", "0", "20", "40")});
    c1.setChecked(true);
    EXPECT_TRUE(has(dump(), "view\t20\t40\t150\t800\t600\n"));
    EXPECT_EQ(arrowPixelsNearViewCentre(), 0);
}

}  // namespace
}  // namespace vorlix
