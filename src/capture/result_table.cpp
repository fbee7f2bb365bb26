/*
 * Turns the text cells of one row into numbers and corners each time they are asked for. Nothing
 * is kept between calls, so an edited cell shows in the next read.
 */
#include "capture/result_table.h"

#include "base/numtext.h"
#include "base/result_line.h"
#include "base/text.h"

namespace vorlix {

double ResultRowView::height(double fallback) const { return readNumber(row_[kColHeight], fallback); }
double ResultRowView::angle(double fallback) const { return readNumber(row_[kColAngle], fallback); }
double ResultRowView::x(double fallback) const { return readNumber(row_[kColX], fallback); }
double ResultRowView::y(double fallback) const { return readNumber(row_[kColY], fallback); }

bool ResultRowView::placed() const { return !isBlank(row_[kColHeight]) && !isBlank(row_[kColAngle]); }

std::optional<PixelQuad> ResultRowView::pixelBox() const { return parsePixelBox(row_[kColPixelBox]); }

// A missing or extra field fails the whole box, while a field that is no integer becomes -1 and
// keeps its place.
std::optional<PixelQuad> parsePixelBox(std::string_view cell) {
    return readBoxIntegers(splitBoxFields(toUtf16(cell)), -1);
}

}  // namespace vorlix
