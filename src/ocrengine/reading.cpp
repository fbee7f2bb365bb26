#include "ocrengine/reading.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "base/geometry.h"
#include "base/text.h"
#include "ocrengine/corrections.h"

namespace vorlix::ocrengine {
namespace {

// Pixels sampled to find the lettering's colour, and the share of them that makes one colour.
constexpr size_t kColourSamples = 160;
constexpr double kOneColour = 0.9;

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

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

void cutToImage(const Cut& cut, double x, double y, double* ix, double* iy) {
    const LineFrame& f = cut.frame;
    const double s = f.s0 + (x - cut.margin) / cut.scale, t = f.t1 - (y - cut.margin) / cut.scale;
    *ix = s * f.dx + t * f.ux();
    *iy = s * f.dy + t * f.uy();
}

double readScale(double height) { return std::clamp(kReadHeight / std::max(height, 1.0), 0.5, 6.0); }

// A slanted line drawn along the foot of slanted lettering takes the feet of E, L and B with
// it as line work; what of it lies within this share of the height above the baseline is
// read with the lettering.
constexpr double kFootBand = 0.15;
// Line work is set aside three pixels wide along a slanted line, so the lower ends of the
// strokes that stand on it go too: the feet lie up to that far under the ink left.
constexpr double kFootBelow = 3.5;
// An L's foot reaches this share of the lettering's height to the right of its stem.
constexpr double kFootReach = 0.6;
// Lettering turned less than about ten degrees off the axes is upright lettering whose
// axis was found a little off: the lines near it are borders, not drawn along it.
constexpr double kSlantedFrom = 0.17;  // the sine of ten degrees

bool takesFeet(const LineFrame& frame) { return std::min(std::abs(frame.dx), std::abs(frame.dy)) > kSlantedFrom; }

// A text is drawn in one colour. Where the pieces' ink holds two (lettering standing on a
// line of another colour, which joined it), the colour most of their pixels share; nothing
// where nearly all share one or the colours are not known.
std::optional<std::array<double, 3>> lettersColour(const InkMap& ink, const PageInk& page,
                                                   const std::vector<int>& pieces) {
    if (ink.tint.empty()) return std::nullopt;
    std::vector<std::array<double, 3>> tints;
    for (int id : pieces) {
        const PixelRect& box = page.pieces[size_t(id)].box;
        for (int64_t y = box.top; y < box.bottom(); ++y)
            for (int64_t x = box.left; x < box.right(); ++x)
                if (page.at(int(x), int(y)) == id && ink.isInk(int(x), int(y))) {
                    const auto& t = ink.tint[size_t(y) * size_t(ink.width) + size_t(x)];
                    tints.push_back({double(t[0]), double(t[1]), double(t[2])});
                }
    }
    if (tints.empty()) return std::nullopt;
    // Every k-th pixel is enough to tell the colours apart.
    const size_t step = std::max<size_t>(1, tints.size() / kColourSamples);
    std::vector<std::array<double, 3>> sample;
    for (size_t i = 0; i < tints.size(); i += step) sample.push_back(tints[i]);
    size_t bestShare = 0;
    const std::array<double, 3>* best = nullptr;
    for (const auto& t : sample) {
        const auto share =
            size_t(std::count_if(sample.begin(), sample.end(), [&](const auto& o) { return sameColour(t, o); }));
        if (share > bestShare) bestShare = share, best = &t;
    }
    if (!best || double(bestShare) >= kOneColour * double(sample.size())) return std::nullopt;
    return *best;
}

Cut cutLine(const InkMap& ink, const PageInk& page, const std::vector<int>& pieces, const LineFrame& frame,
            double scale, int margin, Feet feet) {
    Cut cut;
    cut.frame = frame;
    cut.scale = scale;
    cut.margin = margin;
    const int w = int(std::ceil(frame.length() * scale)) + 2 * cut.margin;
    const int h = int(std::ceil(frame.height() * scale)) + 2 * cut.margin;
    std::vector<char> own(page.pieces.size());
    for (int id : pieces) own[size_t(id)] = 1;
    const bool slanted = feet != Feet::none && takesFeet(frame);
    const double footTop = frame.t0 + kFootBand * frame.height();
    // The feet are looked for only under the characters that stand on the line: within each
    // such piece's extent along the line, and for an upright stroke (an L that lost its
    // foot) half the lettering's height beyond it. Between characters the line stays out: a
    // model reads lettering over a whole line badly.
    std::vector<std::pair<double, double>> under;
    if (slanted)
        for (int id : pieces) {
            const Piece& p = page.pieces[size_t(id)];
            if (!p.touchesLineWork) continue;
            const LineFrame f = frameOf(page, {id}, frame.dx, frame.dy);
            const bool upright = p.stroke && f.length() < 0.3 * frame.height();
            under.emplace_back(f.s0, f.s1 + (upright ? kFootReach * frame.height() : 0));
        }
    const std::optional<std::array<double, 3>> colour = lettersColour(ink, page, pieces);
    const auto level = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= ink.width || y >= ink.height) return 0;
        if (colour && ink.at(x, y) > 0) {
            const auto& t = ink.tint[size_t(y) * size_t(ink.width) + size_t(x)];
            if (!sameColour(*colour, {double(t[0]), double(t[1]), double(t[2])})) return 0;
        }
        const int id = page.at(x, y);
        if (id == kLineWork && slanted) {
            const double s = (x + 0.5) * frame.dx + (y + 0.5) * frame.dy;
            const double t = (x + 0.5) * frame.ux() + (y + 0.5) * frame.uy();
            const bool below = feet == Feet::all ? s >= frame.s0 && s <= frame.s1
                                                 : std::any_of(under.begin(), under.end(), [&](const auto& r) {
                                                       return s >= r.first && s <= r.second;
                                                   });
            if (below && t >= frame.t0 - kFootBelow && t <= footTop) return ink.at(x, y);
        }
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

namespace {

std::vector<Symbol> recognize(tesseract::TessBaseAPI& api, Pix* pix, tesseract::PageSegMode mode) {
    api.SetPageSegMode(mode);
    api.SetImage(pix);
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
                int top = 0, bottom = 0;
                it->BoundingBox(tesseract::RIL_SYMBOL, &s.left, &top, &s.right, &bottom);
                if (s.text == " ") continue;
                symbols.push_back(std::move(s));
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
    }
    api.Clear();
    return symbols;
}

}  // namespace

Reading readCut(tesseract::TessBaseAPI& api, const GreyImage& image, bool vertical, CutAs as) {
    std::unique_ptr<Pix, PixDeleter> pix(pixCreate(image.width, image.height, 8));
    if (!pix) return {};
    l_uint32* data = pixGetData(pix.get());
    const l_int32 wpl = pixGetWpl(pix.get());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) SET_DATA_BYTE(data + size_t(y) * size_t(wpl), x, image.at(x, y));
    if (vertical) return makeReading(recognize(api, pix.get(), tesseract::PSM_SINGLE_BLOCK_VERT_TEXT), false);
    // Tesseract's own line finding, even on a cut-out of one line, sometimes finds no line in
    // it (two bold kanji, "承認", read as nothing): the cut-out is then read as the line it is.
    if (as == CutAs::rawLine) return makeReading(recognize(api, pix.get(), tesseract::PSM_RAW_LINE), true);
    std::vector<Symbol> symbols = recognize(api, pix.get(), tesseract::PSM_SINGLE_LINE);
    if (symbols.empty()) symbols = recognize(api, pix.get(), tesseract::PSM_RAW_LINE);
    return makeReading(std::move(symbols), true);
}

