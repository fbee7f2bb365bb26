// The settings file against the system's own profile functions, for a file the user saved
// as Unicode (UTF-16 LE with its mark): what the program writes back must still be read by
// them with every character, also those no ANSI code page holds.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/files.h"
#include "base/settings.h"
#include "base/text.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

std::wstring profileString(const fs::path& file, const wchar_t* section, const wchar_t* key) {
    wchar_t buf[512] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", buf, DWORD(std::size(buf)), file.c_str());
    return buf;
}

std::string utf8(const std::wstring& w) { return fromUtf16(std::u16string(w.begin(), w.end())); }

TEST(WindowsProfile, UnicodeFileStaysUnicodeWhenRewritten) {
    testing::TempDir dir;
    const fs::path path = dir / "VORLIX.ini";
    const std::wstring name = L"\uD55C\uAE00 CAD \U0001F600";  // 한글 CAD 😀
    const std::wstring other = L"\u00E9t\u00E9 \u0416";        // été Ж
    replaceFileAtomically(path,
                          encodeText(utf8(L"[TargetCAD]\r\nName=" + name + L"\r\n[Other]\r\nKey=" + other + L"\r\n"),
                                     TextEncoding::Utf16LE));
    // The system reads the file as Unicode to begin with.
    ASSERT_EQ(profileString(path, L"TargetCAD", L"Name"), name);

    // The program's read and write of all its settings at exit.
    IniFile ini = IniFile::load(path);
    AppSettings s = readAppSettings(ini, SettingsDefaults{});
    EXPECT_EQ(s.cadName, utf8(name));
    s.left = -1500;
    s.xyStep = "0.25";
    writeAppSettings(ini, s);
    ini.save(path);

    EXPECT_EQ(readFileBytes(path).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(profileString(path, L"TargetCAD", L"Name"), name);
    EXPECT_EQ(profileString(path, L"Other", L"Key"), other);
    EXPECT_EQ(profileString(path, L"Form", L"Left"), L"-1500");
    EXPECT_EQ(profileString(path, L"XY", L"Step"), L"0.25");
    EXPECT_EQ(profileString(path, L"Acad", L"Sleep"), L"200");

    // The system goes on writing it as Unicode, and the program reads what it wrote.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Other", L"Added", L"\uD55C", path.c_str()));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());  // flush the API's cache
    EXPECT_EQ(IniFile::load(path).readString("Other", "Added", ""), utf8(L"\uD55C"));
    EXPECT_EQ(IniFile::load(path).readString("TargetCAD", "Name", ""), utf8(name));
}

}  // namespace
}  // namespace vorlix
