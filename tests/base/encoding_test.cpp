/*
 * Checks conversion between UTF-8 and code pages, and the reading and writing of whole texts with
 * or without a byte order mark. Expected bytes are written as hex escapes, so the tests do not
 * depend on how the source is encoded. decodeText lets a mark choose the encoding and falls back
 * to the caller's choice, and encodeText writes the mark that decodeText later finds. One test
 * depends on the process-wide ANSI code page and is skipped when that is not 932.
 */
#include <gtest/gtest.h>

#include "base/encoding.h"

namespace vorlix {
namespace {

const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
const std::string kJapaneseSjis = "\x93\xFA\x96\x7B\x8C\xEA";
// U+FFFD in UTF-8, the character expected wherever input bytes cannot be decoded.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(CodePage, Japanese932BothWays) {
    const struct {
        std::string utf8, sjis;
    } cases[] = {
        {"abc", "abc"},
        {kJapanese, kJapaneseSjis},
        {"\xEF\xBD\xB1", "\xB1"},                                    // half-width katakana ｱ
        {"\xEF\xBD\x9E", "\x81\x60"},                                // full-width tilde ～
        {"\xE2\x91\xA0", "\x87\x40"},                                // circled digit one ①
        {"\xE9\xAB\x99", "\xFB\xFC"},                                // 髙
        {"CAD\t\xE6\x96\x87\xE5\xAD\x97", "CAD\t\x95\xB6\x8E\x9A"},  // CAD<TAB>文字
    };
    // Each pair is checked in both directions, so a character that encodes correctly but decodes
    // to a lookalike still fails.
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToCodePage(c.utf8, 932), c.sjis) << c.utf8;
        EXPECT_EQ(codePageToUtf8(c.sjis, 932), c.utf8) << c.utf8;
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    const struct {
        // Some literals below are split in two because a hex escape takes in as many hex digits as
        // follow: "\xAC" directly followed by b would be read as one escape, \xACb.
        std::string utf8;
        unsigned codePage;
        std::string bytes;
    } cases[] = {
        {"a\xE2\x82\xAC"
         "b",
         932, "a?b"},                                                // € is not in 932
        {"caf\xC3\xA9 " + kJapanese, 932, "caf? " + kJapaneseSjis},  // no best fit é -> e
        {"\xC2\xA5"
         "100",
         932, "?100"},               // ¥ has no code in 932, not "\"
        {"\xE3\x80\x9C", 932, "?"},  // wave dash 〜 is not ～
        {"caf\xC3\xA9", 1252, "caf\xE9"},
        {kJapanese, 1252, "???"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToCodePage(c.utf8, c.codePage), c.bytes) << c.utf8;
}

TEST(CodePage, Utf8CodePageIsUtf8) {
    EXPECT_EQ(utf8ToCodePage(kJapanese, 65001), kJapanese);
    EXPECT_EQ(codePageToUtf8(kJapanese, 65001), kJapanese);
    // Even though source and target are both UTF-8, the text is still validated, so a stray 0xFF
    // turns into U+FFFD.
    EXPECT_EQ(codePageToUtf8("a\xFF", 65001), "a" + kReplacement);
}

// The mark is removed from the text and overrides noMark. Strings with a zero byte are built with
// an explicit length, as a plain literal would end at the zero. The bytes 3D D8 00 DE are the
// little-endian surrogate pair D83D DE00, which must join into one four-byte UTF-8 character. In
// the odd-length case the unit 61 00 gives "a" and the lone last byte gives U+FFFD.
TEST(DecodeText, ByteOrderMarksDecide) {
    const struct {
        std::string bytes;
        // What the caller assumes when the bytes carry no mark; found then equals it, even for
        // empty input.
        TextEncoding noMark;
        std::string utf8;
        TextEncoding found;
    } cases[] = {
        {"\xEF\xBB\xBF" + kJapanese, TextEncoding::Ansi, kJapanese, TextEncoding::Utf8Bom},
        {std::string("\xFF\xFE\xE5\x65\x2C\x67", 6), TextEncoding::Ansi, "\xE6\x97\xA5\xE6\x9C\xAC",
         TextEncoding::Utf16LE},
        {std::string("\xFE\xFF\x65\xE5\x67\x2C", 6), TextEncoding::Utf8, "\xE6\x97\xA5\xE6\x9C\xAC",
         TextEncoding::Utf16BE},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::Ansi, "\xF0\x9F\x98\x80", TextEncoding::Utf16LE},
        {std::string("\xFF\xFE"
                     "a\0b",
                     5),
         TextEncoding::Ansi, "a" + kReplacement, TextEncoding::Utf16LE},  // odd length
        {"\xEF\xBB\xBF", TextEncoding::Ansi, "", TextEncoding::Utf8Bom},
        {kJapanese, TextEncoding::Utf8, kJapanese, TextEncoding::Utf8},
        {"ok\xFF\xFE", TextEncoding::Utf8, "ok" + kReplacement + kReplacement, TextEncoding::Utf8},
        {"", TextEncoding::Utf8, "", TextEncoding::Utf8},
        {"", TextEncoding::Ansi, "", TextEncoding::Ansi},
    };
    for (const auto& c : cases) {
        const DecodedText d = decodeText(c.bytes, c.noMark);
        // PrintToString escapes unprintable bytes, so a failing case can be recognised in the log.
        EXPECT_EQ(d.utf8, c.utf8) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.encoding, c.found) << testing::PrintToString(c.bytes);
    }
}

