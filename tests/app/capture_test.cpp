#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/main_window.h"
#include "base/image.h"
#include "base/settings.h"
#include "base/text.h"
#include "capture/ocr_runner.h"
#include "capture/region_capture.h"
#include "fake_cad.h"
#include "fake_desktop.h"
#include "headless.h"
#include "headless_main_form.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using namespace ui::headless;
using cad::Value;

constexpr int64_t kMainCadWindow = 0x10010;
constexpr int64_t kDrawingWindow = 0x10020;

using TempFolder = testing::TempDir;
using Lines = std::vector<std::string>;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A pixel of the fake screen or export: its colour tells where it came from.
Rgb viewPixel(int x, int y) { return {uint8_t(x & 0xFF), uint8_t(y & 0xFF), uint8_t((x >> 8) * 16 + (y >> 8))}; }

Image viewImage(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, viewPixel(x, y));
    return img;
}

// The desktop's record of connecting with the CAD brought to the front.
Lines withCadInFront(const Lines& then) {
    Lines events{"foreground " + std::to_string(kMainCadWindow), "sleep 100"};
    events.insert(events.end(), then.begin(), then.end());
    return events;
}

// The CAD's side: the drawing window's size and a BMP export that leaves a file behind.
struct TestHost final : cad::fake::Host {
    std::pair<int, int> screenSize() override { return {w, h}; }
    bool exportBmp(const fs::path& path) override {
        if (!bmpWorks) return false;
        writeFile(path, "BM");
        exported.push_back(path);
        return true;
    }
    int w = 1000, h = 800;
    bool bmpWorks = true;
    std::vector<fs::path> exported;
};

// Wraps the fake CAD's objects so that a test can change single answers: of method calls
// (hook) and of property reads (getHook), on the application and on its document.
using Hook = std::function<std::optional<cad::Outcome>(const std::string& member, std::span<const Value> args)>;
class Intercept final : public cad::Object {
public:
    Intercept(cad::ObjectPtr inner, Hook hook, Hook getHook = {})
        : inner_(std::move(inner)), hook_(std::move(hook)), getHook_(std::move(getHook)) {}
    cad::Outcome tryGet(std::string_view member, std::span<const Value> args) override {
        if (getHook_)
            if (auto answer = getHook_(asciiUpper(member), args)) return *answer;
        cad::Outcome out = inner_->tryGet(member, args);
        if (out && equalsIgnoreAsciiCase(member, "ActiveDocument"))
            return Value(cad::ObjectPtr(std::make_shared<Intercept>(out.value().toObject(), hook_, getHook_)));
        return out;
    }
    cad::Outcome tryPut(std::string_view member, const Value& value) override { return inner_->tryPut(member, value); }
    cad::Outcome tryCall(std::string_view member, std::span<const Value> args) override {
        if (auto answer = hook_(asciiUpper(member), args)) return *answer;
        return inner_->tryCall(member, args);
    }

private:
    cad::ObjectPtr inner_;
    Hook hook_;
    Hook getHook_;
};

struct FakeRunningObjects final : cad::RunningObjects {
    cad::ObjectPtr findRunning(std::string_view) override {
        ++lookups;
        if (!object) throw cad::AutomationError(cad::status::Unavailable, "not running");
        return object;
    }
    cad::ObjectPtr object;
    int lookups = 0;
};

struct FakeRunner final : ProcessRunner {
    bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode, ProcessEnd& end,
                     const ProcessWait& wait) override {
        runs.push_back({program, arguments});
        waitOfLastRun = wait;
        if (whileRunning) whileRunning();
        if (failWith) {
            errorCode = *failWith;
            return false;
        }
        end = {};
        // A program that would never end ends only through a cancel.
        if (wait.cancelRequested && wait.cancelRequested()) {
            end.cancelled = true;
            return true;
        }
        if (output) writeFile(program.parent_path() / "result.txt", *output);
        end.exitCode = exitCode;
        return true;
    }
    struct Run {
        fs::path program;
        std::string arguments;
    };
    std::vector<Run> runs;
    std::optional<uint32_t> failWith;
    std::function<void()> whileRunning;  // what the user does while the OCR program runs
    std::optional<std::string> output = std::string("1: ABC, (10,20),(110,20),(110,40),(10,40)\r\n");
    uint32_t exitCode = 0;
    ProcessWait waitOfLastRun;
};

// The main window over headless components, the fake CAD with scripted picks, and fakes
// of the desktop and the process runner.
struct CaptureBench : testing::HeadlessMainFormControls {
    TempFolder temp;
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();
    cad::fake::FakeCad cad{host};
    std::shared_ptr<FakeRunningObjects> running = std::make_shared<FakeRunningObjects>();
    std::shared_ptr<FakeRunner> runner = std::make_shared<FakeRunner>();
    std::unique_ptr<TForm102> main;

