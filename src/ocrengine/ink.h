// Image preparation: how strongly each pixel stands apart from the background, whatever
// the colours. CAD views are black, dark grey or white, and lettering may be any colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/image.h"

namespace vorlix::ocrengine {

// A pixel this strong or stronger is ink; weaker ones are the smoothed edges of strokes.
inline constexpr uint8_t kInkLevel = 128;

struct InkMap {
    int width = 0, height = 0;
    std::vector<uint8_t> level;  // 0 background to 255 full ink, rows top-down
    // Per pixel, its colour's difference from the background, halved (red, green, blue);
    // empty where the colours are not known. Smoothed edges blend the ink's colour with the
    // background, so the difference keeps the ink colour's direction.
    std::vector<std::array<int8_t, 3>> tint;

    uint8_t at(int x, int y) const { return level[size_t(y) * size_t(width) + size_t(x)]; }
    bool isInk(int x, int y) const { return at(x, y) >= kInkLevel; }
};

// The background is the most common colour; a pixel's ink is its largest channel
// difference from it, doubled (so a blue line on black, dark by brightness, is full ink).
InkMap inkOf(const Image& image);

}  // namespace vorlix::ocrengine