// The hole of a 0 spans this share of its height at least; those of 6 and 9 about half.
constexpr double kZeroHole = 0.7;
// A 2 whose bar a line took comes down to its foot within this share of its width from its
// left end.
constexpr double kTwoFootLeft = 0.12;
// A diameter mark is at most this much wider than high.
constexpr double kMarkWidest = 1.3;
// The sides of the stroke fonts' φ rise this share of its height at least.
constexpr double kBowlSide = 0.3;

// The pieces of a cut-out's ink (8-connected): each pixel's piece, or -1, and their boxes.
struct CutPieces {
    std::vector<int> label;
    std::vector<PixelRect> boxes;
};

// A cut-out's ink: pixels darker than this; faint ink, edges of thin strokes included.
constexpr int kInkDarkerThan = 128;
constexpr int kFaintInkDarkerThan = 170;

CutPieces piecesOf(const GreyImage& image, int darkerThan = kInkDarkerThan) {
    const int w = image.width, h = image.height;
    CutPieces p;
    p.label.assign(size_t(w) * size_t(h), -1);
    const auto ink = [&](int x, int y) { return image.at(x, y) < darkerThan; };
    const auto index = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    std::vector<size_t> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (p.label[index(x0, y0)] >= 0 || !ink(x0, y0)) continue;
            const int id = int(p.boxes.size());
            PixelRect box{x0, y0, 1, 1};
            p.label[index(x0, y0)] = id;
            stack.push_back(index(x0, y0));
            while (!stack.empty()) {
                const size_t i = stack.back();
                stack.pop_back();
                const int x = int(i % size_t(w)), y = int(i / size_t(w));
                box = withPixel(box, x, y);
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                        if (p.label[index(nx, ny)] < 0 && ink(nx, ny)) {
                            p.label[index(nx, ny)] = id;
                            stack.push_back(index(nx, ny));
                        }
            }
            p.boxes.push_back(box);
        }
    return p;
}

