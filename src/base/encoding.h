// Text file encodings: byte-order-mark detection, UTF-16, and the ANSI code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

enum class TextEncoding {
    Ansi,     // the ANSI code page, no mark
    Utf8,     // UTF-8 without mark
    Utf8Bom,  // UTF-8 with EF BB BF
    Utf16LE,  // FF FE
    Utf16BE,  // FE FF
};

// The ANSI code page: on Windows GetACP(); natively the value last set (default 932).
unsigned ansiCodePage();
void setAnsiCodePage(unsigned codePage);  // native builds only honour it; Windows ignores it

// Converts between UTF-8 and a code page. Characters the code page cannot hold become "?"
// (no best-fit substitution). Code page 65001 is UTF-8 itself.
std::string utf8ToCodePage(std::string_view utf8, unsigned codePage);
std::string codePageToUtf8(std::string_view bytes, unsigned codePage);
inline std::string utf8ToAnsi(std::string_view utf8) { return utf8ToCodePage(utf8, ansiCodePage()); }
inline std::string ansiToUtf8(std::string_view bytes) { return codePageToUtf8(bytes, ansiCodePage()); }

struct DecodedText {
    std::string utf8;       // the text without its mark
    TextEncoding encoding;  // what was found
};

// Decodes file bytes: a byte-order mark decides (UTF-8, UTF-16 LE, UTF-16 BE) and is not
// part of the text; without a mark the bytes are taken as `noMark` (Ansi or Utf8).
DecodedText decodeText(std::string_view bytes, TextEncoding noMark);
// Encodes text for a file in the given encoding, with its mark where it has one.
std::string encodeText(std::string_view utf8, TextEncoding encoding);

}  // namespace vorlix
