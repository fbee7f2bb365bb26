// Each line read as a line: cut out of the ink, turned upright, scaled so its characters
// are the size Tesseract's LSTM models read best, thin strokes thickened, and read as one
// line with each language; per character confidences say which reading stands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ocrengine/lines.h"

namespace tesseract {
class TessBaseAPI;
}

namespace vorlix::ocrengine {

// The models read capitals of about this many pixels best.
inline constexpr double kReadHeight = 36;
inline constexpr int kReadMargin = 12;

// 8-bit grey, dark lettering on white, rows top-down.
struct GreyImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Where a line's cut-out lies in the image: pixel (x, y) of the cut-out shows the image
// point at s = s0 + (x + 0.5 - margin) / scale along d and t = t1 - (y + 0.5 - margin) / scale
// along u.
struct Cut {
    LineFrame frame;
    double scale = 1;
    int margin = kReadMargin;
    GreyImage image;
};

// The image point (continuous pixel coordinates) that a point of the cut-out shows.
void cutToImage(const Cut& cut, double x, double y, double* ix, double* iy);

// What of a line drawn along the foot of slanted lettering a cut-out takes: none of it, the
// feet of the characters standing on it, or all of it within the lettering's extent.
enum class Feet { none, under, all };

// The line's own ink (pixels of its pieces, and faint edges nobody owns) upright along
// `frame`, scaled by `scale`; strokes thinner than about three pixels after scaling are
// thickened; of the line work along the foot of slanted lettering, what `feet` says.
Cut cutLine(const InkMap& ink, const PageInk& page, const std::vector<int>& pieces, const LineFrame& frame,
            double scale, int margin = kReadMargin, Feet feet = Feet::under);

// Whether cutLine takes line work at the foot of lettering along this frame: slanted
// lettering only.
bool takesFeet(const LineFrame& frame);

// The scale that brings lettering of this height to kReadHeight.
double readScale(double height);

struct Symbol {
    std::string text;  // one character, UTF-8
    float confidence = 0;
    bool startsWord = false;
    int left = 0, right = 0;  // its columns in the cut-out
};

struct Reading {
    std::vector<Symbol> symbols;
    std::string text;       // symbols joined, a blank before each word after the first
    double confidence = 0;  // the mean over characters
};

// How Tesseract takes a cut-out of one line: finding the line in it first (where it finds
// none, the cut-out is read as the line it is), or as the line it is. The two read the
// same ink differently, each right where the other slips now and then.
enum class CutAs { foundLine, rawLine };

// Reads the image as one line (or, vertical, as one column of vertical text) with an
// initialised Tesseract.
Reading readCut(tesseract::TessBaseAPI& api, const GreyImage& image, bool vertical, CutAs as = CutAs::foundLine);

// A diameter mark in a cut-out's ink: columns [left, right) and "φ" or "Ø".
struct InkMark {
    int left = 0, right = 0;
    std::string text;
    bool faint = false;  // found only with the faint edges of the ink taken as ink
};

// The models know neither "φ" nor "Ø" and read them as 0, 8, B, p or nothing. Their ink
// tells them apart from digits and letters: one piece whose loop a stroke splits into two
// holes side by side (those of 8, B and g lie one above the other), the stroke upright in
// "φ", slanted like "/" in "Ø".
// Where the line touches line work (`onLineWork`), the line it stands on may have cut the
// stroke fonts' φ off at the foot of the next character.
std::vector<InkMark> diameterMarks(const GreyImage& image, bool onLineWork = false);

// The reading with each mark in place of what was read over its ink, or put in where
// nothing was; only before a digit, and never over a kanji (中 has the same holes).
Reading withDiameterMarks(const Reading& reading, const std::vector<InkMark>& marks);

// Digits the models read for others of the stroke fonts, told apart by their ink:
// - the drafting face's narrow 0 is read as 6 or 9 ("4226" for "4220"): a 6 or 9 whose ink
//   holds one hole over nearly its whole height is a 0;
// - a flat-topped 3 is read as 5: a 5 with nothing under the left end of its top bar is a 3;
// - a 2 is read as 7: a 7 whose foot is a bar across is a 2, unless the cut-out took a line
//   drawn along the lettering's foot (`onLine`); where line work the lettering touches was
//   taken out of it (`lineTaken`), so is one whose foot is at its left end, the 2's bar gone
//   with the line;
// - a thickness's t is read as 1 ("19" for t9): a 1 starting a word before a digit or "=",
//   whose ink has a bar straight across its stem and out on both sides, is a t.
Reading withDigitShapes(const Reading& reading, const GreyImage& image, bool onLine = false, bool lineTaken = false);

// "±" is read as "+", "4" or "2": a "+" whose columns hold two bars across, one under the
// other, is "±", and so is a "4" whose lower bar stands apart from the rest, or is its foot
// under a plus whose arm stands in its middle third (a 4's stem runs on under its bar), and
// a "2" of that shape whose ink between the bars stands in the middle third too (a 2's
// stroke crosses there).
// Where the cut-out took a line drawn along the lettering's foot (`onLine`), the lower bar
// must stand apart from the plus: the plus stands on the line, the bar of "±" does not.
Reading withPlusMinus(const Reading& reading, const GreyImage& image, bool onLine = false);

// How a reading ranks among those of one line (each way round, each model). Readings of
// the wrong way round or with the wrong model are confident on most characters too, but not
// on all: the weakest character counts beside the mean. The Latin model reads small kanji as
// confident Latin ("日付" as "Aft") as surely as the Japanese model reads them right, and the
// Japanese model seldom makes up confident kanji: a reading of Japanese characters only, all
// of them confident, wins a near tie (Latin that the Japanese model reads with a kana or two
// does not). A reading without a letter or digit would be dropped, so it does not compete.
inline constexpr double kJapaneseTie = 2;
inline constexpr float kConfidentJapanese = 90;
double choiceScore(const Reading& r);

// The share of the cut-out's lettering that no character of the reading stands over: the
// columns holding ink at least a quarter of the lettering high (an underline, a hyphen or
// the foot of an L does not count) that lie outside every character's columns. A model
// that reads only part of a line ("400" of "GL+2400" over a line drawn along its foot) is
// often as sure of it as of a whole reading.
double uncoveredShare(const Reading& reading, const GreyImage& image, int margin);

// Readings are judged by their characters: a strong line with one weak character stays, a
// reading of weak characters goes. Kept when at least half its characters (letters,
// digits, kana, kanji and signs alike) reach minConfidence and one of them is a letter,
// digit or Japanese character.
bool keepReading(const Reading& reading, double minConfidence);

// Whether one of its characters is a letter, digit or Japanese character.
bool hasLetterOrDigit(const Reading& reading);

// How surely a reading is in Japanese script. Kanji: two or more, a third of its
// characters at least (Japanese with a value after it, "寸法 B-2"); the Japanese model
// reads kana, not kanji, into Latin it misreads. Kana: two or more kana or kanji, the most
// of its characters (katakana words, but also Latin read the wrong way round). The marks
// the Japanese model reads for Latin dashes and letters (ー, ト, ロ, 口, 工, 一) do not count.
enum class Script { latin, kana, kanji };
// Whether the symbol is one kanji (the unified ideographs and their first extension).
bool isKanji(const Symbol& s);
Script scriptOf(const Reading& r);

// Where the Latin lettering after a line's last Japanese character begins: the index of
// the first symbol after that character (the symbols' count when none follows) and the
// cut-out column just past that character. Nothing when no character of the reading is
// Japanese (the marks scriptOf does not count are not Japanese here either).
struct LatinTail {
    size_t first = 0;
    int column = 0;
};
std::optional<LatinTail> latinTailOf(const Reading& r);

// A line sparser than lettering (see kMinLetteringStretch) stands only where marks and
// crumbs are seldom read: as Japanese with every character sure, or as a value, every
// character sure: two characters, one a digit ("C1" in a drafting face), or more, two of
// them digits ("9/17" in a thin face).
inline constexpr float kSureSparse = 95;
bool sparseLineStands(const Reading& r);

// Whether at least half its characters are kanji.
bool mostlyKanji(const Reading& reading);

// Three or more readings of as many characters each, made into one: at each place the
// character most of them read (on a tie, the one read most surely), as surely as its surest
// reading. Nothing where the readings differ in length.
std::optional<Reading> consensus(const std::vector<Reading>& readings);

// The two models misread Latin lettering in different places, one letter at a time (the
// Latin model "BWG" and "1:16" where the Japanese one reads "DWG" and "1:10"), each less
// sure of its own slip. A Latin reading with the other model's letters and digits put in
// where that reading has as many characters and is surer of its own by kSurerLetter or
// more; nothing when no letter changes. Kana, kanji and signs are never put in. Where the
// other reading is the same with one sure digit more at either end, in columns of its own,
// that digit is put in (the Latin model reads the two 1s of "1140" as one); where it is the
// same with one digit less, the Latin reading's digit read twice over its ink is one.
inline constexpr float kSurerLetter = 1;
std::optional<Reading> surerLetters(const Reading& latin, const Reading& other);

// The mean confidence over characters (not bytes) and the text of symbols.
Reading makeReading(std::vector<Symbol> symbols, bool blanksBetweenWords);

}  // namespace vorlix::ocrengine
