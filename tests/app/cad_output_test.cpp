// The row highlight (preview and CAD) and the text insertion of the main window, natively:
// headless components, the in-process fake CAD and a recording desktop.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/main_window.h"
#include "base/encoding.h"
#include "base/text.h"
#include "dxf/insertion.h"
#include "fake_cad.h"
#include "fake_desktop.h"
#include "gradient_image.h"
#include "headless.h"
#include "headless_main_form.h"
#include "review/highlight.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using namespace ui::headless;
using cad::fake::FakeCad;

using TempFolder = testing::TempDir;

class ViewHost : public cad::fake::Host {
public:
    std::pair<int, int> screenSize() override { return size; }
    std::pair<int, int> size{800, 600};
};

class FakeRunning final : public cad::RunningObjects {
public:
    cad::ObjectPtr findRunning(std::string_view progId) override {
        ++lookups;
        if (!running || progId != registered) throw cad::AutomationError(cad::status::Unavailable, "not running");
        return cad->application();
    }
    std::shared_ptr<FakeCad> cad;
    std::string registered;
    bool running = true;
    int lookups = 0;
};

using testing::FakeDesktop;

// The desktop's record of the arrow "x,y length halfHeight" drawn on a surface: a triangle
// from the tip to the two back corners.
std::string arrow(int64_t surface, const std::string& shape) {
    int x = 0, y = 0, length = 0, half = 0;
    EXPECT_EQ(std::sscanf(shape.c_str(), "%d,%d %d %d", &x, &y, &length, &half), 4) << shape;
    return FakeDesktop::outline(surface, {{x, y}, {x - length, y - half}, {x - length, y + half}});
}

constexpr int64_t kDrawingWindow = 0x10020;  // the fake host's document window

struct Bench : testing::HeadlessMainFormControls {
    TempFolder temp;
    std::shared_ptr<ViewHost> host = std::make_shared<ViewHost>();
    std::shared_ptr<FakeCad> cad = std::make_shared<FakeCad>(host);
    std::shared_ptr<FakeRunning> running = std::make_shared<FakeRunning>();
    std::unique_ptr<TForm102> f;

    explicit Bench(const std::string& progId = "BricscadApp.AcadApplication") {
        running->cad = cad;
        running->registered = progId;
        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env = testing::environmentIn(temp.folder());
        env.runningObjects = running;
        env.desktop = desktop;
        f = std::make_unique<TForm102>(c, platform, env);
        f->FormCreate();
        f->TargetCad.progId = progId;
    }

    ~Bench() {
        for (const std::string& e : desktop->events)
            EXPECT_NE(e.rfind("foreground", 0), 0u) << "the highlight and the insertion bring nothing to the front";
    }

