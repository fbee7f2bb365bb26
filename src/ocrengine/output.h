// What the engine gives: per text line its reading and four corners, C1 the start-top
// corner, C2 the end-top, C3 the end-bottom and C4 the start-bottom corner, at any angle;
// and result.txt in the grammar the capture reads.
#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"
#include "ocrengine/lines.h"

namespace vorlix::ocrengine {

struct RecognizedLine {
    std::string text;
    double confidence = 0;  // mean over characters, 0 to 100
    PixelQuad corners;
};

// The corners of a frame in image pixels, rounded to the nearest pixel edge.
PixelQuad cornersOf(const LineFrame& frame);

// result.txt: per line the number, ": ", the text, ", " and the corners "(x,y)" joined by
// ",", each line ended by CR LF; UTF-8 without a byte-order mark.
std::string formatResult(const std::vector<RecognizedLine>& lines);

}  // namespace vorlix::ocrengine
