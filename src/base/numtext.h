// Numbers as text, the way the result table holds them: read and written with the decimal
// separator of the user's regional settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// The decimal separator used for reading and writing table numbers. On Windows the
// program sets it at start-up from the user locale (LOCALE_SDECIMAL); natively it is "."
// unless a caller sets it. Returns the UTF-8 text of the separator.
const std::string& decimalSeparator();
void setDecimalSeparator(std::string separator);
// Windows: reads the user locale's separator. Natively: ".".
std::string systemDecimalSeparator();

// Reads a decimal number: blanks before and after, an optional sign, digits with at most
// one decimal separator (at least one digit), an optional exponent (e/E, optional sign,
// digits). Anything else gives nullopt.
std::optional<double> parseNumber(std::string_view text);
// The same grammar with "." as the separator, whatever the regional settings say: numbers
// that other programs hand over (automation values, the batch tool's options).
std::optional<double> parseDotNumber(std::string_view text);
// The one reader behind both, with the separator given.
std::optional<double> parseNumberWith(std::string_view text, std::string_view separator);
inline double readNumber(std::string_view text, double fallback = 0.0) {
    auto v = parseNumber(text);
    return v ? *v : fallback;
}

// Reads a signed 32-bit decimal integer: blanks before and after, an optional sign,
// digits only; out of range or anything else gives nullopt.
std::optional<int32_t> parseInt32(std::string_view text);

// Fixed-point text with `decimals` digits after the separator: the value is first taken
// to 18 significant digits, then a first dropped digit of 5 or more rounds away from zero;
// a value that shows as zero has no minus sign. No thousands separator.
// Non-finite values give "NAN", "INF" or "-INF".
std::string formatFixed(double value, int decimals);

// Prefixes s with blanks until it is `width` UTF-16 code units long.
std::string padLeft(std::string_view s, int width);

}  // namespace vorlix