    CaptureBench() {
        for (const char* name : kOcrEngineFiles) writeFile(temp.file(name), "");
        cad::fake::Drawing& d = cad.drawing();
        d.viewHeight = 400;
        d.viewCenter = {0, 0};
        d.scriptedPicks = {{false, {-100.25, 50.25}}, {false, {100.25, -50.25}}};
        running->object = cad.application();

        MainFormComponents c = testing::headlessComponents(*this);
        MainFormEnvironment env = testing::environmentIn(temp.folder());
        env.runningObjects = running;
        env.desktop = desktop;
        // The screen and the export show the view's pixels, each telling where it came from.
        desktop->pixels = [](const PixelRect& area) {
            Image img(area.width, area.height);
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x) img.setPixel(x, y, viewPixel(area.left + x, area.top + y));
            return img;
        };
        desktop->bitmap = [this](const fs::path&) { return viewImage(host->w, host->h); };
        env.processRunner = runner;
        form.setBounds({0, 0, 612, 499});
        main = std::make_unique<TForm102>(c, platform, env);
        main->FormCreate();
    }
    // The CAD's answers passed through a hook first.
    void intercept(Hook hook, Hook getHook = {}) {
        running->object = std::make_shared<Intercept>(cad.application(), std::move(hook), std::move(getHook));
    }
    void setProgId(const std::string& progId) { main->TargetCad.progId = progId; }
    fs::path source() const { return temp.file("source.png"); }
    std::vector<const cad::fake::Call*> calls(const std::string& member) const {
        std::vector<const cad::fake::Call*> out;
        for (const auto& c : const_cast<cad::fake::FakeCad&>(cad).drawing().calls)
            if (equalsIgnoreAsciiCase(c.member, member)) out.push_back(&c);
        return out;
    }
    const std::vector<std::string>& commands() { return cad.drawing().commands; }
};

TEST(CaptureTest, WorkedExampleCapturesTheRectangleAndReadsTheResult) {
    CaptureBench b;
    b.b2.click();

    const CaptureGeometry& g = b.main->CaptureGeometry;
    EXPECT_DOUBLE_EQ(g.unitsPerPixel, 0.5);
    EXPECT_DOUBLE_EQ(g.originX, -100.25);
    EXPECT_DOUBLE_EQ(g.originY, 50.25);
    EXPECT_EQ(g.width, 400);
    EXPECT_EQ(g.height, 200);
    // Truncation toward zero: flooring would start at 299.
    ASSERT_EQ(b.desktop->copies.size(), 1u);
    EXPECT_EQ(b.desktop->copies[0].hwnd, kDrawingWindow);
    EXPECT_EQ(b.desktop->copies[0].area, (PixelRect{300, 300, 400, 200}));

    const Image saved = loadPng(b.source());
    ASSERT_EQ(saved.width(), 400);
    ASSERT_EQ(saved.height(), 200);
    EXPECT_EQ(saved.pixel(0, 0), viewPixel(300, 300));
    EXPECT_EQ(saved.pixel(399, 199), viewPixel(699, 499));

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
    EXPECT_EQ(setVariable[0]->args.at(1).toInt32(), 0);
    EXPECT_EQ(setVariable[1]->args.at(1).toInt32(), 4133);
    EXPECT_EQ(b.cad.drawing().osmode, 4133);
    // The default ProgID: ESC by SendCommand, and the screen path.
    EXPECT_EQ(b.commands(), Lines{"\x1b"});
    // Then the pause that lets the OCR program's file settle.
    EXPECT_EQ(b.desktop->events, withCadInFront({"minimize", "main-foreground", "restore", "sleep 100"}));

    // The OCR program: quoted program, the image path as it is, in the program folder.
    ASSERT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.runner->runs[0].program, b.temp.folder() / "SnippingToolOcrText.exe");
    EXPECT_EQ(b.runner->runs[0].arguments, pathToUtf8(b.source()));
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "OCR 結果を読み込み中 ...", "1 データを読み込みました."}));
    EXPECT_EQ(*b.main->ResultLines, Lines{"1: ABC, (10,20),(110,20),(110,40),(10,40)"});
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "ABC");
    EXPECT_TRUE(b.b1.enabled());
    EXPECT_EQ(b.grid.row(), 1);
    EXPECT_EQ(b.grid.col(), 1);
}

struct ScreenCase {
    double w, h, viewSize;
    PixelRect rect;
};

TEST(CaptureTest, ScreenSizeIsRoundedHalfToEvenAndHalvedTowardZero) {
    const ScreenCase cases[] = {
        {1000, 800, 400, {300, 300, 400, 200}},
        {1001, 800, 400, {300, 300, 400, 200}},     // half(1001) = 500
        {801.5, 600.5, 300, {201, 200, 400, 200}},  // 802 x 600
        {800.5, 600.5, 300, {200, 200, 400, 200}},  // 800 x 600
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        CaptureBench b;
        b.cad.drawing().viewHeight = c.viewSize;
        b.intercept([&](const std::string& member, std::span<const Value> args) -> std::optional<cad::Outcome> {
            if (member == "GETVARIABLE" && equalsIgnoreAsciiCase(args[0].toString(), "screensize"))
                return cad::Outcome(Value(std::vector<double>{c.w, c.h}));
            return std::nullopt;
        });
        b.b2.click();
        ASSERT_EQ(b.desktop->copies.size(), 1u);
        EXPECT_EQ(b.desktop->copies[0].area, c.rect);
        EXPECT_DOUBLE_EQ(b.main->CaptureGeometry.unitsPerPixel, 0.5);
    }
}

TEST(CaptureTest, ScreenWithoutAreaCapturesNothing) {
    const std::pair<int, int> sizes[] = {{0, 800}, {1000, 0}, {-4, 800}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        CaptureBench b;
        b.host->w = w;
        b.host->h = h;
        const CaptureGeometry before{2, 3, 4, 5, 6};
        b.main->CaptureGeometry = before;
        b.b2.click();
        EXPECT_TRUE(b.desktop->copies.empty());
        EXPECT_FALSE(fs::exists(b.source()));
        EXPECT_EQ(b.main->CaptureGeometry.unitsPerPixel, before.unitsPerPixel);
        EXPECT_EQ(b.main->CaptureGeometry.width, before.width);
        EXPECT_EQ(b.memo.lines(), Lines{"PNG ファイルが見つかりません."});
        EXPECT_FALSE(b.b1.enabled());
        EXPECT_EQ(b.desktop->events.back(), "restore");
    }
}

