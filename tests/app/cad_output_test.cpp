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

// Plays the table of running programs for one CAD: it hands out the fake's application only while
// running is set and only for the exact registered ProgID.
class FakeRunning final : public cad::RunningObjects {
public:
    cad::ObjectPtr findRunning(std::string_view progId) override {
        // Counted before the check, so a failed lookup counts too; tests read 0 as "the CAD was
        // not even looked for" and 1 as "tried once, not retried".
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
    // For "430,390 40 20" the corners are (430,390), (390,370) and (390,410): the tip points
    // right, and the back edge is twice the half height.
    return FakeDesktop::outline(surface, {{x, y}, {x - length, y - half}, {x - length, y + half}});
}

constexpr int64_t kDrawingWindow = 0x10020;  // the fake host's document window

// The main form over headless controls, wired to a fake CAD, a recording desktop and its own
// temporary folder. The form is declared last, so it is destroyed before the CAD, the folder and
// the inherited controls it was built over.
struct Bench : testing::HeadlessMainFormControls {
    TempFolder temp;
    std::shared_ptr<ViewHost> host = std::make_shared<ViewHost>();
    std::shared_ptr<FakeCad> cad = std::make_shared<FakeCad>(host);
    std::shared_ptr<FakeRunning> running = std::make_shared<FakeRunning>();
    std::unique_ptr<TForm102> f;

    // The same ProgID is registered with the fake and set as the form's target, so the lookup
    // succeeds unless a test clears running.
    explicit Bench(const std::string& progId = "BricscadApp.AcadApplication") {
        running->cad = cad;
        running->registered = progId;
        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env = testing::environmentIn(temp.folder());
        env.runningObjects = running;
        env.desktop = desktop;
        f = std::make_unique<TForm102>(c, platform, env);
        f->FormCreate();
        // Set after FormCreate, so this target holds whatever start-up put there.
        f->TargetCad.progId = progId;
    }

    // Runs at the end of each test that builds a bench. It sees only the events still recorded, so
    // whatever a test clears from the list escapes this check.
    ~Bench() {
        for (const std::string& e : desktop->events)
            EXPECT_NE(e.rfind("foreground", 0), 0u) << "the highlight and the insertion bring nothing to the front";
    }

