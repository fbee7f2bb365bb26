// Inputs shaped like the users' own: a drawing as a CAD view shows it, and OCR result lines
// with upright text boxes on it.
#pragma once

#include <string>
#include <vector>

#include "base/image.h"

namespace vorlix::bench {

// White paper with a border, a grid, hatching and short text-like strokes in black and a few
// colours: large flat areas and thin lines, which is how a capture of a CAD view compresses.
Image drawingImage(int width, int height);

// `count` result lines "i: text, (x1,y1),(x2,y2),(x3,y3),(x4,y4)" with upright boxes of 20 to
// 120 by 8 to 28 pixels inside a width x height image, the same for the same arguments.
std::vector<std::string> boxLines(int count, int width, int height);

}  // namespace vorlix::bench
