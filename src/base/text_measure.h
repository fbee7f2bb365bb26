// Pixel widths of text in the result grid's font, for the widths of columns 0 and 1.
#pragma once

#include <string_view>

namespace vorlix {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int textWidth(std::string_view utf8) const = 0;
};

// Every UTF-16 code unit counts `unitWidth` pixels: what the grid font gives for the
// half-width characters, and the measurer of native tests.
class FixedWidthMeasurer final : public TextMeasurer {
public:
    explicit FixedWidthMeasurer(int unitWidth = 7) : unitWidth_(unitWidth) {}
    int textWidth(std::string_view utf8) const override;

private:
    int unitWidth_;
};

}  // namespace vorlix
