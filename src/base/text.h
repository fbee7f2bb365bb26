// Unicode text helpers. Portable code keeps text as UTF-8 in std::string; the Windows
// layer converts to UTF-16 at the API boundary. Where the program must count or compare
// UTF-16 code units (lengths shown in the grid, ordinal sorting) these helpers do it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// UTF-8 -> UTF-16. Invalid UTF-8 sequences become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view utf16);
// UTF-8 <-> code points, for code that judges characters one by one. Invalid UTF-8
// sequences become U+FFFD.
std::u32string toUtf32(std::string_view utf8);
std::string fromUtf32(std::u32string_view codePoints);
// Replaces invalid UTF-8 sequences with U+FFFD, so later code can trust the text.
std::string sanitizeUtf8(std::string_view bytes);

// Length in UTF-16 code units (what the user sees as the string's length on Windows).
size_t utf16Length(std::string_view utf8);
// Ordinal comparison by UTF-16 code units: negative, zero or positive.
int compareOrdinalUtf16(std::string_view a, std::string_view b);

// Blanks: space and the control characters up to U+0020.
std::string_view trimBlanks(std::string_view s);
bool isBlank(std::string_view s);  // empty after trimming blanks

// ASCII-only case mapping (a-z <-> A-Z); other characters are left as they are.
std::string asciiUpper(std::string_view s);
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Splits text into lines: CR LF, a lone CR and a lone LF each end a line; a final line
// break does not add an empty line. Empty text gives no lines.
std::vector<std::string> splitLines(std::string_view text);
// Every line followed by CR LF.
std::string joinLinesCrLf(const std::vector<std::string>& lines);

// What a Windows command line holds after the program's own name (quoted, or up to the
// first blank), without the spaces and tabs around it: the OCR programs are handed the
// image path unquoted, so a path with blanks arrives as the whole rest of the line.
std::wstring commandLineTail(std::wstring_view line);

}  // namespace vorlix
