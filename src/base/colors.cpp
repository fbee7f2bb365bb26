/*
 * Converts colour values to and from their settings text and resolves them to RGB for drawing. A
 * value holds blue, green and red from the third byte down to the lowest, or a system colour index
 * when its top byte is FF. One name table serves both directions, so what colorToText writes,
 * colorFromText reads back as the same value.
 */
#include "base/colors.h"

#include <array>
#include <cstdio>

#include "base/text.h"

namespace vorlix {

namespace {

struct NamedColor {
    const char* name;
    uint32_t value;
};

// Top byte that marks a system colour; the low byte is then the index, so clWindow is 0xFF000005.
constexpr uint32_t kSystem = 0xFF000000;

// Searched from the top in both directions, so if two names shared a value, colorToText would
// write the earlier one. Red is the lowest byte: clRed is 0x0000FF and clBlue 0xFF0000.
constexpr std::array kNamedColors = {
    NamedColor{"clBlack", 0x000000},
    NamedColor{"clMaroon", 0x000080},
    NamedColor{"clGreen", 0x008000},
    NamedColor{"clOlive", 0x008080},
    NamedColor{"clNavy", 0x800000},
    NamedColor{"clPurple", 0x800080},
    NamedColor{"clTeal", 0x808000},
    NamedColor{"clGray", 0x808080},
    NamedColor{"clSilver", 0xC0C0C0},
    NamedColor{"clRed", 0x0000FF},
    NamedColor{"clLime", 0x00FF00},
    NamedColor{"clYellow", 0x00FFFF},
    NamedColor{"clBlue", 0xFF0000},
    NamedColor{"clFuchsia", 0xFF00FF},
    NamedColor{"clAqua", 0xFFFF00},
    NamedColor{"clWhite", 0xFFFFFF},
    NamedColor{"clMoneyGreen", 0xC0DCC0},
    NamedColor{"clSkyBlue", 0xF0CAA6},
    NamedColor{"clCream", 0xF0FBFF},
    NamedColor{"clMedGray", 0xA4A0A0},
    NamedColor{"clScrollBar", kSystem | 0},
    NamedColor{"clBackground", kSystem | 1},
    NamedColor{"clActiveCaption", kSystem | 2},
    NamedColor{"clInactiveCaption", kSystem | 3},
    NamedColor{"clMenu", kSystem | 4},
    NamedColor{"clWindow", kSystem | 5},
    NamedColor{"clWindowFrame", kSystem | 6},
    NamedColor{"clMenuText", kSystem | 7},
    NamedColor{"clWindowText", kSystem | 8},
    NamedColor{"clCaptionText", kSystem | 9},
    NamedColor{"clActiveBorder", kSystem | 10},
    NamedColor{"clInactiveBorder", kSystem | 11},
    NamedColor{"clAppWorkSpace", kSystem | 12},
    NamedColor{"clHighlight", kSystem | 13},
    NamedColor{"clHighlightText", kSystem | 14},
    NamedColor{"clBtnFace", kSystem | 15},
    NamedColor{"clBtnShadow", kSystem | 16},
    NamedColor{"clGrayText", kSystem | 17},
    NamedColor{"clBtnText", kSystem | 18},
    NamedColor{"clInactiveCaptionText", kSystem | 19},
    NamedColor{"clBtnHighlight", kSystem | 20},
    NamedColor{"cl3DDkShadow", kSystem | 21},
    NamedColor{"cl3DLight", kSystem | 22},
    NamedColor{"clInfoText", kSystem | 23},
    NamedColor{"clInfoBk", kSystem | 24},
    NamedColor{"clHotLight", kSystem | 26},
    NamedColor{"clGradientActiveCaption", kSystem | 27},
    NamedColor{"clGradientInactiveCaption", kSystem | 28},
    NamedColor{"clMenuHighlight", kSystem | 29},
    NamedColor{"clMenuBar", kSystem | 30},
    NamedColor{"clNone", uint32_t(kClNone)},
    NamedColor{"clDefault", uint32_t(kClDefault)},
};

// Accepts digits only, without a prefix, in either case. An empty string is no number, so a lone
// "$" is refused.
std::optional<uint32_t> parseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        if (value > 0x0FFFFFFFu) return std::nullopt;  // beyond 32 bits; leading zeros are fine
        value = (value << 4) | uint32_t(d);
    }
    return value;
}

}  // namespace

// Tries a name, then "$" or "0x" hexadecimal, then decimal. Once a prefix is seen the text is
// hexadecimal or nothing; it never falls through to decimal.
std::optional<ColorValue> colorFromText(std::string_view text) {
    text = trimBlanks(text);
    for (const auto& named : kNamedColors)
        if (equalsIgnoreAsciiCase(text, named.name)) return ColorValue(named.value);
    if (text.starts_with('$')) {
        if (auto v = parseHex(text.substr(1))) return ColorValue(*v);
        return std::nullopt;
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        if (auto v = parseHex(text.substr(2))) return ColorValue(*v);
        return std::nullopt;
    }
    // Decimal, as written by programs that store the value as a plain integer.
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Blank text or a lone sign ends here.
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value stays far from the limits of int64_t however long the
        // text is.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (negative) value = -value;
    // Decimal input may be signed or unsigned 32-bit, from -2147483648 to 4294967295. Negative
    // numbers wrap to the same bits: -16777211 becomes 0xFF000005, clWindow.
    if (value < INT32_MIN) return std::nullopt;
    return ColorValue(uint32_t(value));
}

std::string colorToText(ColorValue value) {
    for (const auto& named : kNamedColors)
        if (named.value == uint32_t(value)) return named.name;
    char buf[16];
    // Always eight digits, such as $00123456; with the "$" and the terminator that is 10 of the 16
    // bytes.
    std::snprintf(buf, sizeof buf, "$%08X", unsigned(uint32_t(value)));
    return buf;
}

Rgb resolveColor(ColorValue value) {
    const auto v = uint32_t(value);
    // These two name no RGB value, so they get fixed colours, white and black, before the bytes
    // are looked at.
    if (value == kClNone) return {255, 255, 255};
    if (value == kClDefault) return {0, 0, 0};
    if ((v & 0xFF000000) == kSystem) return systemColor(int(v & 0xFF));
    // The lowest byte is red: clSkyBlue, 0xF0CAA6, becomes {166, 202, 240}. A top byte other than
    // FF is dropped.
    return {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF), uint8_t((v >> 16) & 0xFF)};
}

}  // namespace vorlix
