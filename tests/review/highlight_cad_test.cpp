// The CAD side of the row highlight and the preview of a box, against the in-process fake
// CAD and a recording desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "base/image.h"
#include "base/text.h"
#include "capture/result_table.h"
#include "fake_cad.h"
#include "fake_desktop.h"
#include "gradient_image.h"
#include "review/highlight.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using cad::fake::FakeCad;
using testing::FakeDesktop;
using testing::gradient;
using Events = std::vector<std::string>;

// Lets a test choose the view size that the fake CAD reports; size may be changed after the CAD
// has been built, since the bench keeps a pointer to the same host.
class ViewHost : public cad::fake::Host {
public:
    std::pair<int, int> screenSize() override { return size; }
    std::pair<int, int> size{800, 600};
};

// The desktop's record of the arrow "x,y length halfHeight" drawn on a surface: a triangle
// from the tip to the two back corners.
std::string arrow(int64_t surface, const std::string& shape) {
    // "400,300 40 20" becomes the corners (400,300), (360,280) and (360,320): the tip points
    // right. A shape that does not parse fails the test here.
    int x = 0, y = 0, length = 0, half = 0;
    EXPECT_EQ(std::sscanf(shape.c_str(), "%d,%d %d %d", &x, &y, &length, &half), 4) << shape;
    return FakeDesktop::outline(surface, {{x, y}, {x - length, y - half}, {x - length, y + half}});
}

constexpr int64_t kDrawingWindow = 0x10020;  // the fake host's document window

// One fake CAD, desktop and target for a single highlight. The host must stay declared before cad,
// which is constructed from it.
struct CadBench {
    std::shared_ptr<ViewHost> host = std::make_shared<ViewHost>();
    FakeCad cad{host};
    FakeDesktop desktop;
    HighlightTarget target{"BricscadApp.AcadApplication", 300, 200};

    // Runs at the end of each test that uses the bench. Searching backwards from position 0
    // matches only at the start, so a result of 0 means the event begins with "foreground".
    ~CadBench() {
        for (const std::string& e : desktop.events)
            EXPECT_NE(e.rfind("foreground", 0), 0u) << "the highlight brings nothing to the front";
    }
    cad::fake::Drawing& drawing() { return cad.drawing(); }
    // Adds 1 for each recorded call whose name matches, whatever its ASCII case.
    int callsTo(const std::string& member) {
        int n = 0;
        for (const auto& call : drawing().calls) n += equalsIgnoreAsciiCase(call.member, member);
        return n;
    }
    void show(double x, double y, bool drawArrow = true) {
        showPointOnCad(*cad.application(), x, y, drawArrow, target, desktop);
    }
};

struct TargetCase {
    const char* progId;
    int zooms;
    std::vector<std::string> events;
};

// The program id decides how often the view is centred, which of the two waits apply, and whether
// the arrow goes on the document window or on the screen. On the window the tip is the middle of
// the view, (400, 300); on the screen it is shifted, by (30, 90) after a child-origin lookup and
// by (20, 60) after a window-origin lookup.
TEST(RowHighlight, TheTargetChoosesZoomsWaitsAndSurface) {
    const int64_t doc = kDrawingWindow, screen = FakeDesktop().desktop;
    const std::string docText = std::to_string(doc);
    // View 800 x 600: tip (400, 300) plus the offset, length 40, half height 20.
    const TargetCase cases[] = {
        {"BricscadApp.AcadApplication", 1, {arrow(doc, "400,300 40 20")}},
        {"GcadVbaLib.Application", 2, {arrow(doc, "400,300 40 20")}},
        {"ZWCAD.Application", 1, {"sleep 310", arrow(doc, "400,300 40 20")}},
        {"AutoCAD.Application", 1, {"sleep 220", "child-origin " + docText, arrow(screen, "430,390 40 20")}},
        {"PCAD.Application", 1, {"window-origin " + docText, arrow(screen, "420,360 40 20")}},
        {"ZWCAD.AutoApp", 1, {"sleep 310", "sleep 220", "child-origin " + docText, arrow(screen, "430,390 40 20")}},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.progId);
        CadBench bench;
        // The two waits differ from each other and from the bench's defaults, so the recorded
        // sleeps tell which one was used.
        bench.target = {c.progId, 310, 220};
        bench.drawing().viewHeight = 42.5;

        bench.show(120.5, 60);

        EXPECT_EQ(bench.callsTo("ZoomCenter"), c.zooms);
        for (const auto& call : bench.drawing().calls)
            if (call.member == "ZoomCenter") {
                // The zoom is given the height the view already has, so the drawing is centred on
                // the point without changing its scale.
                EXPECT_EQ(call.args.at(0), cad::Value::point(120.5, 60, 0));
                EXPECT_EQ(call.args.at(1).toDouble(), 42.5);
            }
        EXPECT_EQ(bench.drawing().viewCenter.x, 120.5);
        EXPECT_EQ(bench.drawing().viewCenter.y, 60);
        EXPECT_EQ(bench.drawing().viewHeight, 42.5);
        EXPECT_EQ(bench.desktop.events, c.events);
        for (const FakeDesktop::Pen& pen : bench.desktop.outlines) {
            EXPECT_EQ(pen.colour, kArrowColor);
            EXPECT_EQ(pen.width, 3);
        }
    }
}

