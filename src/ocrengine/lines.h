// Text lines found in the ink once: character-sized pieces grouped along a common
// direction at any angle, vertical Japanese columns included.
#pragma once

#include <vector>

#include "ocrengine/linework.h"

namespace vorlix::ocrengine {

// A line's place in the image: a direction along the writing (d) and one toward the tops
// of its letters (u, d turned a quarter against the clock as the image is seen), and the
// extents of its ink along each, measured from the image's origin.
struct LineFrame {
    double dx = 1, dy = 0;
    double s0 = 0, s1 = 0;  // along d
    double t0 = 0, t1 = 0;  // along u
    double ux() const { return dy; }
    double uy() const { return -dx; }
    double length() const { return s1 - s0; }
    double height() const { return t1 - t0; }
};

struct TextLine {
    std::vector<int> pieces;
    // d left to right for a flat line, upward for a steep one (read also the other way).
    LineFrame frame;
    bool steep = false;  // nearer vertical: lettering at 90 or 270 degrees, or a column
    // Too short for its pieces to show a direction (a value of one or two digits): it may as
    // well be turned a quarter either way.
    bool turnable = false;
    double density = 0;  // densestStretch
};

// Two pieces are parts of one word when they lie no further apart than this share of the
// larger one's extent; words are one line when they lie along one axis with gaps up to
// kWordGap times their height.
inline constexpr double kLetterGap = 0.5;
inline constexpr double kWordGap = 1.8;
// Single characters one above the other are a column when no further apart than this share
// of their size: lines of text stand further apart.
inline constexpr double kColumnGap = 0.55;
// Characters clear of drawn lines stand in a column up to this far apart: the pitch of
// vertical Japanese reaches one and a half times the characters' size, and a face's ink
// stands smaller than its size (a 14 px column of 12 px ink at a pitch of 22). (Arrowheads
// at the ends of dimension lines one above the other touch their lines.)
inline constexpr double kKanjiColumnGap = 0.85;
// Pieces of one word whose bands across its axis leave this many pixels between them are
// two rows (see findLines).
inline constexpr double kRowGap = 1;
// Words are taken as lying across the line's axis when their centres stray from it by more
// than this share of their height.
inline constexpr double kMaxAxisOffset = 0.4;

// The frame of these pieces' ink along the direction (dx, dy), a unit vector.
LineFrame frameOf(const PageInk& page, const std::vector<int>& pieces, double dx, double dy);

// How much stroke the densest stretch of a line holds, one line height long, in line
// heights of stroke: Latin capitals and digits hold about 2 to 4, kanji 5 and more. A
// steep line sparser than kLatinStretch is not read as a column; one denser than
// kKanjiStretch may be a column of kanji, read again when it is not sure of itself.
double densestStretch(const PageInk& page, const std::vector<int>& pieces, const LineFrame& frame);
inline constexpr double kKanjiStretch = 4.3;
inline constexpr double kLatinStretch = 2.9;
// Less than this is a drawn line or mark, not lettering: a tick, an arrowhead, a centre
// mark, the end of a hatching line.
inline constexpr double kMinLetteringStretch = 1.9;
// Katakana of few strokes ("コンクリート" in a TrueType face) holds as little as 1.6: lines
// from here to kMinLetteringStretch are found too, but stand only as confident Japanese.
inline constexpr double kKatakanaStretch = 1.5;

// The same ink seen written the other way round (d and u reversed).
LineFrame reversed(const LineFrame& frame);

// The text lines of the page, in reading order (top to bottom, then left to right).
// Ink that has the shape of line work goes: a stroke standing alone, a family of parallel
// slanted strokes (hatching) or in a row (a dashed line), strokes all touching drawn lines
// (dimension ticks), ink too sparse for lettering, a line taller than any lettering.
std::vector<TextLine> findLines(const PageInk& page);

}  // namespace vorlix::ocrengine