TEST(CaptureTest, CornersInTheWrongOrderGiveNoImage) {
    CaptureBench b;
    b.cad.drawing().scriptedPicks = {{false, {100.25, -50.25}}, {false, {-100.25, 50.25}}};
    b.b2.click();
    EXPECT_TRUE(b.desktop->copies.empty());
    EXPECT_FALSE(fs::exists(b.source()));
    EXPECT_EQ(b.main->CaptureGeometry.width, -400);
    EXPECT_EQ(b.memo.lines(), Lines{"PNG ファイルが見つかりません."});
}

struct ProgIdCase {
    const char* progId;
    bool grantForeground;
    bool keyEscape;
    bool bmp;
};

TEST(CaptureTest, ProgIdChoosesTheEscapeAndThePixelSource) {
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
        CaptureBench b;
        b.setProgId(c.progId);
        b.desktop->grantForeground = c.grantForeground;
        writeFile(b.temp.file("VORLIX.bmp"), "stale");
        b.b2.click();

        const Lines& ev = b.desktop->events;
        const bool keyed = std::find(ev.begin(), ev.end(), "esc-down") != ev.end();
        EXPECT_EQ(keyed, c.keyEscape);
        if (c.keyEscape) {
            const Lines expected = withCadInFront({"minimize", "foreground " + std::to_string(kMainCadWindow),
                                                   "esc-down", "sleep 5", "esc-up", "sleep 100", "main-foreground"});
            ASSERT_GE(ev.size(), expected.size());
            EXPECT_EQ(Lines(ev.begin(), ev.begin() + expected.size()), expected);
        }
        const bool sentEscape = std::find(b.commands().begin(), b.commands().end(), "\x1b") != b.commands().end();
        EXPECT_EQ(sentEscape, std::string(c.progId).find("Auto") == std::string::npos);

        ASSERT_TRUE(fs::exists(b.source()));
        const Image saved = loadPng(b.source());
        EXPECT_EQ(saved.width(), 400);
        EXPECT_EQ(saved.pixel(5, 7), viewPixel(305, 307));
        if (c.bmp) {
            EXPECT_TRUE(b.desktop->copies.empty());
            const std::string path = pathToUtf8(b.temp.file("VORLIX.bmp"));
            EXPECT_EQ(b.commands().back(), "_BMPOUT\r\"" + path + "\"\r\r");
            ASSERT_EQ(b.host->exported.size(), 1u);
            ASSERT_EQ(b.desktop->loadedBmps.size(), 1u);
            EXPECT_EQ(b.desktop->loadedBmps[0], b.temp.file("VORLIX.bmp"));
            EXPECT_NE(std::find(ev.begin(), ev.end(), "sleep 500"), ev.end());
            const auto setVariable = b.calls("SetVariable");
            ASSERT_EQ(setVariable.size(), 4u);
            EXPECT_EQ(setVariable[2]->args[0].toString(), "FILEDIA");
            EXPECT_EQ(setVariable[2]->args[1].toInt32(), 0);
            EXPECT_EQ(setVariable[3]->args[1].toInt32(), 1);
        } else {
            EXPECT_EQ(b.desktop->copies.size(), 1u);
            EXPECT_TRUE(b.host->exported.empty());
        }
    }
}

TEST(CaptureTest, MissingExportIsLoggedAndKeepsTheGeometry) {
    CaptureBench b;
    b.setProgId("AutoCAD.Application.24");
    b.host->bmpWorks = false;
    writeFile(b.temp.file("VORLIX.bmp"), "from an earlier capture");
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{"BMPOUT した BMP ファイルが見つかりません.", "PNG ファイルが見つかりません."}));
    EXPECT_EQ(b.main->CaptureGeometry.width, 400);
    EXPECT_FALSE(fs::exists(b.source()));
    EXPECT_TRUE(b.desktop->loadedBmps.empty());
}

TEST(CaptureTest, FailedOsmodeRestoreIsTypedAsSetvar) {
    CaptureBench b;
    b.cad.drawing().osmode = 679;
    b.intercept([](const std::string& member, std::span<const Value> args) -> std::optional<cad::Outcome> {
        if (member == "SETVARIABLE" && args[1].toInt32() != 0)
            return cad::Outcome(cad::AutomationError(cad::status::Fail, "rejected"));
        return std::nullopt;
    });
    b.b2.click();
    ASSERT_GE(b.commands().size(), 1u);
    EXPECT_EQ(b.commands()[0], "\x1bSETVAR OSMODE 679\r");
    EXPECT_EQ(b.cad.drawing().osmode, 679);
    EXPECT_TRUE(fs::exists(b.source()));
}

TEST(CaptureTest, FailedOsmodeRestoreAndFailedSetvarEndTheBlockWithoutImage) {
    CaptureBench b;
    b.cad.drawing().osmode = 679;
    b.intercept([](const std::string& member, std::span<const Value> args) -> std::optional<cad::Outcome> {
        if ((member == "SETVARIABLE" && args[1].toInt32() != 0) || member == "SENDCOMMAND")
            return cad::Outcome(cad::AutomationError(cad::status::Fail, "rejected"));
        return std::nullopt;
    });
    b.b2.click();
    // Neither the ESC of the cancel step nor anything after it: the block ended at the restore.
    EXPECT_TRUE(b.commands().empty());
    ASSERT_EQ(b.calls("HWND").size(), 1u);  // the bring-to-front read, no view geometry
    EXPECT_EQ(b.calls("HWND")[0]->object, "Application");
    EXPECT_TRUE(b.desktop->copies.empty());
    EXPECT_EQ(b.desktop->events, withCadInFront({"minimize", "restore"}));
    EXPECT_FALSE(fs::exists(b.source()));
    EXPECT_TRUE(b.runner->runs.empty());
    EXPECT_EQ(b.memo.lines(), Lines{"PNG ファイルが見つかりません."});
    EXPECT_EQ(b.main->CaptureGeometry.width, 0);
}

