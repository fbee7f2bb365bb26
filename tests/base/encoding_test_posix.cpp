/*
 * Checks the ANSI code page where the program can set it itself, and how the converter treats
 * bytes and code pages it cannot handle. The code page is process-wide state, so a test that
 * changes it does so through a guard that puts the old one back.
 */
#include <gtest/gtest.h>

#include "base/encoding.h"

namespace vorlix {
namespace {

class AnsiCodePageGuard {
public:
    // The old code page is read in the initialiser, before the body sets the new one.
    explicit AnsiCodePageGuard(unsigned codePage) : saved_(ansiCodePage()) { setAnsiCodePage(codePage); }
    ~AnsiCodePageGuard() { setAnsiCodePage(saved_); }

private:
    unsigned saved_;
};

TEST(AnsiCodePageNative, DefaultsTo932AndFollowsTheCaller) {
    EXPECT_EQ(ansiCodePage(), 932u);
    EXPECT_EQ(utf8ToAnsi("\xE6\x97\xA5"), "\x93\xFA");
    // Comes after the checks of the default, which need the code page still at 932. From here é is
    // the byte E9, and the kanji, absent from 1252, becomes "?".
    AnsiCodePageGuard guard(1252);
    EXPECT_EQ(utf8ToAnsi("\xC3\xA9\xE6\x97\xA5"), "\xE9?");
    EXPECT_EQ(ansiToUtf8("\xE9"), "\xC3\xA9");
}

TEST(AnsiCodePageNative, InvalidBytesBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(codePageToUtf8("a\x81", 932), "a" + r);  // a lead byte cut off
    EXPECT_EQ(codePageToUtf8("\xA0"
                             "b\x93\xFA",
                             932),
              r + "b\xE6\x97\xA5");  // 0xA0 is no character
}

// With a code page that has no table, ASCII passes through and other input gets the substitute:
// "?" when encoding, U+FFFD when decoding.
TEST(AnsiCodePageNative, UnknownCodePageKeepsAscii) {
    EXPECT_EQ(utf8ToCodePage("ab\xE6\x97\xA5", 12345), "ab?");
    EXPECT_EQ(codePageToUtf8("ab\xE6", 12345), "ab\xEF\xBF\xBD");
}

// Feeds in 30000 bytes and expects 15000 back, with a substitution at every second character, so
// output that is built in pieces must join up without loss.
TEST(AnsiCodePageNative, LongTextWithUnmappableCharacters) {
    std::string text, expected;
    for (int i = 0; i < 5000; ++i) {
        text += "\xE6\x97\xA5\xE2\x82\xAC";  // 日€
        expected += "\x93\xFA?";
    }
    EXPECT_EQ(utf8ToCodePage(text, 932), expected);
}

}  // namespace
}  // namespace vorlix
