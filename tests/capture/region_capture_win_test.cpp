// The region capture under Windows: the stand-in CAD in its own process with scripted
// picks, reached through the running object table, and the real desktop: the screen copy
// of its view, and its BMP export read back after the wait.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "base/desktop_win.h"
#include "base/image.h"
#include "base/scoped_win.h"
#include "cad/connect_win.h"
#include "capture/region_capture.h"
#include "capture_setup_win.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

constexpr char kScreenProgId[] = "VorlixTest.CaptureCad";
constexpr char kBmpProgId[] = "PCAD.VorlixCaptureTest";  // the export path by its prefix
// The sample's view, 0.25 units a pixel: the picks span these pixels.
const PixelRect kRect{20, 80, 760, 300};
constexpr Rgb kStandInBackground{33, 40, 48};

struct RegionCaptureWinTest : ::testing::Test {
    static void SetUpTestSuite() {
        ASSERT_TRUE(testing::StandInProcess::registerProgId(kScreenProgId));
        ASSERT_TRUE(testing::StandInProcess::registerProgId(kBmpProgId));
    }

    void SetUp() override {
        ASSERT_TRUE(com.ok());
        ASSERT_TRUE(window.get());
    }

    // One capture of the sample drawing under a ProgID, with the CAD in front and the
    // window standing for the main one minimised, as the capture command has them.
    // extra: more options for the stand-in CAD.
    std::optional<Image> capture(const char* progId, const std::wstring& extra = L"") {
        testing::StandInProcess cad;
        EXPECT_TRUE(cad.start(progId, testing::sampleDrawingArgs() + L" " + extra));
        std::optional<Image> image;
        {
            cad::ObjectPtr application;
            EXPECT_TRUE(cad::connectCad(application, true, progId));
            if (application) {
                desktop.minimizeMainWindow();
                image = captureRegion(*application, {progId, exportFile()}, desktop, geometry,
                                      [this](const std::string& line) { log.push_back(line); });
                desktop.restoreMainWindow();
            }
        }
        cad.stop();
        return image;
    }
    fs::path exportFile() const { return temp.file("VORLIX.bmp"); }

    win::ScopedCom com{COINIT_APARTMENTTHREADED};
    testing::ScopedWindow window{testing::createStandInMainWindow(L"capture test")};
    win::SystemDesktop desktop{window.get()};
    testing::TempDir temp;
    CaptureGeometry geometry;
    std::vector<std::string> log;
};

TEST_F(RegionCaptureWinTest, ScreenCopyAndExportShowTheSameView) {
    const std::optional<Image> screen = capture(kScreenProgId);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->width(), kRect.width);
    ASSERT_EQ(screen->height(), kRect.height);
    EXPECT_DOUBLE_EQ(geometry.unitsPerPixel, 0.25);
    EXPECT_DOUBLE_EQ(geometry.originX, 5);
    EXPECT_DOUBLE_EQ(geometry.originY, 125);
    EXPECT_EQ(geometry.width, kRect.width);
    EXPECT_EQ(geometry.height, kRect.height);
    EXPECT_TRUE(log.empty());

    // The same region through the CAD's BMP export and a crop.
    const std::optional<Image> exported = capture(kBmpProgId);
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->width(), kRect.width);
    ASSERT_EQ(exported->height(), kRect.height);
    EXPECT_TRUE(fileExists(exportFile()));
    // The screen copy holds the view's pixels: the same as the export's, the dark
    // background over most of it, and the white lettering of "VORLIX SAMPLE".
    size_t same = 0, background = 0, lettering = 0;
    for (int y = 0; y < kRect.height; ++y)
        for (int x = 0; x < kRect.width; ++x) {
            const Rgb p = screen->pixel(x, y);
            same += p == exported->pixel(x, y);
            background += p == kStandInBackground;
            lettering += p.r > 200 && p.g > 200 && p.b > 200;
        }
    const size_t all = size_t(kRect.width) * kRect.height;
    EXPECT_GE(same * 100, all * 99) << same << " of " << all << " pixels as exported";
    EXPECT_GT(background, all / 2);
    EXPECT_GT(lettering, 200u);
}

// A CAD runs typed commands when it is idle, after SendCommand has returned: the export
// must be there by the end of the 500 ms wait, and is reported missing when it is not.
TEST_F(RegionCaptureWinTest, ExportThatTheCadRunsLaterIsFoundAfterTheWait) {
    const std::optional<Image> now = capture(kBmpProgId);
    ASSERT_TRUE(now);
    ASSERT_EQ(now->width(), kRect.width);
    log.clear();
    const std::optional<Image> later = capture(kBmpProgId, L"--command-delay 100");
    ASSERT_TRUE(later);
    ASSERT_EQ(later->width(), kRect.width);
    ASSERT_EQ(later->height(), kRect.height);
    EXPECT_TRUE(*later == *now);
    EXPECT_EQ(std::find(log.begin(), log.end(), kBmpMissingMessage), log.end());
}

TEST_F(RegionCaptureWinTest, ExportLaterThanTheWaitIsReportedMissing) {
    EXPECT_FALSE(capture(kBmpProgId, L"--command-delay 3000"));
    EXPECT_EQ(log, std::vector<std::string>{kBmpMissingMessage});
    EXPECT_EQ(geometry.width, kRect.width);
}

}  // namespace
}  // namespace vorlix
