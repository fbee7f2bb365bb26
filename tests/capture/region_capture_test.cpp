// The region capture against the fake CAD and the recording desktop: the picks, the view
// geometry, the pixels from the screen or the export, and every way it ends without an image.
#include <gtest/gtest.h>

#include <functional>

#include "base/image.h"
#include "base/text.h"
#include "capture/region_capture.h"
#include "capture_view.h"
#include "fake_cad.h"
#include "fake_desktop.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using cad::Value;
using Lines = std::vector<std::string>;

// The application's HWND, brought to the front before ESC is pressed as a key.
constexpr int64_t kMainCadWindow = 0x10010;
// The document's HWND, the window whose pixels are copied from the screen.
constexpr int64_t kDrawingWindow = 0x10020;
// This ProgID takes the plainest way: ESC goes out by SendCommand and the pixels come from the
// screen, with no export.
constexpr const char* kDefaultTarget = "BricscadApp.AcadApplication";

using testing::CaptureHost;
using testing::Intercept;
using testing::viewPixel;
using Hook = testing::CadHook;

// The fake CAD with scripted picks, the recording desktop whose screen and export show the
// view's pixels, and the capture's geometry and log.
struct RegionBench {
    testing::TempDir temp;
    std::shared_ptr<CaptureHost> host = std::make_shared<CaptureHost>();
    // Members are initialised in the order they are declared, so the host must stand before the
    // CAD built on it, and the CAD before the application taken from it.
    cad::fake::FakeCad cad{host};
    cad::ObjectPtr application = cad.application();
    testing::FakeDesktop desktop;
    std::string progId = kDefaultTarget;
    CaptureGeometry geometry;
    Lines log;

    RegionBench() {
        cad::fake::Drawing& d = cad.drawing();
        d.viewHeight = 400;
        d.viewCenter = {0, 0};
        // The view is 400 units high on 800 pixels, so 0.5 units a pixel. The quarter units put
        // the corners on half pixels, which makes the way they are rounded visible in the result.
        d.scriptedPicks = {{false, {-100.25, 50.25}}, {false, {100.25, -50.25}}};
        testing::showView(desktop, host);
    }
    std::optional<Image> capture() {
        return captureRegion(*application, {progId, exportFile()}, desktop, geometry,
                             [this](const std::string& line) { log.push_back(line); });
    }
    // The CAD's answers passed through a hook first.
    void intercept(Hook hook, Hook getHook = {}) {
        // Replaces the application with a wrapper, so it must come before capture(). Method calls
        // go to hook and property reads to getHook; a hook that returns nullopt lets the fake CAD
        // answer.
        application = std::make_shared<Intercept>(cad.application(), std::move(hook), std::move(getHook));
    }
    fs::path exportFile() const { return temp.file("VORLIX.bmp"); }
    // Gives pointers to the fake's own records, not copies; the tests ask for them after the
    // capture has run.
    std::vector<const cad::fake::Call*> calls(const std::string& member) { return testing::callsOf(cad, member); }
    const std::vector<std::string>& commands() { return cad.drawing().commands; }
};