    cad::fake::Drawing& drawing() { return cad->drawing(); }
    int callsTo(const std::string& member) {
        int n = 0;
        // The comparison ignores ASCII case, as COM member names do, and each match adds its bool
        // as 1.
        for (const auto& call : drawing().calls) n += equalsIgnoreAsciiCase(call.member, member);
        return n;
    }
    // Data rows after the header, as the reader leaves them (padded numbers).
    void setRows(const std::vector<ResultRow>& rows) {
        ResultTable& t = f->ResultTable;
        // Row 0 is the header, so n results need n + 1 table rows and the result at index i lands
        // in row i + 1.
        t.setRowCount(int(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i) t.rows[i + 1] = rows[i];
        // The wording is filler but the count matters: the insertion sizes the table to the number
        // of lines plus the header, so fewer lines than rows would cut rows off.
        f->ResultLines->assign(rows.size(), "line");
    }
    // The insert button as a finished capture leaves it: enabled.
    void clickInsert() {
        b1.setEnabled(true);
        b1.click();
    }
    // Takes a table row, 1 being the first result. A failed assertion leaves only this helper, not
    // the calling test.
    void selectRow(int r) {
        ASSERT_TRUE(grid.setRow(r));
        f->StringGrid1Click();
    }
};

// Fills the columns in table order. The default box is 100 by 20 pixels, with corners (10,20) and
// (110,40); the preview adds 20 pixels on each side, hence the 140 by 60 the tests expect.
ResultRow row(const std::string& text, const std::string& height, const std::string& angle, const std::string& x,
              const std::string& y, const std::string& pixels = "10,20,110,20,110,40,10,40") {
    return {"1", text, height, angle, x, y, "", pixels};
}

using testing::gradient;

// A one-pixel picture put into the preview beforehand. No real preview can equal it, so finding it
// afterwards proves the preview was left alone.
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
    // One row is blank throughout, one lacks only the angle and one only the height. A single
    // blank of the two is enough to skip the row, even though it has a text.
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
    // The source picture and the box are both good here, so it is the failed lookup that ends the
    // highlight before the preview. A CAD that is found but refuses calls does not end it.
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

// The window's target and waits reach the CAD side; what each target does is the
// highlight's own.
TEST(RowHighlight, TheWindowsTargetAndWaitsReachTheCad) {
    Bench bench("ZWCAD.AutoApp");
    bench.f->ZcadSleep = 310;
    bench.f->AcadSleep = 220;
    bench.drawing().viewHeight = 42.5;
    bench.c1.setChecked(true);
    bench.c2.setChecked(true);
    bench.setRows({row("ABC", "2.5", "0", " 120.500", "  60.000")});
    // Drops what start-up recorded, so the list below holds only what selecting the row causes, in
    // order.
    bench.desktop->events.clear();

    bench.selectRow(1);

    EXPECT_EQ(bench.callsTo("ZoomCenter"), 1);
    EXPECT_EQ(bench.drawing().viewCenter.x, 120.5);
    EXPECT_EQ(bench.drawing().viewCenter.y, 60);
    const std::string docText = std::to_string(kDrawingWindow);
    // The waits come first, then the view's origin, then the drawing. On the 800 by 600 screen the
    // centre is 400,300, and the origin adds 30,90 to give the tip 430,390. The length is 800 *
    // 0.05 = 40 and the half height 800 * 0.025 = 20.
    EXPECT_EQ(bench.desktop->events, (std::vector<std::string>{"sleep 310", "sleep 220", "child-origin " + docText,
                                                               arrow(FakeDesktop().desktop, "430,390 40 20")}));
}

TEST(RowHighlight, ArrowUncheckedCentresWithoutWaitOrArrow) {
    Bench bench("ZWCAD.AutoApp");
    bench.c1.setChecked(true);
    bench.setRows({row("ABC", "2.5", "0", "5", "6")});
    bench.desktop->events.clear();
    bench.selectRow(1);
    EXPECT_EQ(bench.callsTo("ZoomCenter"), 1);
    // Both members are read for the arrow's sake alone; a sum of 0 means neither was called.
    EXPECT_EQ(bench.callsTo("SCREENSIZE") + bench.callsTo("HWND"), 0);
    EXPECT_TRUE(bench.desktop->events.empty());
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

// The frame colour is the window's: a plain one as it is, a system one in its current value.
TEST(RowHighlight, ASystemFrameColourDrawsInItsCurrentValue) {
    const std::pair<ColorValue, Rgb> cases[] = {
        {ColorValue(0x00FF8040), Rgb{0x40, 0x80, 0xFF}},  // blue 255, green 128, red 64
        {ColorValue(0xFF00000D), resolveColor(ColorValue(0xFF00000D))},
    };
    for (const auto& [value, frame] : cases) {
        SCOPED_TRACE(uint32_t(value));
        // A fresh bench for each colour, so no picture or decoded source carries over from the
        // previous case.
        Bench bench;
        bench.f->FrameColor = value;
        const Image source = gradient();
        savePng(source, bench.temp.file("source.png"));
        bench.setRows({row("ABC", "2.5", "0", "5", "6", "10,20,110,20,110,40,10,40")});
        bench.selectRow(1);
        const Image& p = bench.image.picture();
        ASSERT_EQ(p.width(), 140);
        ASSERT_EQ(p.height(), 60);
        // The preview starts 20 pixels left of and above the box, at source (-10,0). Preview
        // (70,20) is therefore source (60,20) on the top edge, and (20,30) is source (10,30) on
        // the left edge. The third point lies inside the box and must show the source unchanged.
        EXPECT_EQ(p.pixel(70, 20), frame);
        EXPECT_EQ(p.pixel(20, 30), frame);
        EXPECT_EQ(p.pixel(70, 30), source.pixel(60, 30));
    }
}

TEST(RowHighlight, NoSourceOrABadBoxKeepsThePreviewButMovesTheView) {
    // Seven numbers, nine numbers, none, and eight with the wrong separator: the box must be
    // exactly eight comma-separated values.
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
    // The other half: the box is good but source.png does not exist.
    Bench bench;
    bench.c1.setChecked(true);
    bench.setRows({row("ABC", "2.5", "0", "5", "6")});
    bench.image.setPicture(marker());
    bench.selectRow(1);
    EXPECT_EQ(bench.image.picture(), marker());
    EXPECT_EQ(bench.drawing().viewCenter.y, 6);
    EXPECT_EQ(bench.e2.text(), "ABC");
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
    // Writing changed the time, so it is put back. The x bytes are no PNG, so any proper preview
    // after this can only come from the image kept in memory.
    fs::last_write_time(source, time);
    bench.image.setPicture(marker());
    bench.selectRow(2);
    // The second row's box is 10 pixels wide, plus 20 on each side.
    EXPECT_EQ(bench.image.picture().width(), 50);
    bench.selectRow(1);
    EXPECT_EQ(bench.image.picture().pixel(30, 30), before);

    // A new capture (another picture, a later time) is read afresh.
    Image other = gradient();
    // No byte equals its own inverse, so every pixel differs from the first picture and a stale
    // image cannot pass.
    for (uint8_t& v : other.data()) v = uint8_t(255 - v);
    savePng(other, source);
    fs::last_write_time(source, time + std::chrono::seconds(2));
    bench.selectRow(1);
    // Preview x 30 is source x 20, because the preview begins at 10 - 20 = -10; vertically it
    // begins at 0.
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
    // In the -INSERT command the asterisk brings the file in as separate entities instead of a
    // block reference. Point 0,0, scale 1.0 and rotation 0.0 keep the file's coordinates as
    // drawing coordinates, and each carriage return acts as Enter.
    return "-INSERT \"*" + pathToUtf8(folder / "temp.dxf") + "\"\r0,0 1.0 0.0\r";
}

// The insert button puts the grid's rows into the drawing through temp.dxf in the program
// folder; without a result it still makes the layer.
TEST(TextInsertion, RowsWithATextBecomeTextsOnLayerVorlix) {
    Bench bench;
    bench.setRows({row("ABC", "  2.500", "   0.0", " 100.500", " 200.000"), row("", "3", "0", "1", "1")});

    bench.clickInsert();

    ASSERT_TRUE(bench.platform.messages.empty()) << bench.platform.messages[0].text;
    // One command carries the whole file, however many texts are in it; the row without a text is
    // left out.
    EXPECT_EQ(bench.drawing().commands, std::vector<std::string>{commandFor(bench.temp.folder())});
    ASSERT_EQ(bench.drawing().texts.size(), 1u);
    EXPECT_EQ(bench.drawing().texts[0].text, "ABC");
    EXPECT_EQ(bench.drawing().texts[0].layer, "VORLIX");
}

TEST(TextInsertion, TheTableGetsTheRowCountOfTheResult) {
    Bench bench;
    bench.setRows({row("A", "2.5", "0", "1", "1"), row("B", "2.5", "0", "2", "2")});
    bench.f->ResultLines->push_back("third line");  // one more line than rows: an empty row
    bench.clickInsert();
    // Three lines plus the header. The added row has no text, so the drawing still gets two.
    EXPECT_EQ(bench.f->ResultTable.rowCount(), 4);
    EXPECT_EQ(bench.drawing().texts.size(), 2u);
}

TEST(TextInsertion, TheLayerComesEvenWithoutAResult) {
    Bench bench;
    bench.clickInsert();
    ASSERT_TRUE(bench.drawing().findLayer("VORLIX"));
    EXPECT_TRUE(bench.drawing().commands.empty());
    EXPECT_TRUE(bench.platform.messages.empty());
}

TEST(TextInsertion, WithoutTheCadNothingHappens) {
    Bench bench;
    bench.running->running = false;
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});
    bench.clickInsert();
    // The CAD is looked up before anything is written, so no file is left behind.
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
    EXPECT_EQ(bench.platform.messages[0].flags, ui::kMbOk | ui::kMbIconError);
    // The refused call comes before the file and the command, so neither of them happens.
    EXPECT_FALSE(fs::exists(bench.temp.file("temp.dxf")));
    EXPECT_TRUE(bench.drawing().commands.empty());
}

TEST(TextInsertion, AFileThatCannotBeWrittenShowsTheErrorAndSendsNothing) {
    Bench bench;
    bench.setRows({row("ABC", "2.5", "0", "1", "1")});
    // A directory of that name makes opening the file for writing fail, whatever rights the test
    // runs with.
    fs::create_directories(bench.temp.file("temp.dxf"));  // a folder in the way

    bench.clickInsert();

    ASSERT_EQ(bench.platform.messages.size(), 1u);
    EXPECT_NE(bench.platform.messages[0].text.find("temp.dxf"), std::string::npos) << bench.platform.messages[0].text;
    EXPECT_TRUE(bench.drawing().commands.empty());
    // The order is layer, file, command: a failure at the file leaves the layer in place and keeps
    // the command from being sent.
    EXPECT_EQ(bench.drawing().findLayer("VORLIX")->color, 6);  // done before the file stays done
}

}  // namespace
}  // namespace vorlix
