// Colours as the settings file and the frame colour hold them: a 32-bit value 0x00BBGGRR
// for plain RGB, 0xFF000000 + index for a system colour, and two special values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

using ColorValue = int32_t;  // the stored colour value (system colours are negative)

constexpr ColorValue kClLime = 0x0000FF00;
constexpr ColorValue kClNone = 0x1FFFFFFF;
constexpr ColorValue kClDefault = 0x20000000;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Reads a colour text: a colour name (case-insensitive) or "$" plus hex digits; decimal
// and "0x" numbers are accepted as well. nullopt when the text is neither.
std::optional<ColorValue> colorFromText(std::string_view text);
// The name where the value has one, else "$" and eight hex digits ("$00FF8040").
std::string colorToText(ColorValue value);

// The RGB a colour value stands for now. System colours: GetSysColor on Windows, a fixed
// table of the Windows 10 default scheme natively. clNone gives white, clDefault black.
Rgb resolveColor(ColorValue value);
// The current RGB of system colour `index` (see resolveColor).
Rgb systemColor(int index);

inline constexpr ColorValue rgbToColor(Rgb c) {
    return ColorValue(uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16));
}

}  // namespace vorlix