// Holes of a piece: background inside its box (other pieces count as background) that cannot
// reach the box's edge without crossing the piece; holes of a few pixels, where thickened
// strokes meet at a slant, are left out.
struct Hole {
    double sx = 0, sy = 0;
    int n = 0;
    int top = 0, bottom = 0;  // rows within the box, bottom inclusive
};

std::vector<Hole> holesOf(const CutPieces& p, int width, int id) {
    const PixelRect& box = p.boxes[size_t(id)];
    const int bw = int(box.width), bh = int(box.height);
    const auto own = [&](int x, int y) {
        return p.label[size_t(box.top + y) * size_t(width) + size_t(box.left + x)] == id;
    };
    std::vector<int> region(size_t(bw) * size_t(bh), -1);
    std::vector<Hole> holes;
    std::vector<size_t> stack;
    const int minHole = std::max(6, bh * bh / 80);
    for (int y1 = 0; y1 < bh; ++y1)
        for (int x1 = 0; x1 < bw; ++x1) {
            if (own(x1, y1) || region[size_t(y1) * size_t(bw) + size_t(x1)] >= 0) continue;
            Hole hole;
            hole.top = y1, hole.bottom = y1;
            bool open = false;
            region[size_t(y1) * size_t(bw) + size_t(x1)] = 0;
            stack.push_back(size_t(y1) * size_t(bw) + size_t(x1));
            while (!stack.empty()) {
                const size_t i = stack.back();
                stack.pop_back();
                const int x = int(i % size_t(bw)), y = int(i / size_t(bw));
                hole.sx += x, hole.sy += y, ++hole.n;
                hole.top = std::min(hole.top, y), hole.bottom = std::max(hole.bottom, y);
                open = open || x == 0 || y == 0 || x == bw - 1 || y == bh - 1;
                const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& q : nb) {
                    if (q[0] < 0 || q[1] < 0 || q[0] >= bw || q[1] >= bh || own(q[0], q[1])) continue;
                    int& m = region[size_t(q[1]) * size_t(bw) + size_t(q[0])];
                    if (m >= 0) continue;
                    m = 0;
                    stack.push_back(size_t(q[1]) * size_t(bw) + size_t(q[0]));
                }
            }
            if (!open && hole.n >= minHole) holes.push_back(hole);
        }
    return holes;
}

