// The Windows APIs themselves as independent readers and writers: private-profile files and
// the ANSI code page. Run under a Japanese locale (ANSI code page 932).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/desktop_win.h"
#include "base/encoding.h"
#include "base/geometry_win.h"
#include "base/numtext.h"
#include "base/settings.h"
#include "base/text.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using vorlix::testing::TempDir;

// On Windows wchar_t is a UTF-16 unit, so the units are copied one for one and surrogate pairs
// stay intact.
std::wstring wide(std::string_view utf8) {
    const std::u16string u = toUtf16(utf8);
    return std::wstring(u.begin(), u.end());
}

// The cast relies on wchar_t and char16_t having the same width; the text must end in a null.
std::string narrow(const wchar_t* s) { return fromUtf16(reinterpret_cast<const char16_t*>(s)); }

// Reads one value through the system and not through IniFile. The "<missing>" fallback tells an
// absent key from one with an empty value.
std::string profileString(const fs::path& file, std::string_view section, std::string_view key) {
    wchar_t buf[2048] = {};
    // The size is in characters, not bytes; a longer value would come back cut off.
    GetPrivateProfileStringW(wide(section).c_str(), wide(key).c_str(), L"<missing>", buf, DWORD(std::size(buf)),
                             file.c_str());
    return narrow(buf);
}

const std::string kZumen = "\xE5\x9B\xB3\xE9\x9D\xA2";                                              // 図面
const std::string kSoftware = "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88 CAD \xEF\xBD\xB1\xE2\x91\xA0";  // ソフト CAD ｱ①

TEST(WindowsAnsiCodePage, JapaneseRoundTripIn932) {
    // The byte strings below hold only in code page 932, so the test stops here under another one.
    ASSERT_EQ(GetACP(), 932u) << "run under LANG=ja_JP.UTF-8";
    EXPECT_EQ(ansiCodePage(), 932u);
    const std::string sjis = utf8ToAnsi(kSoftware);
    // The second byte of the first character is 0x5C, the ASCII backslash, so code that looks at
    // single bytes would misread it. The half-width kana takes one byte, B1, and the circled digit
    // two, 87 40.
    EXPECT_EQ(sjis, "\x83\x5C\x83\x74\x83\x67 CAD \xB1\x87\x40");
    EXPECT_EQ(ansiToUtf8(sjis), kSoftware);
    // The euro sign has no place in 932 and becomes one question mark, not one for each of its
    // three UTF-8 bytes.
    EXPECT_EQ(utf8ToAnsi("a\xE2\x82\xAC"
                         "b"),
              "a?b");
    EXPECT_EQ(utf8ToAnsi("caf\xC3\xA9"), "caf?");  // no best fit to "e"
}

TEST(WindowsProfile, ApiReadsWhatIniFileWrites) {
    ASSERT_EQ(GetACP(), 932u);
    TempDir dir;
    const fs::path path = dir / "VORLIX.ini";
    AppSettings s;
    s.cadName = kZumen + " 2025";
    s.progId = "ZWCAD.Application." + kSoftware;
    s.degStep = "";
    // The profile functions drop blanks around a bare value, so these spaces come back only if the
    // file holds the value in quotes.
    s.xyStep = " 0.5 ";
    s.lineColor = rgbToColor({0x40, 0x80, 0xFF});
    IniFile ini;
    writeAppSettings(ini, s);
    // The system strips one pair of enclosing quotes when it reads, so a value with quotes of its
    // own needs a second pair in the file.
    ini.writeString("Extra", "Quoted", "\"in quotes\"");
    ini.save(path);

    EXPECT_EQ(profileString(path, "TargetCAD", "Name"), s.cadName);
    // Section and key names match whatever their case.
    EXPECT_EQ(profileString(path, "targetcad", "PROGID"), s.progId);
    EXPECT_EQ(profileString(path, "Deg", "Step"), "");
    EXPECT_EQ(profileString(path, "XY", "Step"), " 0.5 ");
    // Blue is the high byte and red the low one: red 40, green 80, blue FF are written as 00 FF 80
    // 40.
    EXPECT_EQ(profileString(path, "Color", "Line"), "$00FF8040");
    // Not set above, so this is the value a fresh AppSettings starts with: untouched settings are
    // written too.
    EXPECT_EQ(profileString(path, "Zcad", "Sleep"), "300");
    EXPECT_EQ(profileString(path, "Extra", "Quoted"), "\"in quotes\"");
    EXPECT_EQ(profileString(path, "Zoom", "Missing"), "<missing>");
    // The fallback of -1 shows that the 0 is really stored and not the result of a missing key.
    EXPECT_EQ(GetPrivateProfileIntW(L"Form", L"Width", -1, path.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileIntW(L"Acad", L"Sleep", -1, path.c_str()), 200);
}

TEST(WindowsProfile, IniFileReadsWhatApiWrites) {
    // The system writes a new profile file in the ANSI code page, so the Japanese entries survive
    // only if that page holds their characters.
    ASSERT_EQ(GetACP(), 932u);
    TempDir dir;
    const fs::path path = dir / "VORLIX.ini";
    // The values take forms a user or another program may have written: a colour by name, and a
    // number in hexadecimal, where $C8 is 12 * 16 + 8 = 200. The empty Step must read back as
    // empty and not as the fallback.
    const struct {
        const char *section, *key;
        std::string value;
    } entries[] = {
        {"TargetCAD", "ProgID", "BricscadApp.AcadApplication"},
        {"TargetCAD", "Name", kZumen},
        {"Deg", "Step", ""},
        {"XY", "Step", "0.25"},
        {"Color", "Line", "clRed"},
        {"Acad", "Sleep", "$C8"},
        {"Other", kZumen.c_str(), kSoftware},
    };
    for (const auto& e : entries)
        ASSERT_TRUE(WritePrivateProfileStringW(wide(e.section).c_str(), wide(e.key).c_str(), wide(e.value).c_str(),
                                               path.c_str()));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());  // flush the API's cache

    const IniFile ini = IniFile::load(path);
    for (const auto& e : entries) EXPECT_EQ(ini.readString(e.section, e.key, "<missing>"), e.value) << e.key;
    const AppSettings s = readAppSettings(ini, SettingsDefaults{});
    EXPECT_EQ(s.cadName, kZumen);
    EXPECT_EQ(s.degStep, "");
    // clRed has only its low byte set, in keeping with the blue, green, red order of stored
    // colours.
    EXPECT_EQ(s.lineColor, 0x0000FF);
    EXPECT_EQ(s.acadSleep, 200);

    // Our rewrite keeps the API's other sections, and the API still reads every value.
    IniFile rewritten = ini;
    rewritten.writeString("XY", "Step", "1");
    rewritten.save(path);
    EXPECT_EQ(profileString(path, "XY", "Step"), "1");
    EXPECT_EQ(profileString(path, "Other", kZumen), kSoftware);
    EXPECT_EQ(profileString(path, "TargetCAD", "Name"), kZumen);
}