// The first corner is (-100.25 / 0.5, -50.25 / 0.5) = (-200.5, -100.5) pixels from the view's
// centre. Cut to (-200, -100) and added to the centre pixel (500, 400), it gives (300, 300). The
// second corner is cut to (200, 100), so the size is 400 x 200, although the unrounded distance
// would be 401 x 201.
TEST(CaptureTest, WorkedExampleCapturesTheRectangle) {
    RegionBench b;
    const std::optional<Image> image = b.capture();

    const CaptureGeometry& g = b.geometry;
    EXPECT_DOUBLE_EQ(g.unitsPerPixel, 0.5);
    EXPECT_DOUBLE_EQ(g.originX, -100.25);
    EXPECT_DOUBLE_EQ(g.originY, 50.25);
    EXPECT_EQ(g.width, 400);
    EXPECT_EQ(g.height, 200);
    // Truncation toward zero: flooring would start at 299.
    ASSERT_EQ(b.desktop.copies.size(), 1u);
    EXPECT_EQ(b.desktop.copies[0].hwnd, kDrawingWindow);
    EXPECT_EQ(b.desktop.copies[0].area, (PixelRect{300, 300, 400, 200}));

    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 400);
    ASSERT_EQ(image->height(), 200);
    // Image pixel (0, 0) is view pixel (300, 300), so the last one, (399, 199), is (699, 499).
    // Checking both ends catches a shifted or scaled copy.
    EXPECT_EQ(image->pixel(0, 0), viewPixel(300, 300));
    EXPECT_EQ(image->pixel(399, 199), viewPixel(699, 499));

    // The prompts, object snap off during the picks and back after them.
    const auto point = b.calls("GetPoint");
    const auto corner = b.calls("GetCorner");
    ASSERT_EQ(point.size(), 1u);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_TRUE(point[0]->args.at(0).isOmitted());
    EXPECT_EQ(point[0]->args.at(1), Value("\n切り取りコーナーの 1 点目を指示 : "));
    EXPECT_EQ(corner[0]->args.at(0).toDoubles(), (std::vector<double>{-100.25, 50.25, 0}));
    EXPECT_EQ(corner[0]->args.at(1), Value("\n切り取りコーナーの 2 点目を指示 : "));
    const auto setVariable = b.calls("SetVariable");
    ASSERT_EQ(setVariable.size(), 2u);
    // Object snap is set to 0 before the picks, and then to the value read beforehand, 4133 in the
    // fake's drawing.
    EXPECT_EQ(setVariable[0]->args.at(1).toInt32(), 0);
    EXPECT_EQ(setVariable[1]->args.at(1).toInt32(), 4133);
    EXPECT_EQ(b.cad.drawing().osmode, 4133);
    // The default ProgID: ESC by SendCommand, and the screen path.
    EXPECT_EQ(b.commands(), Lines{"\x1b"});
    EXPECT_EQ(b.desktop.events, Lines{"main-foreground"});
    EXPECT_TRUE(b.log.empty());
}

struct ScreenCase {
    double w, h, viewSize;
    PixelRect rect;
};

TEST(CaptureTest, ScreenSizeIsRoundedHalfToEvenAndHalvedTowardZero) {
    // In the third case 801.5 rounds to the even 802, whose half is 401, and 401 - 200 = 201. In
    // the fourth 800.5 rounds to 800, half is 400, and the left edge is 200. The height 600.5
    // becomes 600 in both, which keeps 300 / 600 at exactly 0.5 units a pixel.
    const ScreenCase cases[] = {
        {1000, 800, 400, {300, 300, 400, 200}},
        {1001, 800, 400, {300, 300, 400, 200}},     // half(1001) = 500
        {801.5, 600.5, 300, {201, 200, 400, 200}},  // 802 x 600
        {800.5, 600.5, 300, {200, 200, 400, 200}},  // 800 x 600
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        RegionBench b;
        b.cad.drawing().viewHeight = c.viewSize;
        b.intercept([&](const std::string& member, std::span<const Value> args) -> std::optional<cad::Outcome> {
            // Hooks get the member name in capitals, while the fake's record keeps it as
            // "GetVariable". The answer is replaced here because the host's own sizes are whole
            // numbers.
            if (member == "GETVARIABLE" && equalsIgnoreAsciiCase(args[0].toString(), "screensize"))
                return cad::Outcome(Value(std::vector<double>{c.w, c.h}));
            return std::nullopt;
        });
        EXPECT_TRUE(b.capture());
        ASSERT_EQ(b.desktop.copies.size(), 1u);
        EXPECT_EQ(b.desktop.copies[0].area, c.rect);
        EXPECT_DOUBLE_EQ(b.geometry.unitsPerPixel, 0.5);
    }
}

TEST(CaptureTest, ScreenWithoutAreaCapturesNothing) {
    const std::pair<int, int> sizes[] = {{0, 800}, {1000, 0}, {-4, 800}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        RegionBench b;
        b.host->w = w;
        b.host->h = h;
        // Values that no capture here would produce, so that an early write to the geometry shows.
        const CaptureGeometry before{2, 3, 4, 5, 6};
        b.geometry = before;
        EXPECT_FALSE(b.capture());
        EXPECT_TRUE(b.desktop.copies.empty());
        EXPECT_EQ(b.geometry.unitsPerPixel, before.unitsPerPixel);
        EXPECT_EQ(b.geometry.width, before.width);
        EXPECT_TRUE(b.log.empty());
    }
}

