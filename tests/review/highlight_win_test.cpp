// The row highlight against the stand-in CAD, a separate process reached through the
// running object table, as on a user's machine: the view moved, and the arrow on the real
// screen.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/desktop_win.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "cad/connect_win.h"
#include "review/highlight.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"

namespace vorlix {
namespace {

// The ZWCAD wait lets the stand-in repaint the moved view before the arrow goes on it;
// the other ProgID draws on the screen at the position of the view's first child.
constexpr char kWindowProgId[] = "VorlixTest.ZWCADOutput";
constexpr char kScreenProgId[] = "VorlixTest.AutoOutput";
constexpr char kWindowOriginProgId[] = "VorlixTest.PCADOutput";  // the document window's own origin
constexpr int kViewWidth = 800, kViewHeight = 600;

HWND asHwnd(int64_t v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }

// The arrow's colour as a screen pixel reads back: 0x00RRGGBB.
constexpr uint32_t kArrowPixel = 0xFF6464u;

// The screen's pixels in a rectangle, top-down, as 0x00RRGGBB; empty when they cannot be read.
std::vector<uint32_t> screenPixels(int left, int top, int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    win::ScopedWindowDC screen(nullptr);
    win::ScopedBitmap dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::ScopedMemoryDC mem(screen.get());
    if (!dib || !mem || !bits) return {};
    {
        win::ScopedSelect sel(mem.get(), dib.get());
        if (!BitBlt(mem.get(), 0, 0, width, height, screen.get(), left, top, SRCCOPY | CAPTUREBLT)) return {};
        GdiFlush();
    }
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> out(px, px + size_t(width) * height);
    for (uint32_t& v : out) v &= 0xFFFFFFu;
    return out;
}

struct HighlightFixture : ::testing::Test {
    static void SetUpTestSuite() {
        for (const char* id : {kWindowProgId, kScreenProgId, kWindowOriginProgId})
            ASSERT_TRUE(testing::StandInProcess::registerProgId(id)) << id;
    }

    void SetUp() override { ASSERT_TRUE(com.ok()); }

    // extra: more options for the stand-in, after the sample's (a later --size wins).
    void startCad(const std::string& progId, const std::wstring& extra = L"") {
        const std::wstring args = L"--drawing \"" + testing::cadTestData("sample.dxf").wstring() +
                                  L"\" --size 800,600 --view 100,70,150 --dump \"" + (temp / "dump.txt").wstring() +
                                  L"\" " + extra;
        ASSERT_TRUE(standIn.start(progId, args));
        ASSERT_TRUE(cad::connectCad(cad, false, progId));
        target.progId = progId;
    }

    // The highlight of a row whose insertion point is (x, y), with the main window's waits.
    void show(double x, double y, bool drawArrow) { showPointOnCad(*cad, x, y, drawArrow, target, desktop); }

    std::string dump() { return cad->get("StandInDump").toString(); }

    // Pixels of the arrow's colour in the drawing window around its centre, read back from
    // the screen.
    int arrowPixelsNearViewCentre() {
        HWND view = asHwnd(cad->getObject("ActiveDocument")->get("HWND").toInt64());
        RECT r{};
        GetWindowRect(view, &r);
        const std::vector<uint32_t> px = screenPixels(r.left, r.top, kViewWidth, kViewHeight);
        if (px.empty()) return -1;
        // Tip (400, 300), length 40, half height 20, a 3-pixel pen.
        int found = 0;
        for (int y = 300 - 23; y <= 300 + 23; ++y)
            for (int x = 400 - 43; x <= 400 + 3; ++x) found += px[size_t(y) * kViewWidth + x] == kArrowPixel;
        return found;
    }

    win::ScopedCom com;
    testing::TempDir temp;
    win::SystemDesktop desktop;
    HighlightTarget target{"", 300, 200};
    cad::ObjectPtr cad;
    testing::StandInProcess standIn;  // declared last: ended first
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(HighlightFixture, HighlightCentresTheViewAndDrawsTheArrowInTheDrawingWindow) {
    startCad(kWindowProgId);
    show(120, 60, true);

    const std::string d = dump();
    EXPECT_TRUE(has(d, "view\t120\t60\t150\t800\t600\n")) << d;
    EXPECT_GT(arrowPixelsNearViewCentre(), 40);
}

TEST_F(HighlightFixture, HighlightDrawsOnTheScreenOverTheViewsFirstChild) {
    startCad(kScreenProgId);
    show(20, 40, true);

    EXPECT_TRUE(has(dump(), "view\t20\t40\t150\t800\t600\n"));
    EXPECT_GT(arrowPixelsNearViewCentre(), 40);
}

TEST_F(HighlightFixture, WithoutTheArrowNothingIsDrawn) {
    startCad(kWindowProgId);
    show(20, 40, false);
    EXPECT_TRUE(has(dump(), "view\t20\t40\t150\t800\t600\n"));
    EXPECT_EQ(arrowPixelsNearViewCentre(), 0);
}

// The screen's pixels around a point, or GDI's own drawing of the arrow there.
constexpr int kAround = 12;
constexpr int kSide = 2 * kAround + 1;
struct Patch {
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    bool arrow(int x, int y) const { return pixels[size_t(y) * kSide + x] == kArrowPixel; }
};

Patch screenAround(POINT at) { return {screenPixels(at.x - kAround, at.y - kAround, kSide, kSide)}; }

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
TEST_F(HighlightFixture, ArrowTipSitsAtTheViewCentreOfTheTargetsOrigin) {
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
        show(20, 40, true);
        const Patch got = screenAround(tip);
        // trunc(W * 0.05) = 77 and trunc(W * 0.025) = 38, for W = 1542 and 1544 alike.
        const Patch expected = referenceArrowAt(referenceTip, 77, 38);
        ASSERT_FALSE(expected.pixels.empty());
        ASSERT_TRUE(expected.arrow(kAround, kAround));
        EXPECT_EQ(maskText(got), maskText(expected)) << "tip expected at " << tip.x << "," << tip.y;
        cad.reset();
        standIn.stop();
    }
}

}  // namespace
}  // namespace vorlix
