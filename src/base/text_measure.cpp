/*
 * Computes text width as UTF-16 length times a fixed width.
 */
#include "base/text_measure.h"

#include "base/text.h"

namespace vorlix {

int FixedWidthMeasurer::textWidth(std::string_view utf8) const { return int(utf16Length(utf8)) * unitWidth_; }

}  // namespace vorlix
