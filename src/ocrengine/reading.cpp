#include "ocrengine/reading.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ocrengine/corrections.h"

namespace vorlix::ocrengine {
namespace {

struct PixDeleter {
    void operator()(Pix* p) const { pixDestroy(&p); }
};

// Share of ink pixels whose 3 x 3 neighbourhood is all ink: near 0 for strokes one or two
// pixels wide, which Tesseract reads faint and broken.
double solidShare(const std::vector<uint8_t>& level, int w, int h) {
    size_t ink = 0, solid = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (level[size_t(y) * size_t(w) + size_t(x)] < kInkLevel) continue;
            ++ink;
            bool all = x > 0 && y > 0 && x + 1 < w && y + 1 < h;
            for (int j = -1; j <= 1 && all; ++j)
                for (int i = -1; i <= 1 && all; ++i)
                    all = level[size_t(y + j) * size_t(w) + size_t(x + i)] >= kInkLevel;
            solid += all;
        }
    return ink ? double(solid) / double(ink) : 1.0;
}

std::vector<uint8_t> thicken(const std::vector<uint8_t>& level, int w, int h) {
    std::vector<uint8_t> across(level.size()), out(level.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i)
                m = std::max(m, level[size_t(y) * size_t(w) + size_t(i)]);
            across[size_t(y) * size_t(w) + size_t(x)] = m;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                m = std::max(m, across[size_t(j) * size_t(w) + size_t(x)]);
            out[size_t(y) * size_t(w) + size_t(x)] = m;
        }
    return out;
}

// First code point of a UTF-8 character.
char32_t firstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    const auto b = [&](size_t i) { return i < s.size() ? char32_t(uint8_t(s[i])) : char32_t(0); };
    const char32_t c = b(0);
    if (c < 0x80) return c;
    if (c < 0xE0) return (c & 0x1F) << 6 | (b(1) & 0x3F);
    if (c < 0xF0) return (c & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    return (c & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

}  // namespace

void cutToImage(const Cut& cut, double x, double y, double* ix, double* iy) {
    const LineFrame& f = cut.frame;
    const double s = f.s0 + (x - cut.margin) / cut.scale, t = f.t1 - (y - cut.margin) / cut.scale;
    *ix = s * f.dx + t * f.ux();
    *iy = s * f.dy + t * f.uy();
}

double readScale(double height) { return std::clamp(kReadHeight / std::max(height, 1.0), 0.5, 6.0); }

Cut cutLine(const InkMap& ink, const PageInk& page, const std::vector<int>& pieces, const LineFrame& frame,
            double scale) {
    Cut cut;
    cut.frame = frame;
    cut.scale = scale;
    const int w = int(std::ceil(frame.length() * scale)) + 2 * cut.margin;
    const int h = int(std::ceil(frame.height() * scale)) + 2 * cut.margin;
    std::vector<char> own(page.pieces.size());
    for (int id : pieces) own[size_t(id)] = 1;
    const auto level = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= ink.width || y >= ink.height) return 0;
        const int id = page.at(x, y);
        // Faint edges belong to nobody; other lines' ink and line work stay out.
        if (id == kLineWork || (id >= 0 && !own[size_t(id)])) return 0;
        return ink.at(x, y);
    };
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double ix = 0, iy = 0;
            cutToImage(cut, x + 0.5, y + 0.5, &ix, &iy);
            // Bilinear between the four pixel centres around the point.
            const double fx = ix - 0.5, fy = iy - 0.5;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            const double ax = fx - x0, ay = fy - y0;
            const double v = (level(x0, y0) * (1 - ax) + level(x0 + 1, y0) * ax) * (1 - ay) +
                             (level(x0, y0 + 1) * (1 - ax) + level(x0 + 1, y0 + 1) * ax) * ay;
            out[size_t(y) * size_t(w) + size_t(x)] = uint8_t(std::lround(v));
        }
    for (int pass = 0; pass < 2 && solidShare(out, w, h) < 0.3; ++pass) out = thicken(out, w, h);
    cut.image.width = w;
    cut.image.height = h;
    cut.image.pixels.resize(out.size());
    std::transform(out.begin(), out.end(), cut.image.pixels.begin(), [](uint8_t v) { return uint8_t(255 - v); });
    return cut;
}

Reading makeReading(std::vector<Symbol> symbols, bool blanksBetweenWords) {
    Reading r;
    double sum = 0;
    for (const Symbol& s : symbols) {
        if (blanksBetweenWords && s.startsWord && !r.text.empty()) r.text += ' ';
        r.text += s.text;
        sum += s.confidence;
    }
    r.confidence = symbols.empty() ? 0 : sum / double(symbols.size());
    r.symbols = std::move(symbols);
    return r;
}

Reading readCut(tesseract::TessBaseAPI& api, const GreyImage& image, bool vertical) {
    std::unique_ptr<Pix, PixDeleter> pix(pixCreate(image.width, image.height, 8));
    if (!pix) return {};
    l_uint32* data = pixGetData(pix.get());
    const l_int32 wpl = pixGetWpl(pix.get());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) SET_DATA_BYTE(data + size_t(y) * size_t(wpl), x, image.at(x, y));
    api.SetPageSegMode(vertical ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_LINE);
    api.SetImage(pix.get());
    api.SetSourceResolution(300);
    std::vector<Symbol> symbols;
    if (api.Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
                if (!text || !*text.get()) continue;
                Symbol s;
                s.text = text.get();
                s.confidence = it->Confidence(tesseract::RIL_SYMBOL);
                s.startsWord = it->IsAtBeginningOf(tesseract::RIL_WORD);
                if (s.text == " ") continue;
                symbols.push_back(std::move(s));
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
    }
    api.Clear();
    return makeReading(std::move(symbols), !vertical);
}

bool hasLetterOrDigit(const Reading& reading) {
    return std::any_of(reading.symbols.begin(), reading.symbols.end(),
                       [](const Symbol& s) { return isLetterOrDigit(firstCodePoint(s.text)); });
}

bool mostlyKanji(const Reading& reading) {
    const auto kanji = std::count_if(reading.symbols.begin(), reading.symbols.end(), [](const Symbol& s) {
        const char32_t c = firstCodePoint(s.text);
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005;
    });
    return kanji > 0 && 2 * size_t(kanji) >= reading.symbols.size();
}

bool keepReading(const Reading& reading, double minConfidence) {
    size_t strong = 0;
    for (const Symbol& s : reading.symbols) strong += s.confidence >= minConfidence;
    return hasLetterOrDigit(reading) && 2 * strong >= reading.symbols.size();
}

}  // namespace vorlix::ocrengine