TEST(CaptureTest, CornersInTheWrongOrderGiveNoImage) {
    RegionBench b;
    b.cad.drawing().scriptedPicks = {{false, {100.25, -50.25}}, {false, {-100.25, 50.25}}};
    EXPECT_FALSE(b.capture());
    EXPECT_TRUE(b.desktop.copies.empty());
    // The geometry is already written when the size turns out negative: -200 - 200 = -400. A
    // caller must go by the missing image, not by an untouched geometry.
    EXPECT_EQ(b.geometry.width, -400);
    EXPECT_TRUE(b.log.empty());
}

struct ProgIdCase {
    const char* progId;
    bool grantForeground;
    bool keyEscape;
    bool bmp;
};

TEST(CaptureTest, ProgIdChoosesTheEscapeAndThePixelSource) {
    // "Auto" is matched with its case for the escape, so "autocad.application" gets neither the
    // key nor the command, yet it still exports. "PCAD.Application" exports while
    // "XPCAD.Application", which merely contains that name, copies the screen.
    const ProgIdCase cases[] = {
        {"AutoCAD.Application.24", true, true, true},
        {"AutoCAD.Application.24", false, false, true},  // no key to a window that is not in front
        {"autocad.application", true, false, true},
        {"XPCAD.Application", true, false, false},
        {"DraftSight.Application", true, false, true},
        {"PCAD.Application", true, false, true},
    };
    for (const ProgIdCase& c : cases) {
        SCOPED_TRACE(c.progId + std::string(c.grantForeground ? "" : " (foreground refused)"));
        RegionBench b;
        b.progId = c.progId;
        b.desktop.grantForeground = c.grantForeground;
        // A file from before the capture already lies at the export path, so its mere presence
        // proves nothing about this export.
        replaceFileAtomically(b.exportFile(), "stale");
        const std::optional<Image> image = b.capture();

        const Lines& ev = b.desktop.events;
        const bool keyed = std::find(ev.begin(), ev.end(), "esc-down") != ev.end();
        EXPECT_EQ(keyed, c.keyEscape);
        if (c.keyEscape) {
            // The key is held for 5 ms and followed by a pause of 100 ms, and the main window
            // returns to the front last. Later events, such as the wait after the export, are left
            // out of this comparison.
            const Lines expected = {"foreground " + std::to_string(kMainCadWindow),
                                    "esc-down",
                                    "sleep 5",
                                    "esc-up",
                                    "sleep 100",
                                    "main-foreground"};
            ASSERT_GE(ev.size(), expected.size());
            EXPECT_EQ(Lines(ev.begin(), ev.begin() + expected.size()), expected);
        }
        const bool sentEscape = std::find(b.commands().begin(), b.commands().end(), "\x1b") != b.commands().end();
        // A refused foreground does not fall back to SendCommand: in the second case ESC is sent
        // in neither way.
        EXPECT_EQ(sentEscape, std::string(c.progId).find("Auto") == std::string::npos);

        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 400);
        // The same offset of (300, 300) holds for both sources, so the exported picture is cropped
        // just as the screen is.
        EXPECT_EQ(image->pixel(5, 7), viewPixel(305, 307));
        if (c.bmp) {
            EXPECT_TRUE(b.desktop.copies.empty());
            const std::string path = pathToUtf8(b.exportFile());
            EXPECT_EQ(b.commands().back(), "_BMPOUT\r\"" + path + "\"\r\r");
            ASSERT_EQ(b.host->exported.size(), 1u);
            ASSERT_EQ(b.desktop.loadedBmps.size(), 1u);
            EXPECT_EQ(b.desktop.loadedBmps[0], b.exportFile());
            EXPECT_NE(std::find(ev.begin(), ev.end(), "sleep 500"), ev.end());
            const auto setVariable = b.calls("SetVariable");
            // Two calls switch object snap off and back; the other two set FILEDIA to 0 around the
            // export, so that the command takes its path from the command line instead of a
            // dialog, and then to 1.
            ASSERT_EQ(setVariable.size(), 4u);
            EXPECT_EQ(setVariable[2]->args[0].toString(), "FILEDIA");
            EXPECT_EQ(setVariable[2]->args[1].toInt32(), 0);
            EXPECT_EQ(setVariable[3]->args[1].toInt32(), 1);
        } else {
            EXPECT_EQ(b.desktop.copies.size(), 1u);
            EXPECT_TRUE(b.host->exported.empty());
        }
    }
}

