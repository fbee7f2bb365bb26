/*
 * Decodes, encodes, compares and cuts text held as UTF-8 bytes. The conversions from UTF-8, the
 * unit count and the ordinal comparison all step through their input with nextCodePoint, so they
 * agree on how malformed bytes are divided and replaced. The encoders appendUtf8 and appendUtf16
 * build the output one code point at a time. Trimming, case mapping and line splitting work on
 * single bytes instead, which is sound because every byte of a multi-byte UTF-8 character is 0x80
 * or higher. No state is kept between calls.
 */
#include "base/text.h"

#include <algorithm>

namespace vorlix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i] and advances i. An invalid sequence yields U+FFFD and
// consumes its maximal valid prefix (at least one byte), as the Unicode standard recommends.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF can't start a character, so each becomes
        // its own U+FFFD.
        ++i;
        return kReplacement;
    }
    size_t k = i + 1;
    for (int n = 1; n < length; ++n, ++k) {
        if (k >= s.size()) {
            i = k;
            return kReplacement;
        }
        const unsigned char b = byte(k);
        // Only the second byte has a lead-dependent range; later ones take any of 80 to BF.
        const unsigned char low = n == 1 ? lo : 0x80, high = n == 1 ? hi : 0xBF;
        if (b < low || b > high) {
            // Stops on the offending byte without consuming it, since it may start a valid
            // character.
            i = k;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i = k;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        // U+1F600 leaves 0xF600 here: the upper ten bits give D83D, the lower ten DE00.
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    }
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as blanks.
bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no UTF-8 byte yields more than one UTF-16 unit.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) appendUtf16(out, nextCodePoint(utf8, i));
    return out;
}

std::u32string toUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out += nextCodePoint(utf8, i);
    return out;
}

std::string fromUtf32(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

std::string fromUtf16(std::u16string_view utf16) {
    std::string out;
    // A starting size only; a unit can need three bytes, so the string may still grow.
    out.reserve(utf16.size() * 3 / 2);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end falls through to the replacement branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string sanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t start = i;
        const char32_t cp = nextCodePoint(bytes, i);
        // Three bytes consumed don't prove a real U+FFFD: a cut-off F0 9F 98 also takes three, so
        // the bytes themselves are compared before they are copied.
        if (cp == kReplacement && !(i - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD"))
            appendUtf8(out, kReplacement);
        else
            out.append(bytes.substr(start, i - start));
    }
    return out;
}

size_t utf16Length(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) n += nextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

// U+1F600 sorts before U+FF5E here, because its first unit D83D is below FF5E. Malformed sequences
// compare as U+FFFD.
int compareOrdinalUtf16(std::string_view a, std::string_view b) {
    // UTF-16 unit order differs from code point order only where a surrogate meets U+E000..U+FFFF.
    auto key = [](char32_t cp) -> char32_t {
        if (cp >= 0x10000) return 0xD800 + ((cp - 0x10000) >> 10);  // its high surrogate
        return cp;
    };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = nextCodePoint(a, i), cb = nextCodePoint(b, j);
        if (ca == cb) continue;
        const char32_t ka = key(ca), kb = key(cb);
        if (ka != kb) return ka < kb ? -1 : 1;
        return ca < cb ? -1 : 1;  // same high surrogate: the low surrogates keep code point order
    }
    // One text is a prefix of the other, and the longer one is greater.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// The result is a view into s and must not outlive its bytes.
std::string_view trimBlanks(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && isBlankByte(s[begin])) ++begin;
    while (end > begin && isBlankByte(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

bool isBlank(std::string_view s) { return trimBlanks(s).empty(); }

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    // The four-iterator form of equal also compares lengths, so a mere prefix doesn't match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return upper(x) == upper(y); });
}

// "a\r\n\r\nb" gives "a", "" and "b": blank lines inside the text are kept.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string joinLinesCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::wstring commandLineTail(std::wstring_view line) {
    // Windows separates the program's name by spaces and tabs only; an ideographic space
    // belongs to a Japanese path.
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    size_t i = 0;
    if (!line.empty() && line[0] == L'"') {
        // Without a closing quote the whole line counts as the program's name and the tail is
        // empty.
        i = line.find(L'"', 1);
        i = i == std::wstring_view::npos ? line.size() : i + 1;
    } else {
        while (i < line.size() && !blank(line[i])) ++i;
    }
    while (i < line.size() && blank(line[i])) ++i;
    size_t end = line.size();
    while (end > i && blank(line[end - 1])) --end;
    return std::wstring(line.substr(i, end - i));
}

}  // namespace vorlix
