// The line grammar of the OCR program's output: "label: text, (x1,y1),(x2,y2),(x3,y3),(x4,y4)".
// Positions are UTF-16 code units, as the grammar was defined on Windows strings. The
// programs that write result.txt and the readers of it share this one module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace vorlix {

// A box at least this much taller than wide holds a line written downward, when the line
// has more than one character.
inline constexpr double kTallBoxRatio = 1.4;

// The end of every written line. Readers take CR LF, LF and CR alike; the Windows line end
// is what the OCR programs of this kind write.
inline constexpr std::string_view kResultLineEnd = "\r\n";

// One written line, its end included: "number: text, (x1,y1),(x2,y2),(x3,y3),(x4,y4)", the
// corners as x, y pairs in the order given (top-left, top-right, bottom-right, bottom-left
// of the text as read).
std::string formatResultLine(size_t number, std::string_view utf8Text, const PixelQuad& box);

// Index (0-based, UTF-16 units) of the fourth "(" counted from the end of the line: the
// start of the box part. nullopt when the line holds fewer than four "(".
std::optional<size_t> findBoxStart(std::u16string_view line);

// The recognized text of a line whose box starts at boxStart: the units before the
// two-unit separator, less everything up to and including the unit after the line's
// first ":" (only the first unit when there is no ":").
std::u16string extractResultText(std::u16string_view line, size_t boxStart);

// The box part with every "(", blank and ")" removed, split at every "," (a field may be
// empty, so "1,2," gives three fields).
std::vector<std::u16string> splitBoxFields(std::u16string_view boxPart);

// The box of a line read as eight integers (a field that is not an integer reads as 0), as
// the erased images read it; nullopt when the line has no box or not eight fields.
std::optional<PixelQuad> readPixelBox(std::string_view utf8Line);

// Eight box fields x1,y1,...,x4,y4 as integers, a field that is not one reading as
// `fallback` (the erased images take 0, the row highlight -1); nullopt unless there are
// exactly eight fields.
std::optional<PixelQuad> readBoxIntegers(const std::vector<std::u16string>& fields, int32_t fallback);

}  // namespace vorlix
