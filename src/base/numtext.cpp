/*
 * Converts between text and numbers: parsing rewrites the input into a plain dot-decimal form for
 * from_chars, and formatting rounds a string of decimal digits by hand. parseNumber and
 * parseDotNumber differ only in the separator they hand to parseNumberWith. The configurable
 * separator is one process-wide string without a lock, shared by parseNumber and formatFixed, so
 * it must be set before other threads use them.
 */
#include "base/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/text.h"

namespace vorlix {

namespace {

// Built on first use, so it is ready even for static initialisers in other source files.
std::string& separatorStorage() {
    static std::string separator = ".";
    return separator;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::string& decimalSeparator() { return separatorStorage(); }

void setDecimalSeparator(std::string separator) {
    // An empty separator would match at the first non-digit without advancing i, so it falls back
    // to the dot.
    separatorStorage() = separator.empty() ? std::string(".") : std::move(separator);
}

std::optional<double> parseNumber(std::string_view text) { return parseNumberWith(text, decimalSeparator()); }

std::optional<double> parseDotNumber(std::string_view text) { return parseNumberWith(text, "."); }

std::optional<double> parseNumberWith(std::string_view text, std::string_view separator) {
    text = trimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The value is 0.<significant> x 10^point: leading and trailing zeros never reach
    // from_chars, so a text of any length reads the same as its short form.
    std::string significant;
    // "12.5" gives significant "125" and point 2; "0.00123" gives "123" and point -2.
    long point = 0;
    int digits = 0;
    bool seenSeparator = false;
    while (i < text.size()) {
        if (isDigit(text[i])) {
            ++digits;
            if (significant.empty() && text[i] == '0') {
                if (seenSeparator) --point;  // 0.00123: each zero after the separator moves it
            } else {
                significant += text[i];
                if (!seenSeparator) ++point;
            }
            ++i;
        } else if (!seenSeparator && text.substr(i, separator.size()) == separator) {
            seenSeparator = true;
            i += separator.size();
        } else {
            break;
        }
    }
    // Zeros count as digits even though they may not be stored, so "0" passes while "." or a lone
    // sign fails.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const size_t expStart = i;
        long exponent = 0;
        // The cap keeps long from overflowing on endless exponent digits, and still lies far
        // outside the range of double.
        for (; i < text.size() && isDigit(text[i]); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
        if (i == expStart) return std::nullopt;
        point += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) return std::nullopt;

    while (!significant.empty() && significant.back() == '0') significant.pop_back();
    const double zero = negative ? -0.0 : 0.0;
    // Too small to hold is zero; too large is not a number the table can use.
    if (significant.empty() || point < -400) return zero;
    if (point > 400) return std::nullopt;
    // 800 digits decide the nearest double of any decimal; a dropped tail only needs to be
    // known as not zero, which one more digit keeps.
    if (significant.size() > 800) significant.resize(801), significant.back() = '1';
    const std::string plain = std::string(negative ? "-" : "") + "0." + significant + "e" + std::to_string(point);
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The error code does not tell overflow from underflow, but the sign of point does: a huge
    // value is refused, a tiny one becomes signed zero.
    if (ec == std::errc::result_out_of_range) return point > 0 ? std::nullopt : std::optional<double>(zero);
    if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

std::optional<int32_t> parseInt32(std::string_view text) {
    text = trimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // One past the maximum is let through so that -2147483648 can be read; the check after the
        // sign refuses +2147483648. Testing at each digit also keeps the 64-bit sum from
        // overflowing.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(value);
}

std::string formatFixed(double value, int decimals) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (decimals < 0) decimals = 0;

    // 18 significant digits: d.ddddddddddddddddde±x
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string_view sci(buf, size_t(result.ptr - buf));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (isDigit(c)) digits += c;
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    // Digits of |value| * 10^decimals, rounded half away from zero at the first dropped digit.
    const long keep = long(exponent) + 1 + decimals;
    std::string scaled;
    bool roundUp = false;
    // keep counts the digits that stay. At 0 none stay, yet the first digit can still round up:
    // 0.05 with one decimal leaves an empty string, which the carry below turns into "1", shown as
    // 0.1. A negative keep leaves nothing and rounds to zero.
    if (keep >= long(digits.size())) {
        scaled = digits + std::string(size_t(keep) - digits.size(), '0');
    } else if (keep >= 0) {
        scaled = digits.substr(0, size_t(keep));
        roundUp = digits[size_t(keep)] >= '5';
    }
    if (roundUp) {
        size_t k = scaled.size();
        while (k > 0 && scaled[k - 1] == '9') scaled[--k] = '0';
        // The carry ran through every digit, so the number grows by one: 9.99 with one decimal
        // goes from "99" to "00" to "100", shown as 10.0.
        if (k == 0)
            scaled.insert(scaled.begin(), '1');
        else
            ++scaled[k - 1];
    }
    const size_t firstNonZero = scaled.find_first_not_of('0');
    const bool zero = firstNonZero == std::string::npos;
    scaled = zero ? std::string() : scaled.substr(firstNonZero);
    // Guarantees a digit before the separator: 0.05 with two decimals has "5", padded to "005" and
    // split as 0.05.
    if (scaled.size() < size_t(decimals) + 1) scaled.insert(0, size_t(decimals) + 1 - scaled.size(), '0');

    std::string out;
    // The sign waits for the rounded digits, so -0.04 with one decimal gives 0.0.
    if (value < 0 && !zero) out += '-';
    out.append(scaled, 0, scaled.size() - size_t(decimals));
    if (decimals > 0) {
        out += decimalSeparator();
        out.append(scaled, scaled.size() - size_t(decimals), std::string::npos);
    }
    return out;
}

// Text already wide enough is returned whole, never cut.
std::string padLeft(std::string_view s, int width) {
    const size_t length = utf16Length(s);
    std::string out;
    if (width > 0 && length < size_t(width)) out.assign(size_t(width) - length, ' ');
    out += s;
    return out;
}

}  // namespace vorlix