    cad::fake::Drawing& drawing() { return cad->drawing(); }
    int callsTo(const std::string& member) {
        int n = 0;
        for (const auto& call : drawing().calls) n += equalsIgnoreAsciiCase(call.member, member);
        return n;
    }
    // Data rows after the header, as the reader leaves them (padded numbers).
    void setRows(const std::vector<ResultRow>& rows) {
        ResultTable& t = f->ResultTable;
        t.setRowCount(int(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i) t.rows[i + 1] = rows[i];
        f->ResultLines->assign(rows.size(), "line");
    }
    // The insert button as a finished capture leaves it: enabled.
    void clickInsert() {
        b1.setEnabled(true);
        b1.click();
    }
    void selectRow(int r) {
        ASSERT_TRUE(grid.setRow(r));
        f->StringGrid1Click();
    }
};

ResultRow row(const std::string& text, const std::string& height, const std::string& angle, const std::string& x,
              const std::string& y, const std::string& pixels = "10,20,110,20,110,40,10,40") {
    return {"1", text, height, angle, x, y, "", pixels};
}

using testing::gradient;

const Image& marker() {
    static const Image m(1, 1, Rgb{1, 2, 3});
    return m;
}

// ---- highlight ----

TEST(RowHighlight, RowsWithoutAHighlightDoNothingAtAll) {
    Bench bench;
    bench.c1.setChecked(true);
    savePng(gradient(), bench.temp.file("source.png"));
    bench.image.setPicture(marker());

    bench.f->StringGrid1Click();  // the table is still empty (start-up with Zoom/Center set)
    bench.setRows({row("", "", "", "", ""), row("x", "  2.5", " ", "1", "2"), row("y", " ", "0.0", "1", "2")});
    for (int r : {1, 2, 3}) bench.selectRow(r);

    EXPECT_EQ(bench.e2.text(), "");
    EXPECT_EQ(bench.running->lookups, 0);
    EXPECT_TRUE(bench.drawing().calls.empty());
    EXPECT_EQ(bench.image.picture(), marker());
    EXPECT_TRUE(bench.desktop->events.empty());
}

TEST(RowHighlight, WithoutTheCadOnlyTheEditFieldChanges) {
    Bench bench;
    bench.running->running = false;
    bench.c1.setChecked(true);
    bench.c2.setChecked(true);
    savePng(gradient(), bench.temp.file("source.png"));
    bench.setRows({row("寸法 1500", "  2.5", "  0.0", " 120.000", "  60.000")});
    bench.image.setPicture(marker());

    bench.selectRow(1);

    EXPECT_EQ(bench.e2.text(), "寸法 1500");
    EXPECT_EQ(bench.running->lookups, 1);
    EXPECT_EQ(bench.image.picture(), marker());
    EXPECT_TRUE(bench.desktop->events.empty());
    EXPECT_TRUE(bench.platform.messages.empty());
}

TEST(RowHighlight, CentreUntickedLeavesTheCadAloneButShowsThePreview) {
    Bench bench;
    bench.c2.setChecked(true);
    savePng(gradient(), bench.temp.file("source.png"));
    bench.setRows({row("ABC", "2.5", "0", "120", "60")});

    bench.selectRow(1);

    EXPECT_EQ(bench.e2.text(), "ABC");
    EXPECT_TRUE(bench.drawing().calls.empty());
    EXPECT_TRUE(bench.desktop->events.empty());
    EXPECT_EQ(bench.image.picture().width(), 140);
}

struct TargetCase {
    const char* progId;
    int zooms;
    std::vector<std::string> events;
};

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
        Bench bench(c.progId);
        bench.f->ZcadSleep = 310;
        bench.f->AcadSleep = 220;
        bench.drawing().viewHeight = 42.5;
        bench.c1.setChecked(true);
        bench.c2.setChecked(true);
        bench.setRows({row("ABC", "2.5", "0", " 120.500", "  60.000")});
        bench.desktop->events.clear();
        bench.drawing().calls.clear();

        bench.selectRow(1);

        EXPECT_EQ(bench.callsTo("ZoomCenter"), c.zooms);
        for (const auto& call : bench.drawing().calls)
            if (call.member == "ZoomCenter") {
                EXPECT_EQ(call.args.at(0), cad::Value::point(120.5, 60, 0));
                EXPECT_EQ(call.args.at(1).toDouble(), 42.5);
            }
        EXPECT_EQ(bench.drawing().viewCenter.x, 120.5);
        EXPECT_EQ(bench.drawing().viewCenter.y, 60);
        EXPECT_EQ(bench.drawing().viewHeight, 42.5);
        EXPECT_EQ(bench.desktop->events, c.events);
        for (const FakeDesktop::Pen& pen : bench.desktop->outlines) {
            EXPECT_EQ(pen.colour, kArrowColor);
            EXPECT_EQ(pen.width, 3);
        }
    }
}

TEST(RowHighlight, ArrowUncheckedCentresWithoutWaitOrArrow) {
    Bench bench("ZWCAD.AutoApp");
    bench.c1.setChecked(true);
    bench.setRows({row("ABC", "2.5", "0", "5", "6")});
    bench.desktop->events.clear();
    bench.selectRow(1);
    EXPECT_EQ(bench.callsTo("ZoomCenter"), 1);
    EXPECT_EQ(bench.callsTo("SCREENSIZE") + bench.callsTo("HWND"), 0);
    EXPECT_TRUE(bench.desktop->events.empty());
}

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
        Bench bench;
        bench.host->size = c.size;
        bench.c1.setChecked(true);
        bench.c2.setChecked(true);
        bench.setRows({row("ABC", "2.5", "0", "5", "6")});
        bench.desktop->events.clear();
        bench.selectRow(1);
        std::vector<std::string> expected;
        if (!c.arrow.empty()) expected.push_back(arrow(kDrawingWindow, c.arrow));
        EXPECT_EQ(bench.desktop->events, expected);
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
        Bench bench;
        bench.drawing().reportedScreenSize = reported;
        bench.c1.setChecked(true);
        bench.c2.setChecked(true);
        bench.setRows({row("ABC", "2.5", "0", "5", "6")});
        bench.desktop->events.clear();
        bench.selectRow(1);
        EXPECT_EQ(bench.desktop->events, std::vector<std::string>{arrow(kDrawingWindow, shape)});
    }
}

