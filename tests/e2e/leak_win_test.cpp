// A day's work without leaks: VORLIX.exe does round after round of capture (the stand-in
// OCR answering from its answer file), a walk through every row with the CAD view centred
// and the arrow drawn, a sort, both roundings and an insertion. After the last round the
// process must hold what it held after the first: GDI objects, USER objects, handles and
// private memory, within the slack stated below.
//
// VORLIX_LEAK_ROUNDS sets the number of rounds (default 100).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_driver_win.h"
#include "base/scoped_win.h"
#include "process_resources_win.h"

namespace vorlix {
namespace {

using namespace vorlix::testing;

constexpr char kProgId[] = "VorlixTest.Leaks";
const std::string kAnswer = std::string(kSampleTitleAnswer) +
                            "3: 寸法 1500, (460,210),(620,210),(620,235),(460,235)\n"
                            "4: 幅係数0.8, (420,130),(560,130),(560,160),(420,160)\n";
const std::vector<std::string> kTexts = {"VORLIX SAMPLE", "図面番号 A-123", "寸法 1500", "幅係数0.8"};

// What may be left over after the last round beyond the first round's figures: a few
// objects that a lazy cache of the system may still create, and some heap that Wine's
// allocator keeps. A leak of one object or of one image per round goes far beyond it.
constexpr long kGdiSlack = 4;
constexpr long kUserSlack = 2;
constexpr long kHandleSlack = 8;
constexpr long long kPrivateSlack = 8ll << 20;

int rounds() {
    const char* v = std::getenv("VORLIX_LEAK_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 100;
}

using LeakTest = StandInCadTest<kProgId>;

TEST_F(LeakTest, ADaysWorkLeavesNothingBehind) {
    const int n = rounds();
    Workspace work(kProgId);
    work.setOcrAnswer(kAnswer);
    work.setting(L"Zoom", L"Center", L"1");
    work.setting(L"Draw", L"Arrow", L"1");
    StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, sampleDrawingArgs(n)));
    App app;
    ASSERT_TRUE(app.start(work.folder()));
    HWND grid = app.item(ids::StringGrid1), edit = app.item(ids::Edit2);

    auto stepTo = [&](const std::string& text) {
        PostMessageW(grid, WM_KEYDOWN, VK_RETURN, 0);
        return pumpUntil([&] { return windowText(edit) == text; });
    };
    ProcessResources first;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 1; round <= n; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(app.capture(), "4 データを読み込みました.") << app.describe();
        ASSERT_EQ(windowText(edit), kTexts[0]);
        // Every row, and round to the first again.
        for (size_t i = 1; i <= kTexts.size(); ++i) ASSERT_TRUE(stepTo(kTexts[i % kTexts.size()])) << app.describe();
        // A sort by the header of the first column, both roundings and the insertion; the
        // row step posted after them shows when they are done.
        PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        PostMessageW(app.item(ids::Button3), BM_CLICK, 0, 0);
        PostMessageW(app.item(ids::Button7), BM_CLICK, 0, 0);
        PostMessageW(app.item(ids::Button1), BM_CLICK, 0, 0);
        ASSERT_TRUE(stepTo(kTexts[1])) << app.describe();
        ASSERT_FALSE(app.messageBox()) << app.describe();

        const ProcessResources now = resourcesOf(app.process(), app.pid());
        if (round == 1) first = now;
        if (round == 1 || round % 10 == 0 || round == n) {
            const auto s =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
            std::printf("after round %3d (%4lld s): %s\n", round, (long long)s, now.describe().c_str());
            std::fflush(stdout);
        }
    }
    const ProcessResources last = resourcesOf(app.process(), app.pid());
    EXPECT_GE(first.gdiObjects, 0);
    EXPECT_GE(first.handles, 0);
    EXPECT_LE(last.gdiObjects, first.gdiObjects + kGdiSlack) << first.describe() << " -> " << last.describe();
    EXPECT_LE(last.userObjects, first.userObjects + kUserSlack) << first.describe() << " -> " << last.describe();
    EXPECT_LE(last.handles, first.handles + kHandleSlack) << first.describe() << " -> " << last.describe();
    EXPECT_LE(last.privateBytes, first.privateBytes + kPrivateSlack) << first.describe() << " -> " << last.describe();
    EXPECT_TRUE(app.close());
}

}  // namespace
}  // namespace vorlix
