/*
 * Checks the conversions between colour values, their text and their RGB parts. A value holds blue
 * in the high colour byte and red in the low one, so 0x0000FF is red and 0xFF0000 is blue. A top
 * byte of 0xFF marks a system colour whose index sits in the low bits. Text goes through
 * colorFromText and colorToText, which must agree with each other, while resolveColor turns either
 * kind of value into an Rgb.
 */
#include <gtest/gtest.h>

#include "base/colors.h"

namespace vorlix {
namespace {

// Names match without regard to case. Numbers may be $ or 0x hex, or signed decimal: -16777201
// plus 2^32 is 0xFF00000F, the same bits as clBtnFace. The limit is 32 bits of value rather than a
// digit count, so ten digits with leading zeros pass while $1FFFFFFFF and 4294967296 give nullopt.
TEST(Colors, ReadsNamesAndNumbers) {
    const struct {
        const char* text;
        std::optional<ColorValue> value;
    } cases[] = {
        {"clRed", 0x0000FF},
        {"CLRED", 0x0000FF},
        {"clLime", kClLime},
        {"clBlue", 0xFF0000},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clBtnFace", ColorValue(0xFF00000F)},
        {"clHotLight", ColorValue(0xFF00001A)},
        {"clMenuBar", ColorValue(0xFF00001E)},
        {"cl3DDkShadow", ColorValue(0xFF000015)},
        {"clNone", kClNone},
        {"clDefault", kClDefault},
        {"$00FF8040", 0xFF8040},
        {"$ff", 0xFF},
        {"$FF00000F", ColorValue(0xFF00000F)},
        {"0x0000FF", 0x0000FF},
        {"65280", 0x00FF00},
        {"-16777201", ColorValue(0xFF00000F)},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"$1FFFFFFFF", std::nullopt},
        {"$0000FF8040", 0xFF8040},  // leading zeros beyond eight digits
        {"0x000000FF", 0xFF},
        {"clRedd", std::nullopt},
        {"red", std::nullopt},
        {"$GG", std::nullopt},
        {"4294967296", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(colorFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(Colors, WritesNameWhereThereIsOne) {
    EXPECT_EQ(colorToText(kClLime), "clLime");
    EXPECT_EQ(colorToText(0x0000FF), "clRed");
    EXPECT_EQ(colorToText(rgbToColor({0x40, 0x80, 0xFF})), "$00FF8040");
    EXPECT_EQ(colorToText(ColorValue(0xFF00000F)), "clBtnFace");
    EXPECT_EQ(colorToText(kClNone), "clNone");
    EXPECT_EQ(colorToText(ColorValue(0xFF000019)), "$FF000019");  // system index 25 has no name
    // Whatever colorToText picks, a name or eight hex digits, has to read back to the same value.
    for (ColorValue v : {0x000000, 0x123456, 0xC0C0C0, int32_t(0xFF000018), kClDefault})
        EXPECT_EQ(colorFromText(colorToText(v)), v) << colorToText(v);
}

TEST(Colors, ResolvesToRgb) {
    EXPECT_EQ(resolveColor(0xFF8040), (Rgb{0x40, 0x80, 0xFF}));
    EXPECT_EQ(resolveColor(kClLime), (Rgb{0, 255, 0}));
    // The two special values have fixed results: kClNone gives white and kClDefault black.
    EXPECT_EQ(resolveColor(kClNone), (Rgb{255, 255, 255}));
    EXPECT_EQ(resolveColor(kClDefault), (Rgb{0, 0, 0}));
    EXPECT_EQ(resolveColor(ColorValue(0xFF000005)), systemColor(5));
    EXPECT_EQ(systemColor(5), (Rgb{255, 255, 255}));  // COLOR_WINDOW
    EXPECT_EQ(systemColor(8), (Rgb{0, 0, 0}));        // COLOR_WINDOWTEXT
}

}  // namespace
}  // namespace vorlix