TEST(DecodeText, NoMarkAnsiUsesTheAnsiCodePage) {
    // The expected bytes below are Shift-JIS, so they hold only where the ANSI code page is 932.
    if (ansiCodePage() != 932) GTEST_SKIP() << "ANSI code page is " << ansiCodePage();
    const DecodedText d = decodeText("CAD\t" + kJapaneseSjis, TextEncoding::Ansi);
    EXPECT_EQ(d.utf8, "CAD\t" + kJapanese);
    EXPECT_EQ(d.encoding, TextEncoding::Ansi);
    EXPECT_EQ(encodeText(kJapanese, TextEncoding::Ansi), kJapaneseSjis);
}

TEST(EncodeText, WritesTheMarkAndRoundTrips) {
    // Mixes ASCII, kanji, a character outside the 16-bit range and a line end, so surrogate pairs
    // and CR LF also have to survive the round trip.
    const std::string text = "A\t" + kJapanese + "\xF0\x9F\x98\x80\r\n";
    const struct {
        TextEncoding encoding;
        std::string start;
    } cases[] = {
        {TextEncoding::Utf8, "A\t\xE6"},
        {TextEncoding::Utf8Bom,
         "\xEF\xBB\xBF"
         "A"},
        {TextEncoding::Utf16LE, std::string("\xFF\xFE"
                                            "A\0",
                                            4)},
        {TextEncoding::Utf16BE, std::string("\xFE\xFF\0A", 4)},
    };
    for (const auto& c : cases) {
        const std::string bytes = encodeText(text, c.encoding);
        EXPECT_TRUE(bytes.starts_with(c.start)) << int(c.encoding);
        // Utf8 is passed as the fallback, so the other three encodings can be recognised only by
        // the mark that encodeText wrote.
        const DecodedText back = decodeText(bytes, TextEncoding::Utf8);
        EXPECT_EQ(back.utf8, text) << int(c.encoding);
        EXPECT_EQ(back.encoding, c.encoding);
    }
    EXPECT_EQ(encodeText("x", TextEncoding::Utf16BE), std::string("\xFE\xFF\0x", 4));
    // Invalid UTF-8 is replaced on writing too, so the output is valid even when the input is not.
    EXPECT_EQ(encodeText("a\xFF", TextEncoding::Utf8), "a" + kReplacement);
}

}  // namespace
}  // namespace vorlix
