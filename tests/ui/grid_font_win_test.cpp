#include <gtest/gtest.h>

#include "ui/grid_font.h"

namespace vorlix {
namespace {

// The grid font is fixed-pitch: widths add up per character, and a kanji is wider than a digit.
TEST(GridFontMeasurerTest, MeasuresInTheGridFont) {
    const auto measurer = makeGridFontMeasurer();
    const int digit = measurer->textWidth("0");
    EXPECT_GE(digit, 5);
    EXPECT_LE(digit, 9);
    EXPECT_EQ(measurer->textWidth("0000000"), 7 * digit);
    EXPECT_EQ(measurer->textWidth("iiiiiii"), 7 * digit);
    EXPECT_GT(measurer->textWidth("字"), digit);
    EXPECT_EQ(measurer->textWidth(""), 0);
}

}  // namespace
}  // namespace vorlix