TEST(RowHighlight, ScreenSizeRoundsHalfToEven) {
    EXPECT_EQ(arrowFor(1543, 834, {}).tip, (PixelPoint{771, 417}));
    EXPECT_EQ(arrowFor(1543, 834, {5, -7}).tip, (PixelPoint{776, 410}));
    EXPECT_EQ(arrowFor(1000, 1, {}).length, 50);
    EXPECT_EQ(arrowFor(1000, 1, {}).halfHeight, 25);
    EXPECT_EQ(arrowFor(59, 1, {}).length, 2);                   // 2.95
    EXPECT_EQ(arrowFor(59, 1, {}).halfHeight, 1);               // 1.475
    EXPECT_EQ(arrowFor(-3, -3, {}).tip, (PixelPoint{-1, -1}));  // halves toward zero
}

TEST(RowHighlight, CadErrorsAreIgnoredAndThePreviewStillComes) {
    Bench bench;
    bench.c1.setChecked(true);
    bench.c2.setChecked(true);
    savePng(gradient(), bench.temp.file("source.png"));
    bench.setRows({row("ABC", "2.5", "0", "5", "6")});
    bench.drawing().failHresult = cad::status::CallRejected;
    bench.drawing().failCount = -1;
    bench.desktop->events.clear();

    bench.selectRow(1);

    EXPECT_TRUE(bench.desktop->events.empty());
    EXPECT_EQ(bench.image.picture().width(), 140);
    EXPECT_TRUE(bench.platform.messages.empty());
}

TEST(RowHighlight, PreviewFramesTheBoxAndMarksTheInsertionPoint) {
    Bench bench;
    bench.f->FrameColor = 0x00FF8040;  // blue 255, green 128, red 64
    const Rgb frame{0x40, 0x80, 0xFF}, red{255, 0, 0}, black{0, 0, 0};
    const Image source = gradient();
    savePng(source, bench.temp.file("source.png"));
    bench.setRows({row("ABC", "2.5", "0", "5", "6", "10,20,110,20,110,40,10,40")});

    bench.selectRow(1);

    const Image& p = bench.image.picture();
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
        if (y < 29 || y > 31) {
            EXPECT_EQ(at(10, y), frame) << y;
        }
    }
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
    EXPECT_EQ(at(12, 30), source.pixel(12, 30));
    EXPECT_EQ(at(10, 32), frame);
}

TEST(RowHighlight, ASystemFrameColourDrawsInItsCurrentValue) {
    Bench bench;
    const ColorValue clHighlight = ColorValue(0xFF00000D);
    bench.f->FrameColor = clHighlight;
    savePng(gradient(), bench.temp.file("source.png"));
    bench.setRows({row("ABC", "2.5", "0", "5", "6", "10,20,110,20,110,40,10,40")});
    bench.selectRow(1);
    ASSERT_EQ(bench.image.picture().width(), 140);
    EXPECT_EQ(bench.image.picture().pixel(70, 20), resolveColor(clHighlight));
    EXPECT_EQ(bench.image.picture().pixel(20, 30), resolveColor(clHighlight));
}

TEST(RowHighlight, NoSourceOrABadBoxKeepsThePreviewButMovesTheView) {
    const char* boxes[] = {"10,20,110,20,110,40,10", "10,20,110,20,110,40,10,40,5", "", "10;20;110;20;110;40;10;40"};
    for (const char* box : boxes) {
        SCOPED_TRACE(box);
        Bench bench;
        bench.c1.setChecked(true);
        savePng(gradient(), bench.temp.file("source.png"));
        bench.setRows({row("ABC", "2.5", "0", "5", "6", box)});
        bench.image.setPicture(marker());
        bench.selectRow(1);
        EXPECT_EQ(bench.image.picture(), marker());
        EXPECT_EQ(bench.drawing().viewCenter.x, 5);
    }
    Bench bench;
    bench.c1.setChecked(true);
    bench.setRows({row("ABC", "2.5", "0", "5", "6")});
    bench.image.setPicture(marker());
    bench.selectRow(1);
    EXPECT_EQ(bench.image.picture(), marker());
    EXPECT_EQ(bench.drawing().viewCenter.y, 6);
    EXPECT_EQ(bench.e2.text(), "ABC");
}

