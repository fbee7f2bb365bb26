/*
 * Parses a tab-separated state dump and turns its text records into numbered result lines with
 * pixel boxes. One pass over the dump collects the view scale, the image origin and the texts;
 * placing starts only after it, so the records may come in any order. Each text's width is
 * estimated from its UTF-8 bytes, since no font is measured. Its box is then built in drawing
 * units, converted to pixels and dropped if a corner falls outside the image.
 */
#include "standin_ocr.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

#include "base/result_line.h"
#include "fields.h"

namespace standinocr {

namespace {

using vorlix::testing::split;

// Undoes the dump's backslash escapes. An unknown escape yields the character itself, which is how
// a doubled backslash becomes one; a lone backslash at the end is kept.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i]) {
            case 'e':
                out += '\x1b';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            default:
                out += s[i];
        }
    }
    return out;
}

// Text that does not start with a number gives 0, not an error.
double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// "[x, y, 0]" as the dump writes a point argument.
std::optional<std::pair<double, double>> pointOf(const std::string& s) {
    if (s.size() < 2 || s.front() != '[') return std::nullopt;
    const std::vector<std::string> parts = split(s.substr(1, s.size() - 2), ',');
    if (parts.size() < 2) return std::nullopt;
    return std::pair{number(parts[0]), number(parts[1])};
}

// Character cells in text heights: 0.9 for a half-width character, 1.0 for a full-width one.
double runLength(const std::string& text, double height, double widthFactor) {
    double cells = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // U+FF61..U+FF9F (half-width katakana) are EF BD A1..EF BE 9F.
        const bool halfKana =
            len == 3 && c == 0xEF && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) == 0xBD || static_cast<unsigned char>(text[i + 1]) == 0xBE);
        cells += len == 1 || len == 2 || halfKana ? 0.9 : 1.0;
        i += len;
    }
    return cells * height * widthFactor;
}

}  // namespace

std::string recognizeFromDump(std::string_view dump, int imageWidth, int imageHeight) {
    std::optional<double> viewHeight, pixelHeight;
    std::optional<std::pair<double, double>> origin;
    struct Text {
        double x, y, height, angle, widthFactor;
        int halign, valign;
        std::string text;
    };
    std::vector<Text> texts;
    for (const std::string& line : split(dump, '\n')) {
        const std::vector<std::string> f = split(line, '\t');
        if (f[0] == "view" && f.size() >= 6) {
            viewHeight = number(f[3]);
            pixelHeight = number(f[5]);
        } else if (f[0] == "call" && f.size() >= 4 && f[1] == "Utility.GetCorner") {
            // A point that cannot be parsed leaves the earlier origin in place.
            if (auto p = pointOf(f[3])) origin = p;
        } else if (f[0] == "text" && f.size() >= 12) {
            // Unescaping must follow the splits, or a tab or line break inside a text would cut
            // its record apart.
            texts.push_back({number(f[3]), number(f[4]), number(f[5]), number(f[6]), number(f[7]),
                             std::atoi(f[8].c_str()), std::atoi(f[9].c_str()), unescape(f[11])});
        }
    }
    if (!viewHeight || !pixelHeight || !origin || *pixelHeight <= 0) return {};
    // Drawing units per pixel: a view 100 units high on 500 pixels gives 0.2.
    const double u = *viewHeight / *pixelHeight;

    std::string out;
    int n = 0;
    for (const Text& t : texts) {
        const double a = t.angle * std::numbers::pi / 180.0;
        const double dx = std::cos(a), dy = std::sin(a);  // along the text
        const double nx = -dy, ny = dx;                   // up from its base line
        const double run = runLength(t.text, t.height, t.widthFactor);
        const double h = t.height;
        // From the anchor back to the start of the base line, by the justification.
        double along = 0, up = 0;
        // Offsets are in the text's own directions, so they hold for rotated text too. A centred
        // run of 10 starts 5 units before its anchor.
        if (t.halign == 1 || t.halign == 4) along = -run / 2;
        if (t.halign == 2) along = -run;
        if (t.valign == 2 || t.halign == 4) up = -h / 2;
        if (t.valign == 3) up = -h;
        const double bx = t.x + along * dx + up * nx, by = t.y + along * dy + up * ny;
        // Upper left, upper right, lower right, lower left as the text reads, whatever its angle.
        const double corners[4][2] = {{bx + h * nx, by + h * ny},
                                      {bx + run * dx + h * nx, by + run * dy + h * ny},
                                      {bx + run * dx, by + run * dy},
                                      {bx, by}};
        vorlix::PixelQuad box{};
        bool inside = true;
        for (size_t k = 0; k < 4; ++k) {
            const long px = std::lround((corners[k][0] - origin->first) / u);
            // Drawing y grows upwards and image y downwards, hence the swapped subtraction. With
            // origin y 200 and u 0.2, a corner at y 190 lands on row 50.
            const long py = std::lround((origin->second - corners[k][1]) / u);
            // Corners exactly on the right or bottom edge still count as inside.
            if (px < 0 || py < 0 || px > imageWidth || py > imageHeight) inside = false;
            if (inside) box[k] = {int(px), int(py)};
        }
        if (!inside) continue;
        // The number rises only for texts that are kept, so the output has no gaps.
        out += vorlix::formatResultLine(++n, t.text, box);
    }
    return out;
}

}  // namespace standinocr