// Uses the program id that otherwise waits twice, so an empty event list shows that both waits are
// skipped along with the arrow. The window size and handle are not asked for either.
TEST(RowHighlight, ArrowUncheckedCentresWithoutWaitOrArrow) {
    CadBench bench;
    bench.target.progId = "ZWCAD.AutoApp";
    bench.show(5, 6, false);
    EXPECT_EQ(bench.callsTo("ZoomCenter"), 1);
    EXPECT_EQ(bench.drawing().viewCenter.x, 5);
    EXPECT_EQ(bench.callsTo("SCREENSIZE") + bench.callsTo("HWND"), 0);
    EXPECT_TRUE(bench.desktop.events.empty());
}

// The tip is half the view size, the length a twentieth of the width and the half height a
// fortieth, all with the fraction dropped: 1543 x 834 gives 771, 417, 77 (77.15) and 38 (38.575).
// A 1 x 1 view still yields an outline, collapsed to one point, while a side of zero or less
// yields none.
TEST(RowHighlight, ArrowSizeAndTipFollowTheViewSize) {
    struct Case {
        std::pair<int, int> size;
        std::string arrow;  // empty: no arrow
    } cases[] = {
        {{1000, 700}, "500,350 50 25"},
        {{1543, 834}, "771,417 77 38"},
        {{1, 1}, "0,0 0 0"},
        {{0, 600}, ""},
        {{800, -5}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.first);
        CadBench bench;
        bench.host->size = c.size;
        bench.show(5, 6);
        Events expected;
        if (!c.arrow.empty()) expected.push_back(arrow(kDrawingWindow, c.arrow));
        EXPECT_EQ(bench.desktop.events, expected);
    }
}

TEST(RowHighlight, HalfPixelScreenSizesReachTheArrowRoundedToEven) {
    // 1542.5 gives 1542 and 1543.5 gives 1544 (834.5: 834, 835.5: 836); cutting the
    // fraction off would put the second tip at (771, 417).
    const std::pair<std::pair<double, double>, std::string> cases[] = {
        {{1542.5, 834.5}, "771,417 77 38"},
        {{1543.5, 835.5}, "772,418 77 38"},
    };
    for (const auto& [reported, shape] : cases) {
        SCOPED_TRACE(reported.first);
        CadBench bench;
        // The host still says 800 x 600, which would put the tip at (400, 300); the expected tips
        // therefore show that the reported fractions were used.
        bench.drawing().reportedScreenSize = reported;
        bench.show(5, 6);
        EXPECT_EQ(bench.desktop.events, Events{arrow(kDrawingWindow, shape)});
    }
}

TEST(RowHighlight, ScreenSizeRoundsHalfToEven) {
    EXPECT_EQ(arrowFor(1543, 834, {}).tip, (PixelPoint{771, 417}));
    // The offset is added after halving: 771 + 5 and 417 - 7.
    EXPECT_EQ(arrowFor(1543, 834, {5, -7}).tip, (PixelPoint{776, 410}));
    EXPECT_EQ(arrowFor(1000, 1, {}).length, 50);
    EXPECT_EQ(arrowFor(1000, 1, {}).halfHeight, 25);
    EXPECT_EQ(arrowFor(59, 1, {}).length, 2);                   // 2.95
    EXPECT_EQ(arrowFor(59, 1, {}).halfHeight, 1);               // 1.475
    EXPECT_EQ(arrowFor(-3, -3, {}).tip, (PixelPoint{-1, -1}));  // halves toward zero
}

