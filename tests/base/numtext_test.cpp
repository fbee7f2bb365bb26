/*
 * Checks how numbers are read from and written to text with a configurable decimal separator.
 * parseNumber accepts a whole text or nothing, readNumber adds a fallback value, and parseInt32
 * takes decimal integers within range. formatFixed rounds and writes with the same separator that
 * parseNumber reads, and padLeft aligns the result. The separator is process-wide, so tests that
 * change it hold a guard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/numtext.h"

namespace vorlix {
namespace {

// Sets the decimal separator for one test and puts "." back afterwards.
class SeparatorGuard {
public:
    explicit SeparatorGuard(std::string separator) { setDecimalSeparator(std::move(separator)); }
    ~SeparatorGuard() { setDecimalSeparator("."); }
};

struct ParseCase {
    const char* text;
    // nullopt means that the text must be rejected.
    std::optional<double> value;
};

void expectParses(const ParseCase& c) {
    const auto v = parseNumber(c.text);
    // An ASSERT returns from this function only, so the loop in the caller goes on with the next
    // case.
    ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (v) {
        EXPECT_EQ(*v, *c.value) << '"' << c.text << '"';
    }
}

// Spaces, tabs and line ends around the number are skipped, but the rest must be a number to its
// last character. Digits on one side of the point are enough; a lone point, a sign or an
// unfinished exponent is not. Too small a value reads as 0, while too large a one is rejected.
TEST(ParseNumber, PointSeparator) {
    const ParseCase cases[] = {
        {"0", 0.0},
        {"12", 12.0},
        {"  -3.25 ", -3.25},
        {"+7", 7.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {"2e+2", 200.0},
        {"\t42\r\n", 42.0},
        {"007.50", 7.5},
        {"1e-400", 0.0},
        {"1e400", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+.", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"--1", std::nullopt},
        {"1.5x", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit
    };
    for (const auto& c : cases) expectParses(c);
}

// Long texts and large exponents read as their short forms do.
TEST(ParseNumber, LongTextsAndLargeExponents) {
    // The zeros and the exponent have to be weighed together. In "0." + zeros + "1e401" the digit
    // 1 stands at decimal place 401, so the value is 1e-401 times 1e401, which is 1. Judging the
    // digits or the exponent alone would give 0 or an overflow. Exponents too long for any integer
    // type still give 0 when the digits are zero or the exponent is negative.
    const std::string zeros(400, '0');
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"0." + zeros, 0.0},
        {"1e50", 1e50},
        {"-1E50", -1e50},
        {"1e308", 1e308},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"2e308", std::nullopt},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"0." + zeros + "1e401", 1.0},
        {"1" + zeros + "e-400", 1.0},
        {zeros + "12.5" + zeros, 12.5},
        {"1" + zeros, std::nullopt},
        {"0." + zeros + "1", 0.0},
        {"-0." + zeros, -0.0},
        {"0.1" + std::string(2000, '0') + "1", 0.1},
        {"1e99999999999999999999", std::nullopt},
        {"1e-99999999999999999999", 0.0},
        {"0e99999999999999999999", 0.0},
    };
    for (const auto& c : cases) {
        const auto v = parseNumber(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text.substr(0, 40);
        if (v) {
            EXPECT_EQ(*v, *c.value) << c.text.substr(0, 40);
            // -0.0 equals 0.0, so the comparison above cannot see a lost minus sign.
            EXPECT_EQ(std::signbit(*v), std::signbit(*c.value)) << c.text.substr(0, 40);
        }
    }
    // Exactly halfway between 1 and the next double rounds to even (1); a non-zero digit a
    // thousand places further tips it up, so a cut-off tail must still count.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(parseNumber(halfway), 1.0);
    EXPECT_EQ(parseNumber(halfway + std::string(1000, '0') + "1"), std::nextafter(1.0, 2.0));
}

TEST(ParseNumber, CommaSeparator) {
    // With a comma set, the point is no longer accepted as a second choice: "1.5" is rejected.
    SeparatorGuard guard(",");
    const ParseCase cases[] = {
        {"1,5", 1.5},          {" -0,25 ", -0.25},      {"3,", 3.0},         {",5", 0.5}, {"1,5e2", 150.0},
        {"1.5", std::nullopt}, {"1,5,0", std::nullopt}, {",", std::nullopt},
    };
    for (const auto& c : cases) expectParses(c);
    // The second argument comes back when the text is no number.
    EXPECT_EQ(readNumber("x", -1.0), -1.0);
    EXPECT_EQ(readNumber("2,5"), 2.5);
}

// Values outside the range are rejected, not clamped or wrapped, with both limits themselves
// allowed. A fraction is refused even when it is zero, as in "1.0".
TEST(ParseInt32, Table) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {" 300 ", 300},
        {"-200", -200},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.0", std::nullopt},
        {"12a", std::nullopt},
        {"$FF", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt32(c.text), c.value) << '"' << c.text << '"';
}

// DBL_MAX to 18 significant digits: 179769313486231571 followed by 291 zeros.
const std::string kMaxDouble18 = "179769313486231571" + std::string(291, '0');

struct FormatCase {
    double value;
    int decimals;
    std::string text;
};

// Rounding takes two steps: the double is first brought to 18 significant digits, then cut to the
// wanted decimals with halves going away from zero. 2.675 is stored slightly low, as
// 2.67499999999999982, so it gives 2.67, while 0.125 is exact and gives 0.13. A carry may add a
// digit, as 9.96 to 10.0. The minus sign is dropped when the digits shown are all zero.
TEST(FormatFixed, RoundsHalfAwayFromZeroAt18Digits) {
    const FormatCase cases[] = {
        {0.0, 1, "0.0"},
        {-0.0, 3, "0.000"},
        {0.05, 1, "0.1"},  // 0.05000000000000000277 rounds up
        {-0.05, 1, "-0.1"},
        {-0.04, 1, "0.0"},  // shows as zero: no minus sign
        {-0.0004, 3, "0.000"},
        {-0.0005, 3, "-0.001"},
        {2.675, 2, "2.67"},  // 2.67499999999999982236 at 18 digits: the first dropped digit is 4
        {1.005, 2, "1.00"},
        {0.125, 2, "0.13"},  // exactly representable: half goes away from zero
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {9.96, 1, "10.0"},
        {99.95, 1, "100.0"},  // 99.9500000000000028 rounds up
        {359.96, 1, "360.0"},
        {123456.789, 3, "123456.789"},
        {1e20, 1, "100000000000000000000.0"},
        {123456789012345678901.0, 0, "123456789012345684000"},  // the double, to 18 digits
        {1e-20, 3, "0.000"},
        {0.0006, 3, "0.001"},
        {0.1 + 0.2, 8, "0.30000000"},
        {1.0 / 3.0, 8, "0.33333333"},
        {-1234.5678, 1, "-1234.6"},
        {5e-324, 3, "0.000"},
        {std::numeric_limits<double>::max(), 0, kMaxDouble18},
        {std::nan(""), 1, "NAN"},
        {std::numeric_limits<double>::infinity(), 1, "INF"},
        {-std::numeric_limits<double>::infinity(), 3, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value << " %." << c.decimals << "f";
}

TEST(FormatFixed, UsesTheDecimalSeparator) {
    SeparatorGuard guard(",");
    EXPECT_EQ(formatFixed(-1234.5678, 3), "-1234,568");
    EXPECT_EQ(formatFixed(0.05, 1), "0,1");
    // With no decimals there is no separator either.
    EXPECT_EQ(formatFixed(7, 0), "7");
    // The written text reads back to the same double while the comma is set, so both directions
    // use the same separator.
    EXPECT_EQ(parseNumber(formatFixed(12.345, 3)), 12.345);
}

// The width counts neither bytes nor characters: two kanji are six bytes but two units, so width 4
// adds two spaces, and the emoji is one character but two units, so width 3 adds one. Longer text
// is never cut, and a zero or negative width adds nothing.
TEST(PadLeft, CountsUtf16CodeUnits) {
    const struct {
        const char* s;
        int width;
        const char* padded;
    } cases[] = {
        {"1.5", 8, "     1.5"},
        {"12345678", 8, "12345678"},
        {"123456789", 8, "123456789"},
        {"", 3, "   "},
        {"x", 0, "x"},
        {"x", -4, "x"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 4, "  \xE6\x97\xA5\xE6\x9C\xAC"},  // two units
        {"\xF0\x9F\x98\x80", 3, " \xF0\x9F\x98\x80"},                   // one surrogate pair = two units
    };
    for (const auto& c : cases) EXPECT_EQ(padLeft(c.s, c.width), c.padded) << c.s << " " << c.width;
}

}  // namespace
}  // namespace vorlix