// The monitors as Windows reports them judge a saved window position: on the primary
// monitor it stays; far off every monitor, the primary's work area takes it in.
TEST(WindowsMonitors, WorkAreaOnlyForARectangleOnNoMonitor) {
    // Rectangles are given as left, top, width and height. No value in the result means that the
    // saved position can stay as it is.
    win::SystemDesktop desktop;
    EXPECT_EQ(desktop.workAreaIfOffScreen({100, 100, 600, 500}), std::nullopt);
    const int w = GetSystemMetrics(SM_CXSCREEN);
    // Ten pixel columns still overlap the primary monitor, which is enough to count as on screen.
    EXPECT_EQ(desktop.workAreaIfOffScreen({w - 10, 0, 600, 500}), std::nullopt);  // partly on the screen
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // RECT holds edges and PixelRect holds sizes, hence the subtractions. The work area can start
    // away from 0, 0 when a taskbar is docked at the left or top.
    const PixelRect expected{work.left, work.top, work.right - work.left, work.bottom - work.top};
    EXPECT_EQ(desktop.workAreaIfOffScreen({-30000, -30000, 600, 500}), expected);
    EXPECT_EQ(desktop.workAreaIfOffScreen({w + 5000, 200, 600, 500}), expected);
}

// A pixel rectangle holds what Windows' rectangle holds, and comes back whole.
TEST(WindowsRectangles, PixelRectsHoldWhatWindowsRectsHold) {
    // The last two have zero and negative width. They are empty, yet must come back unchanged:
    // left 4 and width -2 give a right edge of 2, and 2 - 4 is -2 again.
    const PixelRect rects[] = {{10, 20, 30, 40}, {-5, -7, 3, 2}, {0, 0, 1, 1}, {4, 4, 0, 5}, {4, 4, -2, 5}};
    for (const PixelRect& r : rects) {
        const RECT w = win::toRect(r);
        EXPECT_EQ(win::toPixelRect(w), r);
        EXPECT_EQ(IsRectEmpty(&w) != 0, r.empty());
        // Scans two pixels beyond each side, so both the included left and top edges and the
        // excluded right and bottom ones are tried. The absolute sizes keep the scan from
        // vanishing for a negative width: with left 4 and width -2 it runs from x = 2 to 8 and
        // must find no point inside.
        for (int y = r.top - 2; y <= r.top + std::abs(r.height) + 2; ++y)
            for (int x = r.left - 2; x <= r.left + std::abs(r.width) + 2; ++x)
                EXPECT_EQ(PtInRect(&w, POINT{x, y}) != 0, r.contains(x, y))
                    << r.left << "," << r.top << " at " << x << "," << y;
    }
}

TEST(WindowsLocale, SystemDecimalSeparator) {
    wchar_t buf[8] = {};
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8), 0);
    // The expected separator comes from the environment, so the same test can run under a locale
    // with a decimal comma; without the variable a point is expected.
    const char* expected = std::getenv("VORLIX_EXPECT_DECIMAL");
    EXPECT_EQ(systemDecimalSeparator(), expected ? expected : ".");
}

}  // namespace
}  // namespace vorlix
