/*
 * Checks how connectCad finds a running CAD by its ProgID and what it does to the window when told
 * to bring it forward. FakeRunning answers the lookup, FakeCad records the calls made on its
 * object model, and FakeDesktop logs foreground changes and pauses in order. A test sets a window
 * state or an error, connects through the fixture, and then reads these records.
 */
#include "cad/connect.h"

#include <gtest/gtest.h>

#include "fake_cad.h"
#include "fake_desktop.h"

namespace vorlix::cad {
namespace {

// Throws for an unknown ProgID before it looks for an instance, so the two failures carry
// different codes. Each request is logged first, so failed lookups count as well.
class FakeRunning final : public RunningObjects {
public:
    ObjectPtr running;
    std::string registered = "Fake.CadApplication";
    int32_t lookupError = status::Unavailable;
    std::vector<std::string> asked;
    ObjectPtr findRunning(std::string_view progId) override {
        asked.emplace_back(progId);
        if (progId != registered) throw AutomationError(status::InvalidClassString, "unknown ProgID");
        if (!running) throw AutomationError(lookupError, "not running");
        return running;
    }
};

// Starts with the CAD running; a test that wants none clears objects.running. The out pointer
// lasts from one connect to the next within a test.
struct ConnectFixture : ::testing::Test {
    fake::FakeCad cad;
    FakeRunning objects;
    vorlix::testing::FakeDesktop desktop;
    ObjectPtr out;
    ConnectFixture() { objects.running = cad.application(); }
    bool connect(bool front, std::string_view progId = "Fake.CadApplication") {
        return connectCad(out, front, progId, objects, desktop);
    }
    // Counts writes only: connectCad may read WindowState without being charged for it.
    int windowStatePuts() {
        int n = 0;
        for (const auto& c : cad.drawing().calls) n += c.member == "WindowState" && c.kind == "put";
        return n;
    }
};

TEST_F(ConnectFixture, MinimisedCadIsMaximisedAndBroughtToTheFront) {
    cad.host().setWindowState(WindowStateMinimized);
    ASSERT_TRUE(connect(true));
    EXPECT_EQ(out, cad.application());
    EXPECT_EQ(cad.host().windowState(), WindowStateMaximized);
    // The pause has to follow the switch to the foreground.
    EXPECT_EQ(desktop.events,
              (std::vector<std::string>{"foreground " + std::to_string(cad.host().mainWindow()), "sleep 100"}));
}

TEST_F(ConnectFixture, OtherWindowStatesAreLeftAlone) {
    for (int state : {1, 3}) {
        cad.host().setWindowState(state);
        // Drops the calls of the round before, so the count below covers this connect alone. The
        // desktop's events are not cleared, which is why four are expected at the end.
        cad.drawing().calls.clear();
        ASSERT_TRUE(connect(true));
        EXPECT_EQ(cad.host().windowState(), state);
        EXPECT_EQ(windowStatePuts(), 0);
    }
    EXPECT_EQ(desktop.events.size(), 4u);  // to the front and the pause, twice
}

TEST_F(ConnectFixture, WithoutBringToFrontTheCadIsNotTouched) {
    cad.host().setWindowState(WindowStateMinimized);
    ASSERT_TRUE(connect(false));
    // Not even a property is read, so a busy CAD cannot make this kind of connect fail.
    EXPECT_TRUE(cad.drawing().calls.empty());
    EXPECT_EQ(cad.host().windowState(), WindowStateMinimized);
    EXPECT_TRUE(desktop.events.empty());
}

TEST_F(ConnectFixture, TheProgIdIsLookedUpAtEachCall) {
    ASSERT_TRUE(connect(false));
    ASSERT_TRUE(connect(false));
    // Nothing is cached between calls, so a CAD that was restarted is found again.
    EXPECT_EQ(objects.asked.size(), 2u);
}

TEST_F(ConnectFixture, UnknownProgIdsAndMissingInstancesFail) {
    // An instance is running here, so the ProgID alone makes these fail. After this the ProgID is
    // right and the instance is gone. Either way the lookup's exception becomes a plain false.
    for (std::string_view id : {"", "Fake.CadAplication", "Other.Application"}) EXPECT_FALSE(connect(true, id)) << id;
    objects.running = nullptr;
    for (int32_t hr : {status::Unavailable, status::ServerUnavailable, status::CallFailed, status::Disconnected}) {
        objects.lookupError = hr;
        EXPECT_FALSE(connect(true));
    }
    EXPECT_TRUE(desktop.events.empty());
}

TEST_F(ConnectFixture, AFailingCallGivesFalseButKeepsWhatWasDone) {
    cad.host().setWindowState(WindowStateMinimized);
    // WindowState get and put succeed, HWND is refused.
    ASSERT_TRUE(connect(false));
    cad.drawing().failHresult = status::CallFailed;
    cad.drawing().failCount = -1;
    EXPECT_FALSE(connect(true));
    EXPECT_TRUE(desktop.events.empty());

    cad.drawing().failCount = 0;
    // Refuses only the window handle. The failure thus falls after the window has been maximised
    // and before it is brought to the front.
    struct HwndRefused final : fake::Host {
        int64_t mainWindow() override { throw AutomationError(status::CallRejected, "rejected"); }
    };
    fake::FakeCad refusing(std::make_shared<HwndRefused>());
    refusing.host().setWindowState(WindowStateMinimized);
    objects.running = refusing.application();
    EXPECT_FALSE(connect(true));
    EXPECT_EQ(refusing.host().windowState(), WindowStateMaximized);  // stays maximised
    // The application is handed out although the result is false, so callers must go by the result
    // and not by a filled pointer.
    EXPECT_EQ(out, refusing.application());
    EXPECT_TRUE(desktop.events.empty());
}

}  // namespace
}  // namespace vorlix::cad
