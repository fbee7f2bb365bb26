// The result.txt line: written by the OCR programs' side, read back by the reader's own
// functions.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/result_line.h"
#include "base/text.h"

namespace vorlix {
namespace {

TEST(ResultLineTest, PixelBoxAsTheErasedImagesReadIt) {
    // The bracket in "f(x)" belongs to the text and must not be taken for a corner. 12.5 is no
    // integer and reads as 0, but the box as a whole is still accepted.
    EXPECT_EQ(readPixelBox("1: f(x), (12.5,20),(110,20),(110,40),(10,40)"),
              (PixelQuad{{{0, 20}, {110, 20}, {110, 40}, {10, 40}}}));
    // Three corners make no box, and neither do four with a comma after them.
    EXPECT_EQ(readPixelBox("1: ABC, (10,20),(110,20),(110,40)"), std::nullopt);
    EXPECT_EQ(readPixelBox("1: ABC, (10,20),(110,20),(110,40),(10,40),"), std::nullopt);
}

TEST(ResultLineTest, WrittenLinesEndInCrLfAndKeepTheCornersInOrder) {
    EXPECT_EQ(formatResultLine(1, "ROTATED 90", {{{580, 298}, {580, 171}, {600, 171}, {600, 298}}}),
              "1: ROTATED 90, (580,298),(580,171),(600,171),(600,298)\r\n");
    // An empty text keeps its separators, so the line still has the shape the reader expects.
    EXPECT_EQ(formatResultLine(12, "", {}), "12: , (0,0),(0,0),(0,0),(0,0)\r\n");
}

TEST(ResultLineTest, WrittenLinesReadBackWhole) {
    struct Case {
        std::string text;
        PixelQuad box;
    };
    // The last case holds both ends of the 32-bit range. The minimum is written as a subtraction
    // because 2147483648 alone does not fit in an int.
    const Case cases[] = {
        {"ABC", {{{10, 20}, {110, 20}, {110, 40}, {10, 40}}}},
        {"a: (b)", {{{1, 2}, {3, 2}, {3, 4}, {1, 4}}}},       // a colon and brackets inside the text
        {"f(x), (1,2)", {{{5, 5}, {9, 5}, {9, 8}, {5, 8}}}},  // something like a box inside the text
        {"寸法 φ12", {{{-3, 7}, {40, 7}, {40, -1}, {-3, -1}}}},
        {"x", {{{2147483647, -2147483647 - 1}, {0, 0}, {0, 0}, {0, 0}}}},
    };
    size_t number = 0;
    for (const Case& c : cases) {
        const std::string written = formatResultLine(++number, c.text, c.box);
        ASSERT_TRUE(written.ends_with(kResultLineEnd)) << written;
        // The line end has to come off first, since the reader's functions work on a bare line.
        const std::u16string line = toUtf16(written.substr(0, written.size() - kResultLineEnd.size()));
        // For the text "f(x), (1,2)" the start must be that of the real box, (5,5), and not the
        // earlier "(1,2)", or the text would come back cut short.
        const auto start = findBoxStart(line);
        ASSERT_TRUE(start) << written;
        EXPECT_EQ(fromUtf16(extractResultText(line, *start)), c.text);
        const auto box = readBoxIntegers(splitBoxFields(std::u16string_view(line).substr(*start)), -1);
        ASSERT_TRUE(box) << written;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ((*box)[i].x, c.box[i].x) << written << " corner " << i;
            EXPECT_EQ((*box)[i].y, c.box[i].y) << written << " corner " << i;
        }
    }
}

}  // namespace
}  // namespace vorlix
