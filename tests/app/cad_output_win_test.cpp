// The row highlight and the text insertion of the main window against the stand-in CAD,
// a separate process reached through the running object table, as on a user's machine.
// The handlers run over headless components; the CAD side and the arrow are real.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "base/desktop_win.h"
#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "cad/connect_win.h"
#include "headless.h"
#include "headless_main_form.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"

namespace vorlix {
namespace {

using namespace ui::headless;

// The ZWCAD wait lets the stand-in repaint the moved view before the arrow goes on it;
// the other ProgID draws on the screen at the position of the view's first child.
constexpr char kWindowProgId[] = "VorlixTest.ZWCADOutput";
constexpr char kScreenProgId[] = "VorlixTest.AutoOutput";
constexpr char kWindowOriginProgId[] = "VorlixTest.PCADOutput";  // the document window's own origin
constexpr int kViewWidth = 800, kViewHeight = 600;

HWND asHwnd(int64_t v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }

struct CadOutputFixture : ::testing::Test, testing::HeadlessMainFormControls {
    static void SetUpTestSuite() {
        for (const char* id : {kWindowProgId, kScreenProgId, kWindowOriginProgId})
            ASSERT_EQ(testing::StandInProcess::runToEnd(L"--register " + testing::wideText(id)), 0u) << id;
    }

    void SetUp() override { ASSERT_TRUE(com.ok()); }

    // extra: more options for the stand-in, after the sample's (a later --size wins).
    void startCad(const std::string& progId, const std::wstring& extra = L"") {
        const std::wstring args = L"--drawing \"" + testing::cadTestData("sample.dxf").wstring() +
                                  L"\" --size 800,600 --view 100,70,150 --dump \"" + (temp / "dump.txt").wstring() +
                                  L"\" " + extra;
        ASSERT_TRUE(standIn.start(progId, args));
        ASSERT_TRUE(cad::connectCad(cad, false, progId));
        makeForm(progId);
    }

    void makeForm(const std::string& progId) {
        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env = testing::environmentIn(fs::path(temp.path()).make_preferred());
        env.runningObjects = std::make_shared<cad::SystemRunningObjects>();
        env.desktop = std::make_shared<win::SystemDesktop>();
        f = std::make_unique<TForm102>(c, platform, env);
        f->FormCreate();
        f->TargetCad.progId = progId;
    }