TEST(CaptureTest, MissingExportIsLoggedAndKeepsTheGeometry) {
    RegionBench b;
    b.progId = "AutoCAD.Application.24";
    b.host->bmpWorks = false;
    // The leftover file must not pass for this capture's export: the command writes nothing, and
    // the old picture must not be loaded in its place.
    replaceFileAtomically(b.exportFile(), "from an earlier capture");
    EXPECT_FALSE(b.capture());
    EXPECT_EQ(b.log, Lines{"BMPOUT した BMP ファイルが見つかりません."});
    // The geometry is settled before the export is tried, so it stays filled in although no image
    // comes back.
    EXPECT_EQ(b.geometry.width, 400);
    EXPECT_TRUE(b.desktop.loadedBmps.empty());
}

TEST(CaptureTest, FailedOsmodeRestoreIsTypedAsSetvar) {
    RegionBench b;
    // Differs from the fake's usual 4133, so the restored number must be the one read from this
    // drawing.
    b.cad.drawing().osmode = 679;
    b.intercept([](const std::string& member, std::span<const Value> args) -> std::optional<cad::Outcome> {
        // Lets the switch to 0 through and refuses the way back. It would also refuse FILEDIA 1,
        // but the default ProgID does not export.
        if (member == "SETVARIABLE" && args[1].toInt32() != 0)
            return cad::Outcome(cad::AutomationError(cad::status::Fail, "rejected"));
        return std::nullopt;
    });
    EXPECT_TRUE(b.capture());
    ASSERT_GE(b.commands().size(), 1u);
    // The leading ESC ends whatever command is still open, so that SETVAR is not taken as input to
    // it. The fake carries the command out, which is why osmode ends at 679.
    EXPECT_EQ(b.commands()[0], "\x1bSETVAR OSMODE 679\r");
    EXPECT_EQ(b.cad.drawing().osmode, 679);
}

TEST(CaptureTest, FailedOsmodeRestoreAndFailedSetvarEndTheBlockWithoutImage) {
    RegionBench b;
    b.cad.drawing().osmode = 679;
    b.intercept([](const std::string& member, std::span<const Value> args) -> std::optional<cad::Outcome> {
        if ((member == "SETVARIABLE" && args[1].toInt32() != 0) || member == "SENDCOMMAND")
            return cad::Outcome(cad::AutomationError(cad::status::Fail, "rejected"));
        return std::nullopt;
    });
    EXPECT_FALSE(b.capture());
    // Neither the ESC of the cancel step nor anything after it: the block ended at the restore.
    EXPECT_TRUE(b.commands().empty());
    EXPECT_TRUE(b.calls("HWND").empty());  // no view geometry
    EXPECT_TRUE(b.desktop.copies.empty());
    // Even the return of the main window to the front is missing, unlike after a cancelled pick,
    // where that step still runs.
    EXPECT_TRUE(b.desktop.events.empty());
    EXPECT_EQ(b.geometry.width, 0);
    EXPECT_TRUE(b.log.empty());
}