TEST(RowHighlight, AnImageJustSavedIsKeptWithoutDecodingTheFile) {
    TempFolder temp;
    const fs::path path = temp.file("source.png");
    const Image saved = gradient();
    savePng(saved, path);
    CachedImageFile cache;
    cache.keep(path, saved);
    // The file's bytes are never read while it stays the same: garbage of the same size and time.
    const fs::file_time_type time = fs::last_write_time(path);
    const uintmax_t size = fs::file_size(path);
    { std::ofstream(path, std::ios::binary) << std::string(size_t(size), 'x'); }
    fs::last_write_time(path, time);
    EXPECT_EQ(cache.load(path), saved);
    fs::last_write_time(path, time + std::chrono::seconds(2));
    EXPECT_THROW(cache.load(path), ImageError);
    // Nothing is kept for a file that is not there.
    cache.keep(temp.file("none.png"), saved);
    EXPECT_THROW(cache.load(temp.file("none.png")), FileError);
}

TEST(RowHighlight, SteppingKeepsTheDecodedImageWhileTheFileStaysTheSame) {
    Bench bench;
    const fs::path source = bench.temp.file("source.png");
    savePng(gradient(), source);
    bench.setRows({row("A", "2.5", "0", "5", "6"), row("B", "2.5", "0", "5", "6", "0,0,10,0,10,10,0,10")});
    bench.selectRow(1);
    ASSERT_EQ(bench.image.picture().width(), 140);
    const Rgb before = bench.image.picture().pixel(30, 30);

    // Other bytes of the same size under the same time: the kept image serves.
    const fs::file_time_type time = fs::last_write_time(source);
    const std::string bytes = readFileBytes(source);
    { std::ofstream(source, std::ios::binary) << std::string(bytes.size(), 'x'); }
    fs::last_write_time(source, time);
    bench.image.setPicture(marker());
    bench.selectRow(2);
    EXPECT_EQ(bench.image.picture().width(), 50);
    bench.selectRow(1);
    EXPECT_EQ(bench.image.picture().pixel(30, 30), before);

    // A new capture (another picture, a later time) is read afresh.
    Image other = gradient();
    for (uint8_t& v : other.data()) v = uint8_t(255 - v);
    savePng(other, source);
    fs::last_write_time(source, time + std::chrono::seconds(2));
    bench.selectRow(1);
    EXPECT_EQ(bench.image.picture().pixel(30, 30), other.pixel(20, 30));

    // An outside change that breaks the file: no preview, the previous one stays, no message.
    { std::ofstream(source, std::ios::binary) << "not a png"; }
    fs::last_write_time(source, time + std::chrono::seconds(4));
    bench.image.setPicture(marker());
    bench.selectRow(2);
    EXPECT_EQ(bench.image.picture(), marker());
    EXPECT_TRUE(bench.platform.messages.empty());
    EXPECT_EQ(bench.e2.text(), "B");
}

// ---- insertion ----

std::string commandFor(const fs::path& folder) {
    return "-INSERT \"*" + pathToUtf8(folder / "temp.dxf") + "\"\r0,0 1.0 0.0\r";
}

TEST(TextInsertion, RowsWithATextBecomeTextsOnLayerVorlix) {
    Bench bench;
    bench.setRows({row("ABC", "  2.500", "   0.0", " 100.500", " 200.000"), row("", "3", "0", "1", "1"),
                   row(" ", "letters", "abc", "", "  -7.25")});

    bench.clickInsert();

    ASSERT_TRUE(bench.platform.messages.empty()) << bench.platform.messages[0].text;
    EXPECT_EQ(bench.drawing().commands, std::vector<std::string>{commandFor(bench.temp.folder())});
    const auto& texts = bench.drawing().texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ABC");
    EXPECT_EQ(texts[0].anchor().x, 100.5);
    EXPECT_EQ(texts[0].anchor().y, 200);
    EXPECT_EQ(texts[0].height, 2.5);
    EXPECT_EQ(texts[1].text, " ");
    EXPECT_EQ(texts[1].height, 2.5);  // letters only
    EXPECT_EQ(texts[1].angle, 0);
    EXPECT_EQ(texts[1].anchor().x, 0);
    EXPECT_EQ(texts[1].anchor().y, -7.25);
    for (const auto& t : texts) {
        EXPECT_EQ(t.layer, "VORLIX");
        EXPECT_EQ(t.color, 6);
        EXPECT_EQ(t.widthFactor, 0.8);
        EXPECT_EQ(t.halign, 0);
        EXPECT_EQ(t.valign, 2);
        EXPECT_EQ(t.style, "StanDard");
    }
    const cad::fake::Layer* layer = bench.drawing().findLayer("VORLIX");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->color, 6);
    EXPECT_EQ(bench.f->ResultTable.rowCount(), 4);
}