namespace {

std::vector<InkMark> marksAt(const GreyImage& image, bool onLineWork, int darkerThan) {
    const int w = image.width, h = image.height;
    std::vector<InkMark> marks;
    if (w <= 0 || h <= 0) return marks;
    const CutPieces cutPieces = piecesOf(image, darkerThan);
    const std::vector<int>& label = cutPieces.label;
    const std::vector<PixelRect>& boxes = cutPieces.boxes;
    const auto index = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    // Characters are at least this high; smaller pieces are dots, dashes and crumbs.
    const int minHeight = std::max(4, int(0.45 * (h - 2 * kReadMargin)));
    for (size_t id = 0; id < boxes.size(); ++id) {
        const PixelRect& box = boxes[id];
        // Within the image: its columns fit in an int.
        const int left = box.left, right = int(box.right()), bw = box.width, bh = box.height;
        // One character: not a run of them joined by a line along their feet.
        if (bh < minHeight || bw < 4 || bw > kMarkWidest * bh) continue;
        const auto own = [&](int x, int y) { return label[index(left + x, box.top + y)] == int(id); };
        // The character after it, if any.
        const PixelRect* after = nullptr;
        for (const PixelRect& o : boxes)
            if (&o != &box && o.height >= minHeight && o.left >= right - 1 && (!after || o.left < after->left))
                after = &o;
        const std::vector<Hole> holes = holesOf(cutPieces, w, int(id));
        std::vector<const Hole*> big;
        for (const Hole& hole : holes) big.push_back(&hole);
        if (big.size() == 2) {
            double ax = big[0]->sx / big[0]->n, ay = big[0]->sy / big[0]->n;
            double bx = big[1]->sx / big[1]->n, by = big[1]->sy / big[1]->n;
            if (ax > bx) std::swap(ax, bx), std::swap(ay, by);
            // y down: a "/" leaves the left hole higher; the holes of an upright or
            // slanted 8 lie one above the other, the lower one never further left. (Those
            // of 8 and B lie within 0.05 of their distance of upright; a narrow Ø's steep
            // slash leaves them 0.15 across.)
            const double dx = bx - ax, dy = by - ay;
            // The mark's columns are those about its holes, as far either way: a slashed
            // zero may be joined to the digit before it ("50" of "1/50"), its holes at that
            // piece's end, and a Ø's slash may reach further one way than the other.
            const double middle = (ax + bx) / 2, half = std::min(middle, bw - middle);
            const int from = left + int(std::lround(middle - half)), to = left + int(std::lround(middle + half));
            if (dx > 0 && std::abs(dy) < 0.25 * dx) {
                marks.push_back({from, to, "φ"});
                continue;
            }
            if (dy > 0 && dx >= 0.12 * dy) {
                marks.push_back({from, to, "Ø"});
                continue;
            }
        }
        // The stroke font's "φ": an open bowl on an upright stem through its middle that
        // reaches below the next character, or down to its foot where the line the value
        // stands on cut the stem off there.
        if (!after) continue;
        const bool belowNext = box.bottom() - after->bottom() >= 0.12 * bh;
        if (!belowNext && !(onLineWork && box.bottom() >= after->bottom() - 1)) continue;
        int stem = 0, longest = 0;
        for (int x = 0; x < bw; ++x) {
            int n = 0;
            for (int y = 0; y < bh; ++y) n += own(x, y);
            if (n > longest) longest = n, stem = x;
        }
        if (longest < 0.8 * bh || stem < 0.25 * bw || stem > 0.75 * bw) continue;
        int leftInk = 0, rightInk = 0;
        // The rows the ink either side of the stem spans: a bowl's sides rise, a bar across
        // a stem ("+", "4") lies flat.
        int leftTop = bh, leftFoot = -1, rightTop = bh, rightFoot = -1, leftRows = 0, rightRows = 0;
        for (int y = 0; y < bh; ++y) {
            bool leftRow = false, rightRow = false;
            for (int x = 0; x < bw; ++x) {
                if (!own(x, y)) continue;
                (x < stem - 3 ? leftInk : x > stem + 3 ? rightInk : longest) += 1;
                if (x < stem - 3) leftTop = std::min(leftTop, y), leftFoot = std::max(leftFoot, y), leftRow = true;
                if (x > stem + 3) rightTop = std::min(rightTop, y), rightFoot = std::max(rightFoot, y), rightRow = true;
            }
            leftRows += leftRow, rightRows += rightRow;
        }
        // Each side unbroken from its top to its foot: the bars of "±" stand apart.
        const bool sides = std::min(leftFoot - leftTop, rightFoot - rightTop) >= kBowlSide * bh &&
                           leftRows >= leftFoot - leftTop && rightRows >= rightFoot - rightTop;
        if ((belowNext || sides) && std::min(leftInk, rightInk) >= std::max(bh / 3, std::max(leftInk, rightInk) / 3))
            marks.push_back({left, right, "φ"});
    }
    return marks;
}

}  // namespace

std::vector<InkMark> diameterMarks(const GreyImage& image, bool onLineWork) {
    std::vector<InkMark> marks = marksAt(image, onLineWork, kInkDarkerThan);
    // The thin slash of a face's Ø may be fainter than its ring: the ring's one hole is then
    // two where faint ink counts too. (Not so for φ: the corner of a 4's triangle comes out
    // as a second hole beside the first.)
    if (marks.empty())
        for (InkMark& m : marksAt(image, onLineWork, kFaintInkDarkerThan))
            if (m.text == "Ø") m.faint = true, marks.push_back(std::move(m));
    return marks;
}

// How far a t's bar reaches out from its stem on either side, of its height at least.
constexpr double kBarReach = 0.15;

namespace {

bool isDigit(const Symbol& s) { return s.text.size() == 1 && std::isdigit(static_cast<unsigned char>(s.text[0])); }

}  // namespace