TEST(CaptureTest, ErrorsOfTheKeyPressEscapeAreIgnored) {
    struct Case {
        const char* what;
        bool failHwnd;
        bool failKey;
        Lines events;  // up to the main window's return to the front
    } cases[] = {
        {"HWND refused", true, false, {"minimize", "main-foreground"}},
        {"key press refused",
         false,
         true,
         {"minimize", "foreground " + std::to_string(kMainCadWindow), "esc-down", "main-foreground"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureBench b;
        b.setProgId("AutoCAD.Application.24");
        b.desktop->failEscapeKey = c.failKey;
        // The application's HWND is read once to bring the CAD to the front, then again here.
        int hwndReads = 0;
        b.intercept([](const std::string&, std::span<const Value>) { return std::optional<cad::Outcome>(); },
                    [&](const std::string& member, std::span<const Value>) -> std::optional<cad::Outcome> {
                        if (member == "HWND" && ++hwndReads == 2 && c.failHwnd)
                            return cad::Outcome(cad::AutomationError(cad::status::CallRejected, "busy"));
                        return std::nullopt;
                    });
        b.b2.click();
        const Lines& ev = b.desktop->events;
        const auto front = std::find(ev.begin(), ev.end(), "main-foreground");
        ASSERT_NE(front, ev.end());
        EXPECT_EQ(Lines(ev.begin(), front + 1), withCadInFront(c.events));
        EXPECT_TRUE(b.commands().size() == 1 && b.commands()[0].rfind("_BMPOUT", 0) == 0) << b.commands().size();
        EXPECT_TRUE(fs::exists(b.source()));
        EXPECT_EQ(b.memo.lines().back(), "1 データを読み込みました.");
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
        CaptureBench b;
        b.setProgId(c.progId);
        size_t callsAtWait = 0;
        b.desktop->onSleep = [&](unsigned ms) {
            if (ms == 500) callsAtWait = b.cad.drawing().calls.size();
        };
        b.b2.click();
        const auto& all = b.cad.drawing().calls;
        auto first = std::find_if(all.begin(), all.end(),
                                  [](const cad::fake::Call& call) { return call.member == "GetVariable"; });
        ASSERT_NE(first, all.end());
        Lines got;
        for (auto it = first; it != all.end(); ++it) got.push_back(callText(*it));
        // The export command's text is checked whole on its own.
        ASSERT_EQ(got.size(), c.calls.size());
        const std::string exportPath = pathToUtf8(b.temp.file("VORLIX.bmp"));
        EXPECT_EQ(got[13], "Document.SendCommand call " + bmp + exportPath + "\"\r\r");
        got[13] = "Document.SendCommand call";
        EXPECT_EQ(got, c.calls);
        // The 500 ms wait comes after FILEDIA is back at 1, and the export is read after it.
        EXPECT_EQ(callsAtWait, all.size());
        EXPECT_EQ(b.desktop->loadedBmps.size(), 1u);
        EXPECT_TRUE(fs::exists(b.source()));
    }
}

TEST(CaptureTest, CancelledFirstPickEndsWithoutImage) {
    CaptureBench b;
    b.cad.drawing().osmode = 679;
    b.cad.drawing().scriptedPicks = {{true, {}}, {false, {1, 1}}};
    writeFile(b.source(), "an earlier capture");
    b.b2.click();
    EXPECT_TRUE(b.calls("GetCorner").empty());
    EXPECT_EQ(b.cad.drawing().osmode, 679);
    EXPECT_EQ(b.desktop->events, withCadInFront({"minimize", "main-foreground", "restore"}));
    EXPECT_EQ(b.commands(), Lines{"\x1b"});
    EXPECT_FALSE(fs::exists(b.source()));
    EXPECT_TRUE(b.runner->runs.empty());
    EXPECT_EQ(b.memo.lines(), Lines{"PNG ファイルが見つかりません."});
}

TEST(CaptureTest, MissingEngineFilesStopBeforeTheCad) {
    struct Case {
        std::vector<std::string> missing;
        std::string box;
    };
    const Case cases[] = {
        {{"SnippingToolOcrText.exe"}, "・SnippingToolOcrText.exe\nファイルが不足しています。"},
        {{"oneocr.onemodel", "oneocr.dll"}, "・oneocr.dll\n・oneocr.onemodel\nファイルが不足しています。"},
    };
    for (const Case& c : cases) {
        CaptureBench b;
        b.memo.appendLine("from before");
        for (const auto& name : c.missing) fs::remove(b.temp.file(name));
        b.b1.setEnabled(true);
        b.b2.click();
        ASSERT_EQ(b.platform.messages.size(), 1u);
        EXPECT_EQ(b.platform.messages[0].text, c.box);
        EXPECT_EQ(b.platform.messages[0].flags, ui::kMbOk);
        Lines expected;
        for (const char* name : kOcrEngineFiles)
            if (std::find(c.missing.begin(), c.missing.end(), name) != c.missing.end())
                expected.push_back(std::string(name) + " が見つかりません.");
        EXPECT_EQ(b.memo.lines(), expected);
        EXPECT_EQ(b.running->lookups, 0);
        EXPECT_TRUE(b.b1.enabled());
    }
}

TEST(CaptureTest, NoCadRunningEndsSilently) {
    CaptureBench b;
    b.running->object = nullptr;
    b.main->ResultLines->push_back("old");
    b.b1.setEnabled(true);
    b.b2.click();
    EXPECT_TRUE(b.memo.lines().empty());
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_TRUE(b.desktop->events.empty());
}

TEST(CaptureTest, FailedStartIsLoggedWithItsCodeAndNoStaleResultIsRead) {
    CaptureBench b;
    b.runner->failWith = 193;
    writeFile(b.temp.file("result.txt"), "1: OLD, (0,0),(1,0),(1,1),(0,1)\n");
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "SnippingToolOcrText.exe の起動に失敗しました. 193",
                                     "OCR 結果ファイル(result.txt) が見つかりません."}));
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    // The preview shows the capture (no row highlight replaced it).
    EXPECT_EQ(b.image.picture(), loadPng(b.source()));
}