    void setRows(const std::vector<ResultRow>& rows) {
        ResultTable& t = f->ResultTable;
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

TEST_F(CadOutputFixture, InsertionThatTheCadRunsLaterStillFindsItsFile) {
    // The CAD types the insert command when it is idle, a second after SendCommand returned.
    startCad(kWindowProgId, L"--command-delay 1000");
    setRows({row("挿入テスト", "   5.000", "   0.0", "  50.500", "  70.000")});
    b1.setEnabled(true);
    b1.click();
    ASSERT_TRUE(platform.messages.empty()) << platform.messages[0].text;

    const std::string text = "text\tVORLIX\t6\t50.5\t70\t5\t0\t0.8\t0\t2\tStanDard\t挿入テスト\n";
    std::string d = dump();
    for (int i = 0; i < 300 && !has(d, text); ++i) {
        Sleep(100);
        d = dump();
    }
    EXPECT_TRUE(has(d, text)) << d;
    EXPECT_TRUE(has(d, "command\t-INSERT ")) << d;
    EXPECT_FALSE(has(d, "message\t")) << d;
}

// The screen's pixels around a point, or GDI's own drawing of the arrow there: 32-bit
// pixels, top-down.
constexpr int kAround = 12;
constexpr int kSide = 2 * kAround + 1;
struct Patch {
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    bool arrow(int x, int y) const { return pixels[size_t(y) * kSide + x] == 0xFF6464u; }
};

Patch screenAround(POINT at) {
    Patch p;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    win::ScopedWindowDC screen(nullptr);
    win::ScopedBitmap dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::ScopedMemoryDC mem(screen.get());
    if (!dib || !mem || !bits) return p;
    {
        win::ScopedSelect sel(mem.get(), dib.get());
        BitBlt(mem.get(), 0, 0, kSide, kSide, screen.get(), at.x - kAround, at.y - kAround, SRCCOPY | CAPTUREBLT);
        GdiFlush();
    }
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    p.pixels.assign(px, px + kSide * kSide);
    for (uint32_t& v : p.pixels) v &= 0xFFFFFFu;
    return p;
}

// GDI's own drawing of the arrow with its tip at a point of the screen, as read back:
// the same device as the program's arrow, so the same rasterisation (X draws wide lines
// on the screen a little differently from GDI on a bitmap).
Patch referenceArrowAt(POINT tip, int length, int halfHeight) {
    {
        win::ScopedWindowDC desktop(GetDesktopWindow());
        win::ScopedPen pen(CreatePen(PS_SOLID, 3, RGB(255, 100, 100)));
        if (!desktop || !pen) return {};
        win::ScopedSelect penSel(desktop.get(), pen.get());
        MoveToEx(desktop.get(), tip.x, tip.y, nullptr);
        LineTo(desktop.get(), tip.x - length, tip.y - halfHeight);
        LineTo(desktop.get(), tip.x - length, tip.y + halfHeight);
        LineTo(desktop.get(), tip.x, tip.y);
    }
    return screenAround(tip);
}

std::string maskText(const Patch& p) {
    std::string out;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) out += p.pixels.empty() ? '?' : p.arrow(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// The arrow on the screen, pixel for pixel near its tip, with the view below a toolbar strip
// so that the view's origin differs from the document window's: "Auto" targets measure
// from the view (the document window's first child), "PCAD" targets from the document
// window's outer corner. The CAD reports its size in half pixels; W and H are rounded to
// even. The tip lies right of the stand-in's window, where nothing repaints over it.
TEST_F(CadOutputFixture, ArrowTipSitsAtTheViewCentreOfTheTargetsOrigin) {
    struct Case {
        const char* progId;
        const wchar_t* screenSize;
        POINT centre;  // half of the rounded width and height
    } cases[] = {
        {kScreenProgId, L"1542.5,834.5", {771, 417}},
        {kScreenProgId, L"1543.5,835.5", {772, 418}},
        {kWindowOriginProgId, L"1542.5,834.5", {771, 417}},
        {kWindowOriginProgId, L"1543.5,835.5", {772, 418}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.progId) + " " + win::narrow(c.screenSize));
        startCad(c.progId, std::wstring(L"--size 700,400 --view-offset 0,40 --screensize ") + c.screenSize);
        const HWND document = asHwnd(cad->getObject("ActiveDocument")->get("HWND").toInt64());
        RECT origin{};
        ASSERT_TRUE(
            GetWindowRect(std::string(c.progId) == kScreenProgId ? GetWindow(document, GW_CHILD) : document, &origin));
        const POINT tip{origin.left + c.centre.x, origin.top + c.centre.y};
        RECT window{};
        GetWindowRect(GetAncestor(document, GA_ROOT), &window);
        ASSERT_GT(tip.x - kAround, window.right);
        // The reference arrow goes 100 pixels below, clear of the program's.
        const POINT referenceTip{tip.x, tip.y + 100};
        {
            // A plain background where the arrows go, whatever an earlier case left there.
            win::ScopedWindowDC desktop(GetDesktopWindow());
            const RECT clear{tip.x - 100, tip.y - 50, tip.x + 50, referenceTip.y + 50};
            FillRect(desktop.get(), &clear, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        setRows({row("ABC", "2.5", "0", "20", "40")});
        c1.setChecked(true);
        c2.setChecked(true);
        const Patch got = screenAround(tip);
        // trunc(W * 0.05) = 77 and trunc(W * 0.025) = 38, for W = 1542 and 1544 alike.
        const Patch expected = referenceArrowAt(referenceTip, 77, 38);
        ASSERT_FALSE(expected.pixels.empty());
        ASSERT_TRUE(expected.arrow(kAround, kAround));
        EXPECT_EQ(maskText(got), maskText(expected)) << "tip expected at " << tip.x << "," << tip.y;
        c1.setChecked(false);
        c2.setChecked(false);
        cad.reset();
        f.reset();
        standIn.stop();
    }
}

}  // namespace
}  // namespace vorlix
