// Each line read as a line: cut out of the ink, turned upright, scaled so its characters
// are the size Tesseract's LSTM models read best, thin strokes thickened, and read as one
// line with each language; per character confidences say which reading stands.
#pragma once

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

// The line's own ink (pixels of its pieces, and faint edges nobody owns) upright along
// `frame`, scaled by `scale`; strokes thinner than about three pixels after scaling are
// thickened.
Cut cutLine(const InkMap& ink, const PageInk& page, const std::vector<int>& pieces, const LineFrame& frame,
            double scale);

// The scale that brings lettering of this height to kReadHeight.
double readScale(double height);

struct Symbol {
    std::string text;  // one character, UTF-8
    float confidence = 0;
    bool startsWord = false;
};

struct Reading {
    std::vector<Symbol> symbols;
    std::string text;       // symbols joined, a blank before each word after the first
    double confidence = 0;  // the mean over characters
};

// Reads the image as one line (or, vertical, as one column of vertical text) with an
// initialised Tesseract.
Reading readCut(tesseract::TessBaseAPI& api, const GreyImage& image, bool vertical);

// Readings are judged by their characters: a strong line with one weak character stays, a
// reading of weak characters goes. Kept when at least half its characters (letters,
// digits, kana, kanji and signs alike) reach minConfidence and one of them is a letter,
// digit or Japanese character.
bool keepReading(const Reading& reading, double minConfidence);

// Whether one of its characters is a letter, digit or Japanese character.
bool hasLetterOrDigit(const Reading& reading);

// Whether at least half its characters are kanji.
bool mostlyKanji(const Reading& reading);

// The mean confidence over characters (not bytes) and the text of symbols.
Reading makeReading(std::vector<Symbol> symbols, bool blanksBetweenWords);

}  // namespace vorlix::ocrengine
