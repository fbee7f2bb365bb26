// Pixel widths of text in the result grid's font, for the widths of columns 0 and 1.
#pragma once

#include <memory>
#include <string_view>

namespace vorlix {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int textWidth(std::string_view utf8) const = 0;
};

// Every UTF-16 code unit counts `unitWidth` pixels. The native stand-in for the grid
// font, and what tests use.
class FixedWidthMeasurer final : public TextMeasurer {
public:
    explicit FixedWidthMeasurer(int unitWidth = 7) : unitWidth_(unitWidth) {}
    int textWidth(std::string_view utf8) const override;

private:
    int unitWidth_;
};

// Windows: measures in the grid's font ("ＭＳ ゴシック", 13 pixels) on a screen-compatible
// DC. Natively: FixedWidthMeasurer with 7 pixels a unit.
std::unique_ptr<TextMeasurer> makeGridFontMeasurer();

}  // namespace vorlix
