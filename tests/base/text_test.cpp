/*
 * Pins down the text helpers by worked examples: conversion between UTF-8, UTF-16 and UTF-32,
 * ordering by UTF-16 units, trimming, ASCII-only case mapping, line splitting and joining, and
 * cutting the program's name off a command line. The tests share no state and can run in any
 * order. Conversions are compared with a literal result as well as round-tripped, since two errors
 * that cancel out would pass a round trip alone.
 */
#include <gtest/gtest.h>

#include "base/text.h"

namespace vorlix {
namespace {

TEST(Utf16, RoundTripsEveryPlane) {
    const std::string text = "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // A é 日 😀
    const std::u16string units = toUtf16(text);
    // The last two units are U+1F600: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give
    // D83D and lower ten 0x200 give DE00. That pair is why four characters count as five units.
    EXPECT_EQ(units, (std::u16string{u'A', u'\u00E9', u'\u65E5', 0xD83D, 0xDE00}));
    EXPECT_EQ(fromUtf16(units), text);
    EXPECT_EQ(utf16Length(text), 5u);
}

TEST(Utf16, InvalidInputBecomesReplacementCharacter) {
    struct Case {
        std::string in, sanitized;
    };
    const std::string r = "\xEF\xBF\xBD";
    // A cut-off but well-begun sequence gives one replacement for all its bytes (E6 97), while
    // bytes that can begin or continue nothing valid give one each. The first literal is split
    // because \xFFb would be read as a single hex escape.
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC0\xAF", r + r},                  // overlong "/"
        {"\xED\xA0\x80", r + r + r},          // an encoded surrogate
        {"\xE6\x97", r},                      // cut off
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"x" + r + "y", "x" + r + "y"},       // a real U+FFFD stays one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitizeUtf8(c.in), c.sanitized) << c.in;
        EXPECT_EQ(fromUtf16(toUtf16(c.in)), c.sanitized) << c.in;
    }
    // An unpaired high surrogate must not swallow the unit after it: the 'b' survives.
    EXPECT_EQ(fromUtf16(std::u16string{u'a', 0xD800, u'b'}), "a" + r + "b");
    EXPECT_EQ(fromUtf16(std::u16string{0xDC00}), r);
}

TEST(Utf32, CodePointsRoundTripAndInvalidBytesBecomeReplacements) {
    const std::string text = "A\xC3\xB8\xE5\x9B\xB3\xF0\x9F\x98\x80";  // A ø 図 😀
    EXPECT_EQ(toUtf32(text), (std::u32string{U'A', U'ø', U'図', U'\U0001F600'}));
    EXPECT_EQ(fromUtf32(toUtf32(text)), text);
    EXPECT_EQ(toUtf32("a\xFF"
                      "b\xE5\x9B"),
              (std::u32string{U'a', U'\uFFFD', U'b', U'\uFFFD'}));
}

TEST(CompareOrdinalUtf16, OrdersByCodeUnits) {
    EXPECT_EQ(compareOrdinalUtf16("abc", "abc"), 0);
    EXPECT_LT(compareOrdinalUtf16("ab", "abc"), 0);
    EXPECT_GT(compareOrdinalUtf16("b", "abc"), 0);
    // Case is not folded: 'B' is 0x42 and 'a' is 0x61.
    EXPECT_LT(compareOrdinalUtf16("B", "a"), 0);
    // U+1F600 is D83D DE00 in UTF-16, which sorts before U+FF21 although its code point is larger.
    EXPECT_LT(compareOrdinalUtf16("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"), 0);
    EXPECT_GT(compareOrdinalUtf16("\xEF\xBC\xA1", "\xF0\x9F\x98\x80"), 0);
    // Both begin with D83D, so the second unit decides: DE00 against DE01.
    EXPECT_LT(compareOrdinalUtf16("\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"), 0);
}

TEST(Blanks, TrimsSpacesAndControlCharacters) {
    EXPECT_EQ(trimBlanks(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(trimBlanks("\xE3\x80\x80x"), "\xE3\x80\x80x");  // an ideographic space is no blank
    EXPECT_TRUE(isBlank(" \t"));
    EXPECT_TRUE(isBlank(""));
    EXPECT_FALSE(isBlank(" . "));
}

TEST(AsciiCase, LeavesOtherCharactersAlone) {
    EXPECT_EQ(asciiUpper("abc\xC3\xA9z"), "ABC\xC3\xA9Z");
    EXPECT_TRUE(equalsIgnoreAsciiCase("TargetCAD", "targetcad"));
    // These are é and É, which differ only in case but lie outside ASCII.
    EXPECT_FALSE(equalsIgnoreAsciiCase("\xC3\xA9", "\xC3\x89"));
    EXPECT_FALSE(equalsIgnoreAsciiCase("abc", "ab"));
}

TEST(SplitLines, EveryLineBreakKind) {
    using Lines = std::vector<std::string>;
    // A break ends a line and does not open another, so "a\r\n" is one line and "\n" is one empty
    // line. CR LF counts as one break, but LF CR as two, which leaves an empty line between them.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\t\xE6\x97\xA5\r", {"a\t\xE6\x97\xA5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(JoinLines, EndsEveryLineWithCrLf) {
    EXPECT_EQ(joinLinesCrLf({}), "");
    EXPECT_EQ(joinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(splitLines(joinLinesCrLf({"x", "", "y"})), (std::vector<std::string>{"x", "", "y"}));
}

TEST(CommandLineTail, IsWhatFollowsTheProgramsName) {
    // A quoted name ends at its closing quote, even with no blank after it, and an unquoted one at
    // the first blank. A quote that is never closed takes the whole line, leaving an empty tail.
    const struct {
        const wchar_t* line;
        const wchar_t* tail;
    } cases[] = {
        {L"\"C:\\Program Files\\ocr.exe\" C:\\a b\\source.png", L"C:\\a b\\source.png"},
        {L"ocr.exe \t C:\\x.png \t ", L"C:\\x.png"},
        {L"\"C:\\o.exe\"C:\\x.png", L"C:\\x.png"},
        {L"\"C:\\o.exe\" \"C:\\x.png\"", L"\"C:\\x.png\""},      // quotes are the caller's to judge
        {L"ocr.exe \u56F3\u9762\u3000", L"\u56F3\u9762\u3000"},  // an ideographic space is no blank
        {L"ocr.exe", L""},
        {L"\"C:\\unterminated name", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(commandLineTail(c.line), c.tail) << testing::PrintToString(c.line);
}

}  // namespace
}  // namespace vorlix