TEST(CaptureTest, EmptyResultEnablesInsertionWithZeroLines) {
    CaptureBench b;
    b.runner->output = "";
    b.b2.click();
    EXPECT_EQ(b.memo.lines().back(), "0 データを読み込みました.");
    EXPECT_TRUE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_FALSE(fs::exists(b.temp.file("VORLIX.tsv")));  // no lines, no snapshot
}

// A close during the OCR wait asks whether to end the OCR program; a no lets the capture
// end as usual and keeps the window.
TEST(CaptureTest, ClicksAndCloseDuringTheOcrWaitWaitForTheCaptureToEnd) {
    CaptureBench b;
    b.platform.answer = ui::kResultNo;
    bool mayClose = true;
    b.runner->whileRunning = [&] {
        b.b2.click();  // a second capture would start picking again
        mayClose = b.main->FormCloseQuery();
    };
    b.b2.click();
    EXPECT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.calls("GetPoint").size(), 1u);
    EXPECT_FALSE(mayClose);
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_EQ(b.platform.messages[0].text, "OCR を中止しますか?");
    EXPECT_EQ(b.platform.messages[0].flags, unsigned(ui::kMbYesNo | ui::kMbIconQuestion));
    EXPECT_EQ(b.memo.lines(),
              (Lines{"OCR を起動中 ...", "処理中です.", "OCR 結果を読み込み中 ...", "1 データを読み込みました."}));
    EXPECT_EQ(b.form.closeRequests, 0);
    EXPECT_TRUE(b.main->FormCloseQuery());
}

// ESC or a close while an OCR program that never ends runs: a yes ends it, the log says so,
// nothing of the run is read, and a close follows once the capture has unwound.
TEST(CaptureTest, YesToTheQuestionEndsTheOcrProgram) {
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close" : "ESC");
        CaptureBench b;
        b.platform.answer = ui::kResultYes;
        b.platform.onMessageBox = [&](const std::string&) { b.runner->waitOfLastRun.onEscape(); };
        bool mayClose = true;
        b.runner->whileRunning = [&] {
            writeFile(b.temp.file("result.txt"), "1: HALF WRITTEN, (1,1),(9,1),(9,9),(1,9)\n");
            if (byClose)
                mayClose = b.main->FormCloseQuery();
            else
                b.runner->waitOfLastRun.onEscape();
            // Asked once per wait, and not again while the box is open.
            b.runner->waitOfLastRun.onEscape();
        };
        b.b2.click();
        EXPECT_EQ(b.platform.messages.size(), 1u);
        EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "OCR を中止しました."}));
        EXPECT_FALSE(b.b1.enabled());
        EXPECT_FALSE(fileExists(b.temp.file("result.txt")));
        EXPECT_EQ(b.main->ResultTable.rowCount(), 1);
        EXPECT_EQ(mayClose, !byClose);
        EXPECT_EQ(b.form.closeRequests, byClose ? 1 : 0);
        // Outside a wait, ESC asks nothing and a close is free.
        b.main->OcrEscape();
        EXPECT_EQ(b.platform.messages.size(), 1u);
        EXPECT_TRUE(b.main->FormCloseQuery());
    }
}

