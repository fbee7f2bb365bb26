// The version resource of each shipped program, as Explorer's properties read it: through
// GetFileVersionInfoW and VerQueryValueW, against the VERSION file of the source tree.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

struct Version {
    std::string text;  // "0.97e"
    std::string date;  // "2025.11.15"
    // The letter counts from 1 ('a' is 1, 'e' is 5), which leaves 0 for a version that ends in a
    // digit.
    unsigned major = 0, minor = 0, letter = 0;
};

// Takes the first two words of the file. For "0.97e" the dot splits off major 0, stoul reads 97
// from "97e" and stops at the letter, and the last character gives letter 5. With an empty file
// stoul throws, before back() could touch an empty string.
Version versionFile() {
    std::istringstream in(readFileBytes(fs::path(testing::windowsPath(VORLIX_VERSION_FILE))));
    Version v;
    in >> v.text >> v.date;
    const size_t dot = v.text.find('.');
    v.major = unsigned(std::stoul(v.text.substr(0, dot)));
    v.minor = unsigned(std::stoul(v.text.substr(dot + 1)));
    const char last = v.text.back();
    v.letter = last >= 'a' && last <= 'z' ? unsigned(last - 'a' + 1) : 0;
    return v;
}

std::string stringValue(const std::vector<char>& block, const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), key.c_str(), &value, &length) || !value) return "<none>";
    // The length counts the closing null, which must not end up in the text; the check for 0 keeps
    // the subtraction from wrapping around.
    return testing::utf8(std::wstring(static_cast<const wchar_t*>(value), length ? length - 1 : 0));
}

TEST(VersionResourceTest, EveryShippedProgramShowsTheVersion) {
    const Version want = versionFile();
    ASSERT_FALSE(want.date.empty());
    const std::pair<const wchar_t*, const char*> programs[] = {
        {L"VORLIX.exe", "VORLIX"},
        {L"vorlix-cli.exe", "VORLIX batch tool"},
        {L"vorlix-tesseract.exe", "VORLIX OCR engine (Tesseract)"},
    };
    for (const auto& [name, description] : programs) {
        SCOPED_TRACE(testing::utf8(name));
        const std::wstring file = (programFolder() / name).wstring();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        ASSERT_GT(size, 0u) << GetLastError();
        // VerQueryValueW hands out pointers into this buffer, so it has to outlive fixed and
        // translation.
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // MAKELONG takes the low word first: 0.97e gives 0x00000061 here and 0x00050000 in the
        // next field, where the letter is the high word.
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(want.minor, want.major));
        EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, want.letter));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

        struct Translation {
            WORD language, codePage;
        }* translation = nullptr;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                   &length));
        // The entry may hold several pairs; one must be there before the first is read.
        ASSERT_GE(length, sizeof(Translation));
        EXPECT_EQ(translation->language, 0x411);
        EXPECT_EQ(translation->codePage, 1200);

        EXPECT_EQ(stringValue(block, L"FileVersion"), want.text);
        EXPECT_EQ(stringValue(block, L"ProductVersion"), want.text + " " + want.date);
        EXPECT_EQ(stringValue(block, L"ProductName"), "VORLIX");
        EXPECT_EQ(stringValue(block, L"FileDescription"), description);
        EXPECT_EQ(stringValue(block, L"OriginalFilename"), testing::utf8(name));
    }
}

}  // namespace
}  // namespace vorlix
