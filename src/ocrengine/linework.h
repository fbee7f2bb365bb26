// Line work set aside before reading: frames, cell borders, dimension and centre lines,
// leaders, arcs and circles are told from lettering by shape, and what remains is the ink
// pieces that may be lettering.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "ocrengine/ink.h"

namespace vorlix::ocrengine {

// No character is this large: lettering on drawings is at most about 40 pixels high.
inline constexpr int kMaxCharSize = 48;
// A straight piece is a stroke when its ink lies this close (RMS, pixels) to one line.
inline constexpr double kMaxStrokeSpread = 0.9;

// One 8-connected piece of ink.
struct Piece {
    PixelRect box;  // its pixels' bounds
    int pixels = 0;
    // Sums of the pixel centres' coordinates, their squares and products: the moments that
    // give a piece's or a group's direction.
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    bool stroke = false;  // thin and straight: a stroke of 1, I, l, -, / or of line work
    double angle = 0;     // a stroke's direction, 0 to pi, image axes (y down)
    double length = 0;    // a stroke's length
    bool touchesLineWork = false;
    // The sum of its pixels' tints: the direction of its colour from the background's.
    std::array<double, 3> tint{};

    int extent() const { return box.width > box.height ? box.width : box.height; }
    double cx() const { return sx / pixels; }
    double cy() const { return sy / pixels; }
};

// How far apart two stroke directions lie (radians, 0 to pi/2), directions taken modulo pi.
double angleBetween(double a, double b);

// Whether two pieces' (or words') tints are of one colour: a text is drawn in one, and lettering of
// another colour beside it is another text. Unknown colours are alike.
bool sameColour(const std::array<double, 3>& a, const std::array<double, 3>& b);
// Colours this close in direction (the cosine of about 20 degrees) are one: white and
// yellow, green and cyan or red and magenta lie 35 to 45 degrees apart.
inline constexpr double kSameColour = 0.94;

inline constexpr int kNoPiece = -1;
inline constexpr int kLineWork = -2;

struct PageInk {
    int width = 0, height = 0;
    // Per pixel: its piece, kLineWork, or kNoPiece (background and faint edges).
    std::vector<int> label;
    std::vector<Piece> pieces;  // those that may be lettering

    int at(int x, int y) const { return label[size_t(y) * size_t(width) + size_t(x)]; }
    bool isLineWork(int x, int y) const { return at(x, y) == kLineWork; }
};

// Horizontal and vertical runs longer than any character are line work wherever they lie,
// also where lettering touches them; then pieces larger than any character that are thin
// (leaders, arcs, circles, long hatching) go whole, and so do filled pieces touching a
// drawn line (arrowheads) and strokes running from one drawn line to another (short cell
// borders, hatching inside its outline), but for a steep one alone between two rules across:
// the slash of a fraction filling its cell ("3/12"). What is left of a long leader loses
// the short line the leader turned into, where lettering stands on it ("R25").
PageInk separateLineWork(const InkMap& ink);

}  // namespace vorlix::ocrengine