// A program that ends with a failure: its exit code and the first line of its log file are
// shown; a result it may still have left is read, and without one the capture fails.
TEST(CaptureTest, NonZeroExitCodeIsLoggedWithTheProgramsReason) {
    struct Case {
        uint32_t code;
        std::optional<std::string> failureLog;
        std::optional<std::string> output;
        Lines log;
    };
    const Case cases[] = {
        {3,
         "\xEF\xBB\xBF言語データ jpn が見つかりません.\r\n詳細...\r\n",
         std::nullopt,
         {"OCR を起動中 ...", "OCR プログラムが終了コード 3 で終了しました. 言語データ jpn が見つかりません.",
          "OCR 結果ファイル(result.txt) が見つかりません."}},
        {1,
         std::nullopt,
         std::nullopt,
         {"OCR を起動中 ...", "OCR プログラムが終了コード 1 で終了しました.",
          "OCR 結果ファイル(result.txt) が見つかりません."}},
        {0xC0000005,
         "",
         "1: A, (1,1),(9,1),(9,9),(1,9)\n",
         {"OCR を起動中 ...", "OCR プログラムが終了コード 0xC0000005 で終了しました.", "OCR 結果を読み込み中 ...",
          "1 データを読み込みました."}},
        {0,
         "stale reason of an earlier run\n",
         "1: A, (1,1),(9,1),(9,9),(1,9)\n",
         {"OCR を起動中 ...", "OCR 結果を読み込み中 ...", "1 データを読み込みました."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CaptureBench b;
        // A log of an earlier run is never taken for this run's.
        writeFile(b.temp.file("vorlix-tesseract.log"), "an earlier run's reason\n");
        b.runner->exitCode = c.code;
        b.runner->output = c.output;
        b.runner->whileRunning = [&] {
            EXPECT_FALSE(fileExists(b.temp.file("vorlix-tesseract.log")));
            if (c.failureLog && c.code != 0) writeFile(b.temp.file("vorlix-tesseract.log"), *c.failureLog);
        };
        b.b2.click();
        EXPECT_EQ(b.memo.lines(), c.log);
        EXPECT_EQ(b.b1.enabled(), c.output.has_value());
    }
}

// While the OCR program runs, the commands that change the table or start another long
// action are refused with one line each; the controls stay enabled, and row steps and the
// preview keep working on the rows and the image the table came from.
TEST(CaptureTest, CommandsDuringTheOcrWaitAreRefused) {
    CaptureBench b;
    b.b2.click();
    ASSERT_EQ(b.memo.lines().back(), "1 データを読み込みました.");
    const ResultTable before = b.main->ResultTable;
    const Image firstPreview = b.image.picture();
    b.cad.drawing().scriptedPicks = {{false, {-50.25, 20.25}}, {false, {50.25, -20.25}}};
    b.runner->output = "1: NEW, (0,0),(50,0),(50,20),(0,20)\n2: NEWER, (0,30),(50,30),(50,50),(0,50)\n";
    Lines during;
    b.runner->whileRunning = [&] {
        b.b5.click();  // reload
        b.b3.click();  // rounding
        b.b7.click();
        b.main->StringGrid1FixedCellClick(1, 0);  // sort
        b.b1.click();                             // insertion (disabled by the capture)
        b.main->Button1Click();
        b.b4.click();  // target dialog
        b.b8.click();  // image menu
        b.main->N2OCR1Click();
        during = b.memo.lines();
        // The row step and the preview: the old row on the old image.
        b.main->StringGrid1Click();
        EXPECT_EQ(b.image.picture(), firstPreview);
        EXPECT_EQ(b.main->ResultTable.rows, before.rows);
        EXPECT_TRUE(b.b5.enabled());
        EXPECT_TRUE(b.b3.enabled());
    };
    b.b2.click();
    EXPECT_EQ(during, (Lines{"OCR を起動中 ...", "処理中です.", "処理中です.", "処理中です.", "処理中です.",
                             "処理中です.", "処理中です.", "処理中です.", "処理中です."}));
    EXPECT_TRUE(b.menu.openedAt.empty());
    EXPECT_EQ(b.memo.lines().back(), "2 データを読み込みました.");
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "NEW");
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
        CaptureBench b;
        b.cad.drawing().scriptedPicks = {{false, {c.p1[0], c.p1[1]}}, {false, {c.p2[0], c.p2[1]}}};
        b.b2.click();
        ASSERT_EQ(b.desktop->copies.size(), 1u);
        EXPECT_EQ(b.desktop->copies[0].area, c.copied);
        const Image saved = loadPng(b.source());
        EXPECT_EQ(saved.width(), c.copied.width);
        EXPECT_EQ(saved.height(), c.copied.height);
        EXPECT_EQ(saved.pixel(0, 0), viewPixel(c.copied.left, c.copied.top));
        const CaptureGeometry& g = b.main->CaptureGeometry;
        EXPECT_DOUBLE_EQ(g.originX, c.originX);
        EXPECT_DOUBLE_EQ(g.originY, c.originY);
        EXPECT_EQ(g.width, c.copied.width);
        EXPECT_EQ(g.height, c.copied.height);
        const Lines log = b.memo.lines();
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(kClippedMessage)), c.clipped ? 1 : 0);
        EXPECT_EQ(log.back(), "1 データを読み込みました.");
    }
}

// A view larger than an image the program reads back (a CAD's screen size gone wrong).
TEST(CaptureTest, ViewBeyondTheImageLimitGivesNoImage) {
    CaptureBench b;
    b.host->w = 40000;
    b.host->h = 30000;
    b.cad.drawing().scriptedPicks = {{false, {-180, 140}}, {false, {180, -140}}};
    b.b2.click();
    EXPECT_TRUE(b.desktop->copies.empty());
    EXPECT_FALSE(fileExists(b.source()));
    EXPECT_EQ(b.memo.lines(), (Lines{kTooLargeMessage, "PNG ファイルが見つかりません."}));
}

// [OCR] Program= is read once per capture: a value written during the picks (object snap
// is set around them) is not run.
TEST(CaptureTest, ProgramChangedDuringThePicksIsNotRun) {
    CaptureBench b;
    writeFile(b.temp.file("VORLIX.ini"), "[OCR]\r\nProgram=vorlix-tesseract.exe\r\n");
    writeFile(b.temp.file("vorlix-tesseract.exe"), "");
    b.intercept([&](const std::string& member, std::span<const Value>) -> std::optional<cad::Outcome> {
        if (member == "SETVARIABLE") writeFile(b.temp.file("VORLIX.ini"), "[OCR]\r\nProgram=evil.bat\r\n");
        return std::nullopt;
    });
    b.b2.click();
    ASSERT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.runner->runs[0].program, b.temp.folder() / "vorlix-tesseract.exe");
    // The next capture checks the new value, and refuses it.
    b.b2.click();
    EXPECT_EQ(b.runner->runs.size(), 1u);
    EXPECT_EQ(b.memo.lines(), (Lines{"evil.bat は .exe ではありません."}));
}

