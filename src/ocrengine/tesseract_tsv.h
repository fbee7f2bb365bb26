// Tesseract's TSV output (tesseract IMAGE BASE tsv): one row per page, block, paragraph,
// line and word, with the word's confidence. This turns it into text lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/image.h"

namespace vorlix::ocrengine {

// A box in the pixels of the image Tesseract read: left and top edges, width, height.
struct PixelBox {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const PixelBox&) const = default;
};

struct TsvWord {
    PixelBox box;
    double confidence = 0;  // 0 to 100
    std::string text;       // UTF-8, never blank
};

// One line of one page (page_num counts from 1 over the images of an image list).
struct TsvLine {
    int page = 1;
    PixelBox box;  // the line row's box, as Tesseract measured it
    std::vector<TsvWord> words;
};

// The lines of a TSV text that hold at least one non-blank word, in the order of the file.
// Rows that do not parse (the header, stray messages) are skipped.
std::vector<TsvLine> parseTesseractTsv(std::string_view tsv);

// The words of a line as one text: Latin words apart by one blank; no blank between two
// Japanese words, nor between Japanese and Latin unless the gap there is wide enough to
// be a blank. The boxes must be those of upright text (words left to right). With the
// page image, the gap is measured on its ink beside the Latin word, whose box Tesseract
// draws tight (its boxes of Japanese words are often a character off); without it, the
// gap between the word boxes counts.
std::string joinWords(const TsvLine& line, const Image* page = nullptr);

// The mean word confidence weighted by each word's number of characters.
double lineConfidence(const TsvLine& line);

// Characters (code points) that are letters, digits or CJK, which is what makes a reading
// worth reporting; a line of dashes, bars and dots is what hatching and arrows read as.
size_t countLetters(std::string_view utf8);
size_t countCharacters(std::string_view utf8);
// Kana and CJK ideographs (full-width letters and digits too).
size_t countJapanese(std::string_view utf8);

}  // namespace vorlix::ocrengine