Reading withDigitShapes(const Reading& reading, const GreyImage& image, bool onLine, bool lineTaken) {
    // A 1 starting a word before a digit or "=" may be a thickness's t ("t9", "t=12").
    const auto thicknessT = [&](size_t i) {
        const auto& r = reading.symbols;
        return r[i].text == "1" && (i == 0 || r[i].startsWord) && i + 1 < r.size() && !r[i + 1].startsWord &&
               (r[i + 1].text == "=" || isDigit(r[i + 1]));
    };
    const auto checked = [&](size_t i) {
        const std::string& t = reading.symbols[i].text;
        return t == "6" || t == "9" || t == "5" || (t == "7" && !onLine) || thicknessT(i);
    };
    bool any = false;
    for (size_t i = 0; i < reading.symbols.size(); ++i) any = any || checked(i);
    if (image.width <= 0 || !any) return reading;
    const CutPieces cutPieces = piecesOf(image);
    const int minHeight = std::max(4, int(0.45 * (image.height - 2 * kReadMargin)));
    Reading out = reading;
    bool changed = false;
    for (size_t k = 0; k < out.symbols.size(); ++k) {
        if (!checked(k)) continue;
        Symbol& s = out.symbols[k];
        // The character's piece: the tallest whose middle lies in the symbol's columns.
        int id = -1;
        for (size_t i = 0; i < cutPieces.boxes.size(); ++i) {
            const PixelRect& b = cutPieces.boxes[i];
            const double mid = double(b.left) + double(b.width) / 2;
            if (b.height >= minHeight && mid >= s.left && mid <= s.right &&
                (id < 0 || b.height > cutPieces.boxes[size_t(id)].height))
                id = int(i);
        }
        if (id < 0) continue;
        const PixelRect& b = cutPieces.boxes[size_t(id)];
        const auto ownAt = [&](int x, int y) {
            return cutPieces.label[size_t(y) * size_t(image.width) + size_t(x)] == id;
        };
        if (s.text == "1") {
            // A t's bar crosses its stem a third of the way down, straight across and out on
            // both sides; a 1's flag slants out to the left only, from its top.
            // The stem's edges where it stands alone, three quarters of the way down.
            const int y0 = b.top + int(0.75 * b.height);
            int stemLeft = b.right(), stemRight = -1;
            for (int x = b.left; x < b.right(); ++x)
                if (ownAt(x, y0)) stemLeft = std::min(stemLeft, x), stemRight = std::max(stemRight, x);
            const int reach = std::max(1, int(kBarReach * b.height));
            bool bar = false;
            for (int y = b.top + int(0.2 * b.height); y < b.top + int(0.6 * b.height) && !bar && stemRight >= 0; ++y) {
                bool across = stemLeft - reach >= b.left && stemRight + reach < b.right();
                for (int x = stemLeft - reach; x <= stemRight + reach && across; ++x) across = ownAt(x, y);
                bar = across;
            }
            if (bar) s.text.assign(1, 't'), changed = true;
            continue;
        }
        if (s.text == "5" || s.text == "7") {
            if (b.width > b.height) continue;
            if (s.text == "5") {
                // A 5's stem stands under the left end of its top bar; a flat-topped 3 has
                // nothing there (a bowl may reach further left than either).
                int barLeft = b.right();
                for (int y = b.top; y < b.top + std::max(1, int(0.12 * b.height)); ++y)
                    for (int x = b.left; x < b.right(); ++x)
                        if (ownAt(x, y)) barLeft = std::min(barLeft, x);
                int n = 0;
                for (int y = b.top + int(0.15 * b.height); y < b.top + int(0.45 * b.height); ++y)
                    for (int x = barLeft; x < std::min(int(b.right()), barLeft + int(0.25 * b.width) + 1); ++x)
                        n += ownAt(x, y);
                if (n == 0) s.text.assign(1, '3'), changed = true;
            } else {
                // A 7 ends in its stem at the foot; a 2 in a bar across, or where a line along
                // the lettering's foot took the bar with it, at its left end: a 7's stem comes
                // down a third of the way across.
                int lo = b.right(), hi = -1;
                for (int y = int(b.bottom()) - std::max(1, int(0.12 * b.height)); y < b.bottom(); ++y)
                    for (int x = b.left; x < b.right(); ++x)
                        if (ownAt(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
                if (hi - lo + 1 >= 0.75 * b.width || (lineTaken && lo - b.left <= kTwoFootLeft * b.width))
                    s.text.assign(1, '2'), changed = true;
            }
            continue;
        }
        const std::vector<Hole> holes = holesOf(cutPieces, image.width, id);
        const double height = double(cutPieces.boxes[size_t(id)].height);
        if (holes.size() == 1 && holes.front().bottom - holes.front().top + 1 >= kZeroHole * height) {
            s.text.assign(1, '0');  // (assigning "0" trips GCC 12's -Wrestrict)
            changed = true;
        }
    }
    if (!changed) return reading;
    return makeReading(std::move(out.symbols), true);
}

Reading withDiameterMarks(const Reading& reading, const std::vector<InkMark>& marks) {
    if (marks.empty()) return reading;
    std::vector<Symbol> symbols = reading.symbols;
    const auto isAlnum = [](const Symbol& s) {
        const char32_t c = firstCodePoint(s.text);
        return c < 0x80 && std::isalnum(int(c));
    };
    for (const InkMark& mark : marks) {
        // What was read over the mark's ink, and the first character after it.
        std::vector<size_t> over;
        size_t after = symbols.size(), before = symbols.size();
        for (size_t i = 0; i < symbols.size(); ++i) {
            const int mid = (symbols[i].left + symbols[i].right) / 2;
            if (mid < mark.left)
                before = i;
            else if (mid < mark.right)
                over.push_back(i);
            else if (after == symbols.size())
                after = i;
        }
        // The model's boxes are rough: one character read over the mark that reaches well
        // past it is the character after a mark the model did not read ("75" for "φ75").
        if (mark.text == "φ" && over.size() == 1 &&
            symbols[over.front()].right - mark.right > (mark.right - mark.left) / 2) {
            after = over.front();
            over.clear();
        }
        // The character after the mark: a digit it overlaps, or the first one beyond it.
        size_t next = after;
        for (size_t k = 1; k < over.size() && next == after; ++k)
            if (isDigit(firstCodePoint(symbols[over[k]].text))) next = over[k];
        const bool digitAfter = next < symbols.size() && isDigit(firstCodePoint(symbols[next].text));
        const size_t at = over.empty() ? after : over.front();
        const bool digitBefore = before < symbols.size() && (at == symbols.size() || !symbols[at].startsWord) &&
                                 isDigit(firstCodePoint(symbols[before].text));
        // No diameter follows a tolerance's sign: a slashed zero does ("±0.5", the Japanese
        // model's "土" for the sign).
        const char32_t sign = before < symbols.size() ? firstCodePoint(symbols[before].text) : 0;
        const bool signBefore = sign == U'±' || sign == U'土' || sign == U'+';
        if (!digitAfter && !(mark.text == "Ø" && (digitBefore || signBefore) && !over.empty())) continue;
        // Within a number a faint slash is as likely an edge of a 9's or 6's stroke.
        if (mark.faint && digitBefore) continue;
        std::string text = mark.text;
        if (text == "Ø") {
            // Fonts with a slashed zero draw it as "Ø": within a number it is a zero, and
            // after a letter it is left as read.
            if (digitBefore || signBefore)
                text = "0";
            else if (before < symbols.size() && isAlnum(symbols[before]) && at < symbols.size() &&
                     !symbols[at].startsWord)
                continue;
        }
        if (!over.empty()) {
            const char32_t c = firstCodePoint(symbols[over.front()].text);
            if (c >= 0x4E00 && c <= 0x9FFF) continue;
            Symbol& s = symbols[over.front()];
            s.text = text;
            s.left = mark.left, s.right = mark.right;
            if (digitAfter) {
                s.confidence = std::max(s.confidence, symbols[next].confidence);
                symbols[next].startsWord = false;
            }
            // Other pieces of the mark read as signs go; a digit a mark before a number
            // overlaps stays, but a slashed zero read as two digits ("09") is one.
            for (size_t k = over.size(); k-- > 1;)
                if (text == "0" || !isDigit(firstCodePoint(symbols[over[k]].text)))
                    symbols.erase(symbols.begin() + std::ptrdiff_t(over[k]));
        } else {
            Symbol s;
            s.text = text;
            s.left = mark.left, s.right = mark.right;
            s.confidence = symbols[after].confidence;
            s.startsWord = symbols[after].startsWord;
            symbols[after].startsWord = false;
            symbols.insert(symbols.begin() + std::ptrdiff_t(after), std::move(s));
        }
    }
    return makeReading(std::move(symbols), true);
}

Reading withPlusMinus(const Reading& reading, const GreyImage& image, bool onLine) {
    std::vector<Symbol> symbols = reading.symbols;
    bool changed = false;
    for (Symbol& s : symbols) {
        // The stroke fonts' "±" is read as "4" or "2" too; its bar stands apart under the
        // plus, where a 4 has one bar only, or is its foot under a centred arm.
        const bool four = s.text == "4", two = s.text == "2";
        if (s.text != "+" && !four && !two) continue;
        const int left = std::max(0, s.left), right = std::min(image.width, s.right);
        if (right - left < 3) continue;
        int bars = 0;
        bool inBar = false, apart = false, blank = false;
        // The ink above the first bar and below the last: the plus's arm, centred, over a
        // "±" whose bar is its foot; a 4's stem runs on under its one bar.
        // Between the bars, only the plus's lower arm, centred too: a 2's stroke crosses
        // from one side to the other there.
        bool armCentred = true, armAbove = false, underLast = false, betweenCentred = true;
        const int third = (right - left) / 3;
        for (int y = 0; y < image.height; ++y) {
            int n = 0, from = right, to = left;
            for (int x = left; x < right; ++x)
                if (image.at(x, y) < 128) ++n, from = std::min(from, x), to = x;
            const bool bar = n >= 0.6 * (right - left);
            if (n > 0 && !bar && bars == 0) {
                armAbove = true;
                armCentred = armCentred && from >= left + third && to < right - third;
            }
            if (n > 0 && !bar && bars == 1)
                betweenCentred = betweenCentred && from >= left + third && to < right - third;
            if (bar && !inBar && bars > 0 && blank) apart = true;
            if (bar && !inBar) underLast = false;
            bars += bar && !inBar;
            inBar = bar;
            if (bars > 0 && n == 0) blank = true;
            if (bar) blank = false;
            if (!bar && bars > 0 && n > 0) underLast = true;
        }
        // (The bar of a stroke font's "±", drawn close under the plus, joins its arm once thickened.)
        const bool footBar = bars == 2 && !underLast && armAbove && armCentred;
        if (two ? !onLine && footBar && betweenCentred : bars >= 2 && (apart || (!onLine && (!four || footBar))))
            s.text = "±", changed = true;
    }
    return changed ? makeReading(std::move(symbols), true) : reading;
}

double uncoveredShare(const Reading& reading, const GreyImage& image, int margin) {
    const int tall = std::max(1, (image.height - 2 * margin) / 4);
    std::vector<char> covered(size_t(std::max(0, image.width)));
    // A character's box may fall a pixel or two short of its ink.
    for (const Symbol& s : reading.symbols)
        for (int x = std::max(0, s.left - 2); x < std::min(image.width, s.right + 2); ++x) covered[size_t(x)] = 1;
    int lettering = 0, uncovered = 0;
    for (int x = 0; x < image.width; ++x) {
        int ink = 0;
        for (int y = 0; y < image.height; ++y) ink += image.at(x, y) < 128;
        if (ink < tall) continue;
        ++lettering;
        uncovered += !covered[size_t(x)];
    }
    return lettering ? double(uncovered) / lettering : 0;
}

std::optional<Reading> consensus(const std::vector<Reading>& readings) {
    if (readings.size() < 3) return std::nullopt;
    const size_t n = readings.front().symbols.size();
    for (const Reading& r : readings)
        if (r.symbols.size() != n || n == 0) return std::nullopt;
    std::vector<Symbol> symbols;
    for (size_t i = 0; i < n; ++i) {
        const Symbol* chosen = nullptr;
        size_t votes = 0;
        for (const Reading& r : readings) {
            const Symbol& s = r.symbols[i];
            const auto v = size_t(std::count_if(readings.begin(), readings.end(),
                                                [&](const Reading& o) { return o.symbols[i].text == s.text; }));
            if (v > votes || (v == votes && s.confidence > chosen->confidence)) chosen = &s, votes = v;
        }
        Symbol s = *chosen;
        for (const Reading& r : readings)
            if (r.symbols[i].text == s.text) s.confidence = std::max(s.confidence, r.symbols[i].confidence);
        symbols.push_back(std::move(s));
    }
    return makeReading(std::move(symbols), false);
}

namespace {

// Whether two characters lie in columns of their own: a model also reads a digit twice, the
// second over the first ("44350" of 4350, the 4s sharing columns).
bool apart(const Symbol& a, const Symbol& b) {
    const int overlap = std::min(a.right, b.right) - std::max(a.left, b.left);
    return 4 * overlap < std::min(a.right - a.left, b.right - b.left);
}

}  // namespace

std::optional<Reading> surerLetters(const Reading& latin, const Reading& other) {
    // One digit less at either end and the rest the same, where the Latin model read a digit
    // twice over its ink ("33000" of 3000): the two are one.
    if (latin.symbols.size() == other.symbols.size() + 1 && !other.symbols.empty()) {
        const size_t n = other.symbols.size();
        const auto same = [&](size_t from) {
            for (size_t i = 0; i < n; ++i)
                if (latin.symbols[from + i].text != other.symbols[i].text) return false;
            return true;
        };
        std::vector<Symbol> symbols = latin.symbols;
        const auto joined = [&](size_t a, size_t b) {
            if (!isDigit(symbols[a]) || !isDigit(symbols[b]) || apart(symbols[a], symbols[b])) return false;
            symbols[b].left = std::min(symbols[a].left, symbols[b].left);
            symbols[b].right = std::max(symbols[a].right, symbols[b].right);
            symbols[b].startsWord = symbols[b].startsWord || symbols[a].startsWord;
            symbols.erase(symbols.begin() + ptrdiff_t(a));
            return true;
        };
        if ((same(1) && joined(0, 1)) || (same(0) && joined(n, n - 1))) return makeReading(std::move(symbols), true);
        return std::nullopt;
    }
    // One digit more at either end, surely read, and the rest the same: the Latin model reads
    // the two 1s of "1140" as one.
    if (other.symbols.size() == latin.symbols.size() + 1 && !latin.symbols.empty()) {
        const auto same = [&](size_t from) {
            for (size_t i = 0; i < latin.symbols.size(); ++i)
                if (latin.symbols[i].text != other.symbols[from + i].text) return false;
            return true;
        };
        const auto sureDigit = [](const Symbol& s) { return isDigit(s) && s.confidence >= kSureSparse; };
        std::vector<Symbol> symbols = latin.symbols;
        if (sureDigit(other.symbols.front()) && same(1) && apart(other.symbols[0], other.symbols[1])) {
            symbols.insert(symbols.begin(), other.symbols.front());
            symbols[1].startsWord = false;
            return makeReading(std::move(symbols), true);
        }
        if (sureDigit(other.symbols.back()) && same(0) &&
            apart(other.symbols.back(), other.symbols[other.symbols.size() - 2])) {
            symbols.push_back(other.symbols.back());
            symbols.back().startsWord = false;
            return makeReading(std::move(symbols), true);
        }
        return std::nullopt;
    }
    if (latin.symbols.size() != other.symbols.size()) return std::nullopt;
    std::vector<Symbol> symbols = latin.symbols;
    bool changed = false;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const Symbol& o = other.symbols[i];
        const auto kind = [](const std::string& t) {
            const auto c = t.size() == 1 ? static_cast<unsigned char>(t[0]) : 0;
            return std::isdigit(c) ? 1 : std::isalpha(c) ? 2 : 0;
        };
        // A letter for a letter, a digit for a digit, either for a sign the Latin model
        // made up ("&" for 8): a letter read in place of a digit is the Japanese model's
        // slip more often than not ("Z" for 2).
        const int was = kind(symbols[i].text), is = kind(o.text);
        if (is == 0 || (was != 0 && was != is) || o.text == symbols[i].text ||
            o.confidence < symbols[i].confidence + kSurerLetter)
            continue;
        symbols[i].text = o.text;
        symbols[i].confidence = o.confidence;
        changed = true;
    }
    if (!changed) return std::nullopt;
    return makeReading(std::move(symbols), true);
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

double choiceScore(const Reading& r) {
    float weakest = 100;
    bool japanese = !r.symbols.empty();
    for (const Symbol& s : r.symbols) {
        weakest = std::min(weakest, s.confidence);
        japanese = japanese && isJapaneseText(s.text);
    }
    const double tie = japanese && weakest >= kConfidentJapanese ? kJapaneseTie : 0;
    // A reading without a letter or digit would be dropped, so it does not compete.
    const double dropped = hasLetterOrDigit(r) ? 0 : 100;
    return r.confidence - 0.5 * (100 - weakest) + tie - dropped;
}

bool keepReading(const Reading& reading, double minConfidence) {
    size_t strong = 0;
    for (const Symbol& s : reading.symbols) strong += s.confidence >= minConfidence;
    return hasLetterOrDigit(reading) && 2 * strong >= reading.symbols.size();
}

namespace {

// A Japanese character, not one of the marks the Japanese model reads for Latin dashes and
// letters.
bool japaneseLetter(const Symbol& s) {
    if (!isJapaneseText(s.text)) return false;
    const std::u32string c = toUtf32(s.text);
    return c.size() != 1 ||
           (c[0] != U'ー' && c[0] != U'ト' && c[0] != U'ロ' && c[0] != U'口' && c[0] != U'工' && c[0] != U'一');
}

}  // namespace

std::optional<LatinTail> latinTailOf(const Reading& r) {
    for (size_t i = r.symbols.size(); i-- > 0;)
        if (japaneseLetter(r.symbols[i])) return LatinTail{i + 1, r.symbols[i].right};
    return std::nullopt;
}

bool isKanji(const Symbol& s) {
    const std::u32string c = toUtf32(s.text);
    return c.size() == 1 && c[0] >= 0x3400 && c[0] <= 0x9FFF;
}

Script scriptOf(const Reading& r) {
    size_t japanese = 0, kanji = 0;
    for (const Symbol& s : r.symbols) {
        if (!japaneseLetter(s)) continue;
        ++japanese;
        kanji += isKanji(s);
    }
    const size_t n = r.symbols.size();
    if (kanji >= 2 && 3 * kanji >= n) return Script::kanji;
    if (japanese >= 2 && 5 * japanese >= 3 * n) return Script::kana;
    return Script::latin;
}

bool sparseLineStands(const Reading& r) {
    if (!std::all_of(r.symbols.begin(), r.symbols.end(), [](const Symbol& s) { return s.confidence >= kSureSparse; }))
        return false;
    if (scriptOf(r) != Script::latin) return true;
    size_t digits = 0;
    for (const Symbol& s : r.symbols) {
        if (isJapaneseText(s.text)) return false;
        digits += s.text.size() == 1 && std::isdigit(static_cast<unsigned char>(s.text[0]));
    }
    return r.symbols.size() == 2 ? digits >= 1 : r.symbols.size() >= 3 && digits >= 2;
}

}  // namespace vorlix::ocrengine