// result.txt of a million blank lines: read up to the cap, which the log reports.
TEST(CaptureTest, ResultLinesAreCapped) {
    CaptureBench b;
    b.runner->output = std::string(1000000, '\n');
    b.b2.click();
    EXPECT_EQ(b.main->ResultLines->size(), kMaxResultLines);
    EXPECT_EQ(b.main->ResultTable.rowCount(), int(kMaxResultLines) + 1);
    const Lines log = b.memo.lines();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "OCR 結果ファイル(result.txt) の行数が上限を超えています. 先頭の 100000 行だけを読み込みます."),
              log.end());
    EXPECT_EQ(log.back(), "100000 データを読み込みました.");
}

TEST(CaptureTest, UnwritableSnapshotEndsTheReadingWithAMessage) {
    CaptureBench b;
    b.runner->output = "1: ABC, (10,20),(110,20),(110,40),(10,40)\r\n";
    fs::create_directories(b.temp.file("VORLIX.tsv"));  // a folder where the file should go
    b.b2.click();
    ASSERT_EQ(b.platform.messages.size(), 1u);
    EXPECT_NE(b.platform.messages[0].text.find("VORLIX.tsv"), std::string::npos);
    // The rows read so far stay, not yet padded, but the reading does not go on as after a
    // success.
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "ABC");
    EXPECT_EQ(b.main->ResultTable.cell(kColHeight, 1), "8.0");
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_EQ(b.memo.lines().back(), "OCR 結果を読み込み中 ...");
}

TEST(CaptureTest, ByteOrderMarkIsNotPartOfTheLines) {
    const std::string body = "1: 図面番号, (1,2),(3,2),(3,4),(1,4)\r\n2: B, (5,6),(7,6),(7,8),(5,8)\r";
    Lines withoutMark, withMark;
    for (auto [text, out] : {std::pair{body, &withoutMark}, std::pair{"\xEF\xBB\xBF" + body, &withMark}}) {
        CaptureBench b;
        b.runner->output = text;
        b.b2.click();
        *out = *b.main->ResultLines;
        EXPECT_EQ(b.memo.lines().back(), "2 データを読み込みました.");
    }
    EXPECT_EQ(withMark, withoutMark);
    EXPECT_EQ(withoutMark.at(0), "1: 図面番号, (1,2),(3,2),(3,4),(1,4)");
}

