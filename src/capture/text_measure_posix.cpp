/*
 * Supplies the grid measurer without a font, at a fixed width per unit.
 */
#include "capture/text_measure.h"

namespace vorlix {

std::unique_ptr<TextMeasurer> makeGridFontMeasurer() {
    return std::make_unique<FixedWidthMeasurer>(7);
}

}  // namespace vorlix