TEST(TextInsertion, TheTableGetsTheRowCountOfTheResult) {
    Bench bench;
    bench.setRows({row("A", "2.5", "0", "1", "1"), row("B", "2.5", "0", "2", "2")});
    bench.f->ResultLines->push_back("third line");  // one more line than rows: an empty row
    bench.clickInsert();
    EXPECT_EQ(bench.f->ResultTable.rowCount(), 4);
    EXPECT_EQ(bench.drawing().texts.size(), 2u);
}

TEST(TextInsertion, AnExistingLayerInAnotherCaseIsRecolouredNotDoubled) {
    Bench bench;
    bench.drawing().layers.push_back({"vorlix", 3});
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});

    bench.clickInsert();
    bench.clickInsert();

    int matching = 0;
    for (const auto& l : bench.drawing().layers)
        if (equalsIgnoreAsciiCase(l.name, "VORLIX")) {
            ++matching;
            EXPECT_EQ(l.name, "vorlix");
            EXPECT_EQ(l.color, 6);
        }
    EXPECT_EQ(matching, 1);
    EXPECT_EQ(bench.callsTo("Add"), 0);
    EXPECT_EQ(bench.callsTo("Count"), 2);                    // read once a click
    EXPECT_EQ(bench.drawing().texts.at(0).layer, "VORLIX");  // the entities keep the name as written
}

TEST(TextInsertion, TheLayerComesEvenWithoutAResult) {
    Bench bench;
    bench.clickInsert();
    const cad::fake::Layer* layer = bench.drawing().findLayer("VORLIX");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name, "VORLIX");
    EXPECT_EQ(layer->color, 6);
    EXPECT_TRUE(bench.drawing().commands.empty());
    EXPECT_FALSE(fs::exists(bench.temp.file("temp.dxf")));
    EXPECT_TRUE(bench.platform.messages.empty());
}

TEST(TextInsertion, WithoutTheCadNothingHappens) {
    Bench bench;
    bench.running->running = false;
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});
    bench.clickInsert();
    EXPECT_FALSE(fs::exists(bench.temp.file("temp.dxf")));
    EXPECT_TRUE(bench.platform.messages.empty());
    EXPECT_TRUE(bench.drawing().calls.empty());
}

TEST(TextInsertion, AnAutomationErrorShowsItsTextAndStopsThere) {
    Bench bench;
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});
    bench.drawing().failHresult = cad::status::CallRejected;
    bench.drawing().failCount = 1;  // ActiveDocument

    bench.clickInsert();

    ASSERT_EQ(bench.platform.messages.size(), 1u);
    EXPECT_EQ(bench.platform.messages[0].text, "call refused");
    EXPECT_FALSE(fs::exists(bench.temp.file("temp.dxf")));
    EXPECT_TRUE(bench.drawing().commands.empty());
}

TEST(TextInsertion, AFileThatCannotBeWrittenShowsTheErrorAndSendsNothing) {
    Bench bench;
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});
    fs::create_directories(bench.temp.file("temp.dxf"));  // a folder in the way

    bench.clickInsert();

    ASSERT_EQ(bench.platform.messages.size(), 1u);
    EXPECT_NE(bench.platform.messages[0].text.find("temp.dxf"), std::string::npos) << bench.platform.messages[0].text;
    EXPECT_TRUE(bench.drawing().commands.empty());
    EXPECT_EQ(bench.drawing().findLayer("VORLIX")->color, 6);  // done before the file stays done
}

}  // namespace
}  // namespace vorlix
