/*
 * Turns file bytes into UTF-8 text and back. decodeText looks for a mark before it falls back on
 * the caller's choice, and the encoding it reports can be passed to encodeText when the text is
 * written again. UTF-16 is split and joined byte by byte, so the result does not depend on the
 * machine's byte order.
 */
#include "base/encoding.h"

#include "base/text.h"

namespace vorlix {

namespace {

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Stops before an unpaired byte: 5 bytes give two units, and the fifth becomes U+FFFD below.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
        // The bytes 30 42 give U+3042 in big-endian order and U+4230 in little-endian order.
        units += bigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0);
    }
    std::string text = fromUtf16(units);
    if (bytes.size() % 2 != 0) text += "\xEF\xBF\xBD";  // a cut-off last unit
    return text;
}

std::string encodeUtf16(std::string_view utf8, bool bigEndian) {
    const std::u16string units = toUtf16(utf8);
    std::string out;
    out.reserve(2 + units.size() * 2);
    out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : units) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

}  // namespace

DecodedText decodeText(std::string_view bytes, TextEncoding noMark) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return {sanitizeUtf8(bytes.substr(3)), TextEncoding::Utf8Bom};
    if (bytes.starts_with("\xFF\xFE")) return {decodeUtf16(bytes.substr(2), false), TextEncoding::Utf16LE};
    if (bytes.starts_with("\xFE\xFF")) return {decodeUtf16(bytes.substr(2), true), TextEncoding::Utf16BE};
    switch (noMark) {
        case TextEncoding::Ansi:
            return {ansiToUtf8(bytes), TextEncoding::Ansi};
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            return {decodeUtf16(bytes, noMark == TextEncoding::Utf16BE), noMark};
        case TextEncoding::Utf8:
        // With no mark found, even Utf8Bom is reported as Utf8, so encoding with the reported
        // value adds none.
        case TextEncoding::Utf8Bom:
            break;
    }
    return {sanitizeUtf8(bytes), TextEncoding::Utf8};
}

std::string encodeText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Ansi:
            return utf8ToAnsi(utf8);
        case TextEncoding::Utf8:
            return sanitizeUtf8(utf8);
        case TextEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + sanitizeUtf8(utf8);
        case TextEncoding::Utf16LE:
            return encodeUtf16(utf8, false);
        case TextEncoding::Utf16BE:
            return encodeUtf16(utf8, true);
    }
    // Reached only by a value outside the enumerators.
    return sanitizeUtf8(utf8);
}

}  // namespace vorlix
