// The result grid's fixed-pitch font, in which the padded numbers line up and the reader
// measures columns 0 and 1: one definition for the grid and for its measurer.
#pragma once

#include <memory>

#include "base/text_measure.h"

namespace vorlix {

// Face and height in pixels at 96 DPI.
inline constexpr char kGridFontFace[] = "ＭＳ ゴシック";
inline constexpr int kGridFontPixels = 13;

// Measures in the grid font on a screen-compatible DC.
std::unique_ptr<TextMeasurer> makeGridFontMeasurer();

}  // namespace vorlix
