// The stand-in CAD's lettering in stroke fonts, read back from the view it exports: the
// font of a text's style, the drawing's font for a style without one, TrueType otherwise.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/scoped_win.h"
#include "cad/connect_win.h"
#include "standin_process_win.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

constexpr char kProgId[] = "VorlixTest.StrokeFonts";
// 400 x 200 pixels over 100 units around (150, 60): 2 pixels a unit.
constexpr wchar_t kView[] = L"--size 400,200 --view 150,60,100";
constexpr int kWidth = 400, kHeight = 200;
int px(double x) { return 200 + static_cast<int>((x - 150) * 2); }
int py(double y) { return 100 - static_cast<int>((y - 60) * 2); }

// Two "H" 18 units high (romans: uprights 6 glyph units apart, so 12 units here), on the
// base line y = 50: at x = 100 in the style ROMANS (romans.shx), at x = 200 in the style TT
// (a TrueType file).
std::string drawing() {
    std::string s;
    auto g = [&](int code, const std::string& v) { s += std::to_string(code) + "\r\n" + v + "\r\n"; };
    g(0, "SECTION");
    g(2, "TABLES");
    g(0, "TABLE");
    g(2, "STYLE");
    g(70, "2");
    g(0, "STYLE");
    g(2, "ROMANS");
    g(70, "0");
    g(3, "romans.shx");
    g(0, "STYLE");
    g(2, "TT");
    g(70, "0");
    g(3, "msgothic.ttc");
    g(0, "ENDTAB");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "ENTITIES");
    for (auto [x, style] : {std::pair{"100", "ROMANS"}, std::pair{"200", "TT"}}) {
        g(0, "TEXT");
        g(8, "0");
        g(7, style);
        g(10, x);
        g(20, "50");
        g(30, "0");
        g(40, "18");
        g(1, "H");
    }
    g(0, "ENDSEC");
    g(0, "EOF");
    return s;
}

// The exported view as rows of "lettered or not" (anything but the background).
std::vector<std::vector<bool>> exportedView(const std::string& progId, const fs::path& bmp) {
    cad::ObjectPtr cad;
    if (!cad::connectCad(cad, false, progId)) return {};
    cad::ObjectPtr doc = cad->getObject("ActiveDocument");
    doc->call("SendCommand", {"_BMPOUT\r\"" + pathToUtf8(bmp) + "\"\r\r"});
    const std::string bytes = readFileBytes(bmp);
    BITMAPINFOHEADER h;
    uint32_t offset = 0;
    if (bytes.size() < 54) return {};
    memcpy(&h, bytes.data() + 14, sizeof h);
    memcpy(&offset, bytes.data() + 10, 4);
    if (h.biWidth != kWidth || h.biHeight != kHeight || h.biBitCount != 24) return {};
    const size_t stride = (size_t(kWidth) * 3 + 3) & ~size_t(3);
    std::vector<std::vector<bool>> lit(kHeight, std::vector<bool>(kWidth));
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(bytes.data() + offset + stride * (kHeight - 1 - y));
        for (int x = 0; x < kWidth; ++x)
            lit[y][x] = !(row[3 * x] == 48 && row[3 * x + 1] == 40 && row[3 * x + 2] == 33);  // RGB(33, 40, 48)
    }
    return lit;
}

// The lettered pixels of a row between two x.
std::vector<int> litBetween(const std::vector<std::vector<bool>>& lit, int y, int from, int to) {
    std::vector<int> xs;
    for (int x = from; x <= to; ++x)
        if (lit[y][x]) xs.push_back(x);
    return xs;
}

TEST(StandInStrokeFontTest, DrawsEachStyleInItsFontAndTheRestInTheDrawingsFont) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    testing::TempDir temp;
    const fs::path dxf = temp.path() / "two H.dxf";
    replaceFileAtomically(dxf, drawing());
    const std::wstring args = L"--drawing \"" + dxf.wstring() + L"\" " + kView;
    // Between the uprights, 5 units above the base line (under the romans bar at 9.43).
    const int row = py(55);

    struct Case {
        const char* name;
        std::wstring extra;
        bool ttStroked;  // the TT text drawn in the drawing's stroke font
    } cases[] = {{"styles only", L"", false}, {"drawing font romans", L" --stroke-font romans", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string progId = std::string(kProgId) + (c.ttStroked ? "2" : "1");
        testing::StandInProcess cad;
        ASSERT_TRUE(cad.start(progId, args + c.extra));
        const auto lit = exportedView(progId, temp.path() / "view.bmp");
        ASSERT_EQ(lit.size(), size_t(kHeight));

        // romans "H": two one-pixel uprights at x 100 and 112, and its bar at y 59.43.
        EXPECT_EQ(litBetween(lit, row, px(95), px(117)), (std::vector<int>{px(100), px(112)}));
        for (double y : {51.0, 60.0, 67.0}) EXPECT_TRUE(lit[py(y)][px(100)]) << y;
        EXPECT_FALSE(lit[py(70)][px(100)]);
        EXPECT_EQ(litBetween(lit, py(59.43), px(101), px(111)).size(), size_t(px(111) - px(101) + 1));

        const std::vector<int> tt = litBetween(lit, row, px(195), px(217));
        if (c.ttStroked) {
            EXPECT_EQ(tt, (std::vector<int>{px(200), px(212)}));
        } else {
            // The TrueType face's stems are wider than a pixel and smoothed at their edges.
            EXPECT_GT(tt.size(), 2u);
            EXPECT_NE(tt, (std::vector<int>{px(200), px(212)}));
        }
    }

    // A stroke font that is not there is refused at start-up.
    EXPECT_EQ(
        testing::StandInProcess::runToEnd(L"--progid " + testing::wideText(kProgId) + L"3 --stroke-font nosuchfont"),
        2u);
}

}  // namespace
}  // namespace vorlix