// A rejected call must not escape from showPointOnCad, and no arrow may be drawn once the CAD has
// refused.
TEST(RowHighlight, CadErrorsAreIgnored) {
    CadBench bench;
    bench.drawing().failHresult = cad::status::CallRejected;
    bench.drawing().failCount = -1;
    EXPECT_NO_THROW(bench.show(5, 6));
    EXPECT_TRUE(bench.desktop.events.empty());
}

// The crop is the box with 20 pixels on each side: 100 + 40 wide and 20 + 40 high, starting at (10
// - 20, 20 - 20) = (-10, 0). The insertion point is the middle of C1-C4, (10, 30), and its marker
// is drawn over the outline.
TEST(RowHighlight, PreviewFramesTheBoxAndMarksTheInsertionPoint) {
    const Rgb frame{0x40, 0x80, 0xFF}, red{255, 0, 0}, black{0, 0, 0};
    const Image source = gradient();

    const Image p = makeHighlightPreview(source, {{{10, 20}, {110, 20}, {110, 40}, {10, 40}}}, frame);

    ASSERT_EQ(p.width(), 140);
    ASSERT_EQ(p.height(), 60);
    // Taken from (-10, 0): image x = crop x - 10; the first 10 columns lie outside the image.
    auto at = [&](int ix, int iy) { return p.pixel(ix + 10, iy); };
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(p.pixel(x, y), black) << x << "," << y;
    EXPECT_EQ(at(0, 0), source.pixel(0, 0));
    // The outline through the four corners, every corner included.
    for (int x = 10; x <= 110; ++x) {
        EXPECT_EQ(at(x, 20), frame) << x;
        EXPECT_EQ(at(x, 40), frame) << x;
    }
    for (int y = 20; y <= 40; ++y) {
        EXPECT_EQ(at(110, y), frame) << y;
        // Rows 29 to 31 of the left edge are covered by the marker and checked separately below.
        if (y < 29 || y > 31) {
            EXPECT_EQ(at(10, y), frame) << y;
        }
    }
    // Just above the top edge, inside the box and just right of it, the image shows through: the
    // outline is one pixel wide and the box is not filled.
    EXPECT_EQ(at(60, 19), source.pixel(60, 19));
    EXPECT_EQ(at(60, 30), source.pixel(60, 30));
    EXPECT_EQ(at(111, 30), source.pixel(111, 30));
    // The marker at (10, 30): a red ring around one pixel of the frame colour.
    EXPECT_EQ(at(10, 30), frame);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) {
                EXPECT_EQ(at(10 + dx, 30 + dy), red) << dx << "," << dy;
            }
    // The marker reaches one pixel from its centre; two pixels away the image, or the outline, is
    // back.
    EXPECT_EQ(at(12, 30), source.pixel(12, 30));
    EXPECT_EQ(at(10, 32), frame);
}

// Exactly eight comma-separated fields are needed: seven, nine, none and semicolons are all
// refused.
TEST(RowHighlight, BadBoxesGiveNoPixelBox) {
    for (const char* box : {"10,20,110,20,110,40,10", "10,20,110,20,110,40,10,40,5", "", "10;20;110;20;110;40;10;40"}) {
        SCOPED_TRACE(box);
        EXPECT_FALSE(parsePixelBox(box));
    }
}

TEST(RowHighlight, AnImageJustSavedIsKeptWithoutDecodingTheFile) {
    testing::TempDir temp;
    const fs::path path = temp.file("source.png");
    const Image saved = gradient();
    savePng(saved, path);
    CachedImageFile cache;
    cache.keep(path, saved);
    // The file's bytes are never read while it stays the same: garbage of the same size and time.
    const fs::file_time_type time = fs::last_write_time(path);
    const uintmax_t size = fs::file_size(path);
    { std::ofstream(path, std::ios::binary) << std::string(size_t(size), 'x'); }
    // Put back only after the temporary stream has closed, since writing changes the time. The
    // garbage now has the size and time of the kept file, so load() returning the image shows that
    // it did not decode the bytes.
    fs::last_write_time(path, time);
    EXPECT_EQ(cache.load(path), saved);
    // Two seconds is enough for file systems with coarse time stamps to record a change. The cache
    // then reads the file again and meets the garbage.
    fs::last_write_time(path, time + std::chrono::seconds(2));
    EXPECT_THROW(cache.load(path), ImageError);
    // Nothing is kept for a file that is not there.
    cache.keep(temp.file("none.png"), saved);
    // Had keep() stored the image for the absent path, this load would return it instead of
    // throwing.
    EXPECT_THROW(cache.load(temp.file("none.png")), FileError);
}

}  // namespace
}  // namespace vorlix