// [OCR] Program= in VORLIX.ini chooses another OCR program in the program folder: only it
// must exist, it runs with the same command line, and the key survives the rewrite at exit.
TEST(CaptureTest, ChosenOcrProgramReplacesTheEngineFiles) {
    struct Case {
        std::string ini;      // VORLIX.ini before the start ("" = no file)
        bool programPresent;  // vorlix-tesseract.exe in the program folder
        bool engineFilesPresent;
        std::string ran;  // the program run ("" = none)
        std::string box;  // the message box ("" = none; "{folder}" = the program folder)
        Lines log;        // the first log lines
    };
    const std::string defaultBox =
        "・SnippingToolOcr.dll\n・SnippingToolOcrText.exe\n・oneocr.dll\n"
        "・onnxruntime.dll\n・oneocr.onemodel\nファイルが不足しています。";
    const Case cases[] = {
        // Chosen and present: the five engine files are not asked for.
        {"[OCR]\r\nProgram=vorlix-tesseract.exe\r\n", true, false, "vorlix-tesseract.exe", "", {"OCR を起動中 ..."}},
        // Blanks and quotes are trimmed as the profile API does.
        {"[ocr]\r\nprogram = \"vorlix-tesseract.exe\" \r\n",
         true,
         false,
         "vorlix-tesseract.exe",
         "",
         {"OCR を起動中 ..."}},
        // Absent or empty: the default program after the engine-file check, as always.
        {"", true, true, "SnippingToolOcrText.exe", "", {"OCR を起動中 ..."}},
        {"[OCR]\r\nProgram=\r\n", true, true, "SnippingToolOcrText.exe", "", {"OCR を起動中 ..."}},
        {"[OCR]\r\nProgram=  \r\n", true, false, "", defaultBox, {"SnippingToolOcr.dll が見つかりません."}},
        // Chosen but missing: its own box, and the CAD is not contacted.
        {"[OCR]\r\nProgram=vorlix-tesseract.exe\r\n",
         false,
         true,
         "",
         "{folder}vorlix-tesseract.exe\nOCR プログラムが見つかりません。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"vorlix-tesseract.exe が見つかりません."}},
        // A program elsewhere would run in another folder and leave result.txt there.
        {"[OCR]\r\nProgram=sub/vorlix-tesseract.exe\r\n",
         true,
         true,
         "",
         "sub/vorlix-tesseract.exe\nOCR プログラムは VORLIX.exe と同じフォルダーに置き, [OCR] Program= "
         "にはファイル名だけを書いてください。",
         {"sub/vorlix-tesseract.exe が見つかりません."}},
        // Only an .exe: cmd.exe would parse the image path of a .bat or .cmd once more.
        {"[OCR]\r\nProgram=x.bat\r\n",
         true,
         true,
         "",
         "x.bat\nOCR プログラムには .exe のファイルだけを指定できます。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"x.bat は .exe ではありません."}},
        {"[OCR]\r\nProgram=ocr.CMD\r\n",
         true,
         true,
         "",
         "ocr.CMD\nOCR プログラムには .exe のファイルだけを指定できます。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"ocr.CMD は .exe ではありません."}},
        {"[OCR]\r\nProgram=vorlix-tesseract\r\n",
         true,
         true,
         "",
         "vorlix-tesseract\nOCR プログラムには .exe のファイルだけを指定できます。VORLIX.ini の [OCR] Program= "
         "を確認してください。",
         {"vorlix-tesseract は .exe ではありません."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        CaptureBench b;
        if (!c.ini.empty()) writeFile(b.temp.file("VORLIX.ini"), c.ini);
        fs::create_directories(b.temp.file("sub"));
        if (c.programPresent) {
            writeFile(b.temp.file("vorlix-tesseract.exe"), "");
            writeFile(b.temp.file("sub/vorlix-tesseract.exe"), "");
        }
        if (!c.engineFilesPresent)
            for (const char* name : kOcrEngineFiles) fs::remove(b.temp.file(name));
        b.b2.click();
        if (c.ran.empty()) {
            EXPECT_TRUE(b.runner->runs.empty());
            EXPECT_EQ(b.running->lookups, 0);
        } else {
            ASSERT_EQ(b.runner->runs.size(), 1u);
            EXPECT_EQ(b.runner->runs[0].program, b.temp.folder() / c.ran);
            EXPECT_EQ(b.runner->runs[0].arguments, pathToUtf8(b.source()));
            EXPECT_EQ(b.memo.lines().back(), "1 データを読み込みました.");
        }
        std::string box = c.box;
        if (box.starts_with("{folder}")) box = pathToUtf8(b.temp.folder()) + box.substr(8);
        if (box.empty()) {
            EXPECT_TRUE(b.platform.messages.empty());
        } else {
            ASSERT_EQ(b.platform.messages.size(), 1u);
            EXPECT_EQ(b.platform.messages[0].text, box);
        }
        Lines log = b.memo.lines();
        ASSERT_GE(log.size(), c.log.size());
        log.resize(c.log.size());
        EXPECT_EQ(log, c.log);

        // Only read: the settings rewritten at exit keep the key as it was.
        b.main->FormDestroy();
        const IniFile after = IniFile::load(b.temp.file("VORLIX.ini"));
        const IniFile before = IniFile::parse(c.ini);
        EXPECT_EQ(after.readString("OCR", "Program"), before.readString("OCR", "Program"));
    }
}

TEST(CaptureTest, FailedStartOfAChosenProgramNamesIt) {
    CaptureBench b;
    writeFile(b.temp.file("VORLIX.ini"), "[OCR]\r\nProgram=vorlix-tesseract.exe\r\n");
    writeFile(b.temp.file("vorlix-tesseract.exe"), "");
    b.runner->failWith = 193;
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", "vorlix-tesseract.exe の起動に失敗しました. 193",
                                     "OCR 結果ファイル(result.txt) が見つかりません."}));
}

TEST(CaptureTest, CommandLineQuotesOnlyTheProgram) {
    const fs::path program = pathFromUtf8("/tmp/a b/SnippingToolOcrText.exe");
    EXPECT_EQ(commandLineFor(program, "/tmp/a b/source.png"),
              "\"/tmp/a b/SnippingToolOcrText.exe\" /tmp/a b/source.png");
    EXPECT_EQ(workingFolderFor(program), pathFromUtf8("/tmp/a b"));
}

// An earlier image or result that cannot be deleted (here a folder stands in its place, as a
// read-only folder or a file held open would keep it) must never pass for this capture's.
TEST(CaptureTest, EarlierImageThatCannotGoEndsTheCaptureWithItsMessage) {
    CaptureBench b;
    fs::create_directories(b.source());
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{pathToUtf8(b.source()) + " に書き込めません"}));
    EXPECT_TRUE(b.calls("GetPoint").empty());
    EXPECT_TRUE(b.runner->runs.empty());
    EXPECT_FALSE(b.b1.enabled());
}

TEST(CaptureTest, EarlierResultThatCannotGoIsNeverRead) {
    CaptureBench b;
    const fs::path result = b.temp.file("result.txt");
    fs::create_directories(result);
    b.b2.click();
    EXPECT_EQ(b.memo.lines(), (Lines{"OCR を起動中 ...", pathToUtf8(result) + " に書き込めません"}));
    EXPECT_TRUE(b.runner->runs.empty());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_FALSE(b.b1.enabled());
}

// A result line of megabytes is refused with a message before anything shows it: an edit
// field given such a line stops the window for minutes. The table keeps its rows.
TEST(CaptureTest, ResultLineFarTooLongIsRefusedWithAMessage) {
    CaptureBench b;
    b.b2.click();
    ASSERT_EQ(b.memo.lines().back(), "1 データを読み込みました.");
    b.runner->output = "1: " + std::string(100000, 'W') + ", (10,20),(110,20),(110,40),(10,40)\n";
    b.cad.drawing().scriptedPicks = {{false, {-100.25, 50.25}}, {false, {100.25, -50.25}}};
    b.b2.click();
    EXPECT_EQ(b.memo.lines().back(), "OCR 結果ファイル(result.txt) の行が長すぎます.");
    EXPECT_FALSE(b.b1.enabled());
    EXPECT_TRUE(b.main->ResultLines->empty());
    EXPECT_EQ(b.main->ResultTable.cell(kColText, 1), "ABC");
    EXPECT_TRUE(b.platform.messages.empty());
}

}  // namespace
}  // namespace vorlix