TEST(CaptureTest, ErrorsOfTheKeyPressEscapeAreIgnored) {
    struct Case {
        const char* what;
        bool failHwnd;
        bool failKey;
        Lines events;  // up to the main window's return to the front
    } cases[] = {
        {"HWND refused", true, false, {"main-foreground"}},
        {"key press refused",
         false,
         true,
         {"foreground " + std::to_string(kMainCadWindow), "esc-down", "main-foreground"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegionBench b;
        b.progId = "AutoCAD.Application.24";
        b.desktop.failEscapeKey = c.failKey;
        // The application's HWND is read first; the document's comes later, for the view.
        int hwndReads = 0;
        b.intercept([](const std::string&, std::span<const Value>) { return std::optional<cad::Outcome>(); },
                    [&](const std::string& member, std::span<const Value>) -> std::optional<cad::Outcome> {
                        // The count goes up on each HWND read, whichever case runs, and the first
                        // read alone is refused. Refusing the later one too would take away the
                        // window needed for the view.
                        if (member == "HWND" && ++hwndReads == 1 && c.failHwnd)
                            return cad::Outcome(cad::AutomationError(cad::status::CallRejected, "busy"));
                        return std::nullopt;
                    });
        // The capture goes on to its image all the same.
        EXPECT_TRUE(b.capture());
        const Lines& ev = b.desktop.events;
        const auto front = std::find(ev.begin(), ev.end(), "main-foreground");
        ASSERT_NE(front, ev.end());
        // A refused HWND means no foreground call and no key. A refused key press ends the step
        // after "esc-down", without the sleep or "esc-up". Both go on to the main window's return
        // to the front.
        EXPECT_EQ(Lines(ev.begin(), front + 1), c.events);
        // The export is the one command sent, so a failed key press is not made up for by an ESC
        // through SendCommand.
        EXPECT_TRUE(b.commands().size() == 1 && b.commands()[0].rfind("_BMPOUT", 0) == 0) << b.commands().size();
    }
}

// One call of the fake CAD's record as text: "Object.Member kind arg...".
std::string callText(const cad::fake::Call& c) {
    std::string text = c.object + "." + c.member + " " + c.kind;
    for (const Value& a : c.args) text += " " + (a.kind() == Value::Kind::String ? a.string() : describe(a));
    return text;
}

TEST(CaptureTest, CadCallsComeInTheirOrder) {
    const std::string bmp = "_BMPOUT\r\"";  // followed by the export path
    struct Case {
        const char* progId;
        // The two lists differ in their eighth entry alone: ESC by SendCommand for the first
        // ProgID, the read of the application's HWND for the key press for the second.
        Lines calls;  // from the osmode read to the end
    } cases[] = {
        {"PCAD.Application",
         {"Document.GetVariable call osmode", "Document.SetVariable call osmode 0", "Document.Utility get",
          "Utility.GetPoint call <omitted> \n切り取りコーナーの 1 点目を指示 : ", "Document.Utility get",
          "Utility.GetCorner call [-100.25, 50.25, 0] \n切り取りコーナーの 2 点目を指示 : ",
          "Document.SetVariable call osmode 4133", "Document.SendCommand call \x1b", "Document.HWND get",
          "Document.GetVariable call viewsize", "Document.GetVariable call viewctr",
          "Document.GetVariable call screensize", "Document.SetVariable call FILEDIA 0", "Document.SendCommand call",
          "Document.SetVariable call FILEDIA 1"}},
        {"AutoCAD.Application.24",
         {"Document.GetVariable call osmode", "Document.SetVariable call osmode 0", "Document.Utility get",
          "Utility.GetPoint call <omitted> \n切り取りコーナーの 1 点目を指示 : ", "Document.Utility get",
          "Utility.GetCorner call [-100.25, 50.25, 0] \n切り取りコーナーの 2 点目を指示 : ",
          "Document.SetVariable call osmode 4133", "Application.HWND get", "Document.HWND get",
          "Document.GetVariable call viewsize", "Document.GetVariable call viewctr",
          "Document.GetVariable call screensize", "Document.SetVariable call FILEDIA 0", "Document.SendCommand call",
          "Document.SetVariable call FILEDIA 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        RegionBench b;
        b.progId = c.progId;
        size_t callsAtWait = 0;
        // Notes how many CAD calls had been made when the 500 ms wait began. If that equals the
        // final count, no call came after it.
        b.desktop.onSleep = [&](unsigned ms) {
            if (ms == 500) callsAtWait = b.cad.drawing().calls.size();
        };
        const std::optional<Image> image = b.capture();
        const auto& all = b.cad.drawing().calls;
        // The record starts with the calls that lead to the document. The comparison begins at the
        // first GetVariable, the osmode read.
        auto first = std::find_if(all.begin(), all.end(),
                                  [](const cad::fake::Call& call) { return call.member == "GetVariable"; });
        ASSERT_NE(first, all.end());
        Lines got;
        for (auto it = first; it != all.end(); ++it) got.push_back(callText(*it));
        // The export command's text is checked whole on its own.
        ASSERT_EQ(got.size(), c.calls.size());
        const std::string exportPath = pathToUtf8(b.exportFile());
        EXPECT_EQ(got[13], "Document.SendCommand call " + bmp + exportPath + "\"\r\r");
        // The path lies in this run's temporary folder and cannot stand in the table, so the entry
        // is cut down to its fixed part once the full text has been checked.
        got[13] = "Document.SendCommand call";
        EXPECT_EQ(got, c.calls);
        // The 500 ms wait comes after FILEDIA is back at 1, and the export is read after it.
        EXPECT_EQ(callsAtWait, all.size());
        EXPECT_EQ(b.desktop.loadedBmps.size(), 1u);
        EXPECT_TRUE(image);
    }
}

TEST(CaptureTest, CancelledFirstPickEndsWithoutImage) {
    RegionBench b;
    b.cad.drawing().osmode = 679;
    // The first flag marks a cancelled pick. The second pick is there to be taken, so the missing
    // GetCorner call shows that the capture stopped by itself.
    b.cad.drawing().scriptedPicks = {{true, {}}, {false, {1, 1}}};
    EXPECT_FALSE(b.capture());
    EXPECT_TRUE(b.calls("GetCorner").empty());
    EXPECT_EQ(b.cad.drawing().osmode, 679);
    // A cancel still cleans up: object snap is back, ESC is sent and the main window is in front,
    // the same steps as after a good pick.
    EXPECT_EQ(b.desktop.events, Lines{"main-foreground"});
    EXPECT_EQ(b.commands(), Lines{"\x1b"});
    EXPECT_TRUE(b.log.empty());
}

// A second corner far outside the view: the image is the part of the rectangle in the view,
// the log says so, and the geometry maps the image's pixels where they lie in the drawing.
TEST(CaptureTest, RectangleIsClippedToTheView) {
    struct Case {
        std::array<double, 2> p1, p2;
        PixelRect copied;
        double originX, originY;
        bool clipped;
    };
    // View 1000 x 800 pixels around (0, 0), 0.5 units a pixel: x -250 .. 250, y -200 .. 200.
    const Case cases[] = {
        {{-100.25, 50.25}, {100.25, -50.25}, {300, 300, 400, 200}, -100.25, 50.25, false},
        {{-100.25, 50.25}, {8000, -6000}, {300, 300, 700, 500}, -100.25, 50.25, true},
        {{-8000.25, 6000.25}, {100.25, -50.25}, {0, 0, 700, 500}, -8000.25 + 15500 * 0.5, 6000.25 - 11600 * 0.5, true},
        {{-8000, 6000}, {8000, -6000}, {0, 0, 1000, 800}, -250, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p2[0]);
        RegionBench b;
        b.cad.drawing().scriptedPicks = {{false, {c.p1[0], c.p1[1]}}, {false, {c.p2[0], c.p2[1]}}};
        const std::optional<Image> image = b.capture();
        ASSERT_EQ(b.desktop.copies.size(), 1u);
        EXPECT_EQ(b.desktop.copies[0].area, c.copied);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.copied.width);
        EXPECT_EQ(image->height(), c.copied.height);
        EXPECT_EQ(image->pixel(0, 0), viewPixel(c.copied.left, c.copied.top));
        const CaptureGeometry& g = b.geometry;
        // The origin moves from the picked point by whole pixels instead of jumping to the view's
        // edge: -8000.25 + 7750 = -250.25 keeps the quarter unit, where the edge lies at -250.
        EXPECT_DOUBLE_EQ(g.originX, c.originX);
        EXPECT_DOUBLE_EQ(g.originY, c.originY);
        EXPECT_EQ(g.width, c.copied.width);
        EXPECT_EQ(g.height, c.copied.height);
        EXPECT_EQ(b.log, c.clipped ? Lines{kClippedMessage} : Lines{});
    }
}

// A view larger than an image the program reads back (a CAD's screen size gone wrong).
TEST(CaptureTest, ViewBeyondTheImageLimitGivesNoImage) {
    RegionBench b;
    b.host->w = 40000;
    b.host->h = 30000;
    // At 400 / 30000 units a pixel this rectangle is about 27000 x 21000 pixels. It lies inside
    // the view, which reaches about 266 units to each side and 200 up and down, so nothing is
    // clipped and the size message stands alone in the log.
    b.cad.drawing().scriptedPicks = {{false, {-180, 140}}, {false, {180, -140}}};
    EXPECT_FALSE(b.capture());
    EXPECT_TRUE(b.desktop.copies.empty());
    EXPECT_EQ(b.log, Lines{kTooLargeMessage});
}

}  // namespace
}  // namespace vorlix
