/*
 * Turns Tesseract's TSV output into lines of words, and offers the measures by which such text is
 * judged. The parser groups word rows under the line row with the same page, block, paragraph and
 * line numbers. Joining then decides between neighbouring words whether a blank belongs there,
 * from their scripts and, where Japanese meets other script, from the gap between them. The counts
 * work on code points, not bytes, and weight a line's confidence.
 */
#include "ocrengine/tesseract_tsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "base/text.h"

namespace vorlix::ocrengine {

namespace {

// Empty fields are kept so that positions stay fixed: two tabs in a row give an empty field
// between them. The views point into row, which must outlive them.
std::vector<std::string_view> splitTabs(std::string_view row) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = row.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(row.substr(start));
            return fields;
        }
        fields.push_back(row.substr(start, tab - start));
        start = tab + 1;
    }
}

// The whole field must be a number: an empty one or "12a" fails.
bool parseInt(std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parseDouble(std::string_view s, double& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Code points of a UTF-8 text (already sanitised by the caller or the parser).
std::u32string codePoints(std::string_view utf8) {
    const std::u16string u16 = toUtf16(utf8);
    std::u32string out;
    for (size_t i = 0; i < u16.size(); ++i) {
        char32_t c = u16[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size()) {
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

// Japanese script: kana, CJK ideographs, their punctuation and the full-width forms.
bool isWide(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

bool isLetterOrDigit(char32_t c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) return true;         // accented Latin
    if (c >= 0x370 && c <= 0x3FF) return true;                                  // Greek (phi, mu)
    if (c >= 0x3041 && c <= 0x30FF && c != 0x30FB && c != 0x30FC) return true;  // kana
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || c >= 0x20000) return true;
    if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return true;
    return false;
}

// A blank is about half the line's height in a Japanese face; letters set without one
// stand a few pixels apart.
constexpr double kBlankGap = 0.3;

// The weights add up to 1000, so the result stays within the range of the channels and can index
// the histogram.
int luminance(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// Ink-free columns of the line's band next to column x, going left (step -1) or right (+1),
// up to the line's box. Ink is what differs much from the band's most common brightness,
// so that light lettering on a dark view counts as well as dark on light.
int inkFreeRun(const Image& page, const PixelBox& line, int x, int step) {
    // Clamped to the page, so that a box reaching past its edge reads no pixel outside; with
    // nothing left the run is 0.
    const int top = std::max(0, line.top), bottom = std::min(page.height(), line.bottom());
    const int left = std::max(0, line.left), right = std::min(page.width(), line.right());
    if (top >= bottom || left >= right) return 0;
    int histogram[256] = {};
    for (int y = top; y < bottom; ++y)
        for (int i = left; i < right; ++i) ++histogram[luminance(page.pixel(i, y))];
    // On a tie the darker brightness wins, as max_element returns the first maximum.
    const int background = int(std::max_element(histogram, histogram + 256) - histogram);
    int run = 0;
    // A start column outside the box gives 0; without ink the run ends at the box's edge.
    for (int i = x; i >= left && i < right; i += step, ++run)
        for (int y = top; y < bottom; ++y)
            if (std::abs(luminance(page.pixel(i, y)) - background) > 80) return run;
    return run;
}

}  // namespace

std::vector<TsvLine> parseTesseractTsv(std::string_view tsv) {
    std::vector<TsvLine> lines;
    // (page, block, paragraph, line) -> index in lines
    std::map<std::tuple<int, int, int, int>, size_t> byKey;
    for (const std::string& row : splitLines(tsv)) {
        const std::vector<std::string_view> f = splitTabs(row);
        // Eleven fields are enough: the twelfth, the text, may be missing and then counts as
        // empty.
        if (f.size() < 11) continue;
        int n[10];
        bool ok = true;
        // A header row of column names fails here and is skipped like any malformed row.
        for (int i = 0; i < 10 && ok; ++i) ok = parseInt(f[size_t(i)], n[i]);
        double conf = 0;
        if (!ok || !parseDouble(f[10], conf)) continue;
        const int level = n[0];
        const auto key = std::make_tuple(n[1], n[2], n[3], n[4]);
        const PixelBox box{n[6], n[7], n[8], n[9]};
        if (level == 4) {
            // An index, not a pointer, because lines may move its elements as it grows.
            byKey[key] = lines.size();
            lines.push_back(TsvLine{n[1], box, {}});
        } else if (level == 5) {
            const std::string text = sanitizeUtf8(f.size() > 11 ? f[11] : std::string_view());
            if (isBlank(text)) continue;
            const auto it = byKey.find(key);
            // A word counts only if its line's row came before it.
            if (it == byKey.end()) continue;
            lines[it->second].words.push_back(TsvWord{box, conf, std::string(trimBlanks(text))});
        }
    }
    std::vector<TsvLine> result;
    // Lines without words go only now, since dropping them earlier would shift the indices held in
    // byKey.
    for (TsvLine& line : lines)
        if (!line.words.empty()) result.push_back(std::move(line));
    return result;
}

std::string joinWords(const TsvLine& line, const Image* page) {
    std::string text;
    const TsvWord* previous = nullptr;
    for (const TsvWord& word : line.words) {
        if (previous) {
            const std::u32string a = codePoints(previous->text), b = codePoints(word.text);
            const bool wideA = !a.empty() && isWide(a.back()), wideB = !b.empty() && isWide(b.front());
            bool blank = true;
            if (wideA && wideB) {
                blank = false;
            } else if (wideA || wideB) {
                // Without a page the distance between the two boxes has to do; it is negative when
                // they overlap.
                int gap = word.box.left - previous->box.right();
                if (page) {
                    // Measured from the edge of the word that is not Japanese towards the Japanese
                    // one, so the latter's box plays no part: leftwards from the second word if
                    // the first ends in Japanese, else rightwards from the first.
                    gap = wideA ? inkFreeRun(*page, line.box, word.box.left - 1, -1)
                                : inkFreeRun(*page, line.box, previous->box.right(), +1);
                }
                blank = gap >= kBlankGap * line.box.height;
            }
            if (blank) text += ' ';
        }
        text += word.text;
        previous = &word;
    }
    return text;
}

// The mean weighted by characters: a word of one character at 90 and one of two at 60 give (90 +
// 120) / 3 = 70. A line without characters gives 0.
double lineConfidence(const TsvLine& line) {
    double sum = 0, weight = 0;
    for (const TsvWord& word : line.words) {
        const double n = double(countCharacters(word.text));
        sum += word.confidence * n;
        weight += n;
    }
    return weight > 0 ? sum / weight : 0;
}

// Signs and punctuation do not count: "φ25.4" gives 4.
size_t countLetters(std::string_view utf8) {
    size_t n = 0;
    for (char32_t c : codePoints(utf8))
        if (isLetterOrDigit(c)) ++n;
    return n;
}

// Both tests are needed: isWide alone would let in punctuation such as "。", isLetterOrDigit alone
// would let in Latin. Full-width letters and digits pass both and count.
size_t countJapanese(std::string_view utf8) {
    size_t n = 0;
    for (char32_t c : codePoints(utf8))
        if (isWide(c) && isLetterOrDigit(c)) ++n;
    return n;
}

// Blanks and control characters up to 0x20 are left out; a kanji of three bytes counts once.
size_t countCharacters(std::string_view utf8) {
    size_t n = 0;
    for (char32_t c : codePoints(utf8))
        if (c > 0x20) ++n;
    return n;
}

}  // namespace vorlix::ocrengine
