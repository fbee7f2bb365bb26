#include "ocrengine/lines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>

namespace vorlix::ocrengine {
namespace {

constexpr double kPi = std::numbers::pi;
// An axis within this of a quarter turn is taken as exactly that: drawings are mostly
// upright, and an exact frame cuts the lettering without interpolation. The stem of a
// stroke-font φ, reaching below the digits after it, leans the axis of "φ45" by 9 degrees.
constexpr double kSnap = 10.0 * kPi / 180;
// Axes tried around a first guess, a degree apart each way.
constexpr int kRefineSteps = 12;
// The share of a line's ink, in per cent, left out at either side when measuring its width
// across an axis.
constexpr size_t kAxisTrim = 3;
// A piece this much smaller than its one neighbour is a small letter beside a capital, not
// a second character showing the word's direction; smaller yet, a stop, which stands in line
// with its letter's foot ("O." of "NO.").
constexpr double kSmallLetter = 0.8;
constexpr double kDotOfLetter = 0.4;
// Lines whose axes differ by more than this lie across each other.
constexpr double kAcrossLines = kPi / 4;
// Word axes that differ by less than this are one direction.
constexpr double kSameDirection = 12.0 * kPi / 180;

class Groups {
public:
    explicit Groups(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), size_t(0)); }
    size_t root(size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(size_t a, size_t b) { parent_[root(a)] = root(b); }

private:
    std::vector<size_t> parent_;
};

// The main axis of a cloud of points given by its moments, 0 to pi, and how elongated it
// is (the ratio of the spreads along and across; infinite for a straight cloud).
struct Axis {
    double angle = 0;
    double elongation = 1;
};

Axis axisOf(double n, double sx, double sy, double sxx, double syy, double sxy) {
    if (n < 2) return {};
    const double mx = sx / n, my = sy / n;
    const double vxx = sxx / n - mx * mx, vyy = syy / n - my * my, vxy = sxy / n - mx * my;
    const double mean = (vxx + vyy) / 2, diff = std::sqrt(std::max(0.0, (vxx - vyy) * (vxx - vyy) / 4 + vxy * vxy));
    const double major = mean + diff, minor = std::max(0.0, mean - diff);
    Axis a;
    a.angle = 0.5 * std::atan2(2 * vxy, vxx - vyy);
    if (a.angle < 0) a.angle += kPi;
    a.elongation = minor > 1e-9 ? std::sqrt(major / minor) : std::numeric_limits<double>::infinity();
    return a;
}

// The direction of a group: the axis of its pieces' centres where they clearly run one
// way (so "11" lies flat though each 1 stands up), else that of its ink where that is
// clearly long; otherwise unknown.
bool directionOf(const std::vector<Piece>& pieces, const std::vector<int>& members, double* angle) {
    // Two centres always make a line, often a slanted one ("IL"): three at least.
    if (members.size() >= 3) {
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int i : members) {
            const double x = pieces[size_t(i)].cx(), y = pieces[size_t(i)].cy();
            n += 1, sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
        }
        const Axis a = axisOf(n, sx, sy, sxx, syy, sxy);
        if (a.elongation >= 2.5) {
            *angle = a.angle;
            return true;
        }
    }
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int i : members) {
        const Piece& p = pieces[size_t(i)];
        n += p.pixels, sx += p.sx, sy += p.sy, sxx += p.sxx, syy += p.syy, sxy += p.sxy;
    }
    const Axis a = axisOf(n, sx, sy, sxx, syy, sxy);
    if (members.size() < 2 || a.elongation < 1.6) return false;
    if (members.size() == 2) {
        // Two pieces lie along the line between them: an ink axis across it is that of
        // their strokes ("IL" whose upright strokes lean the ink to 65 degrees), and says
        // nothing of the word's direction.
        const Piece &p = pieces[size_t(members[0])], &q = pieces[size_t(members[1])];
        const double between = std::atan2(q.cy() - p.cy(), q.cx() - p.cx());
        if (angleBetween(between, a.angle) > kPi / 6) return false;
        // Nor do a capital and a small letter beside it ("No" of "No.5"), whose middles stand
        // at different heights: their sizes across the line between them differ.
        const auto across = [&](const Piece& r) {
            return std::abs(std::cos(between)) * r.box.height + std::abs(std::sin(between)) * r.box.width;
        };
        const double tall = std::max(across(p), across(q)), small = std::min(across(p), across(q));
        if (small < kSmallLetter * tall && small >= kDotOfLetter * tall) return false;
    }
    *angle = a.angle;
    return true;
}

// Whether the point (x, y) lies in r widened by `margin` on every side. The point need not
// be whole: it is a half-pixel step on the way from one centre to another.
bool holds(const PixelRect& r, double x, double y, double margin = 0) {
    return x >= r.left - margin && x < r.right() + margin && y >= r.top - margin && y < r.bottom() + margin;
}

// No drawn line runs through the gap between two things (a cell border between two
// entries); one through either of them (text touching or crossed by a line) does not count,
// nor one within a thin line's width of both: a line through lettering cuts it into pieces
// that stand that far apart. A border that one of them only touches still parts them.
bool clearBetween(const PageInk& page, double x0, double y0, double x1, double y1, const PixelRect& a,
                  const PixelRect& b) {
    // Half-pixel steps: whole ones can step over a one-pixel line.
    const int steps = int(std::ceil(2 * std::max(std::abs(x1 - x0), std::abs(y1 - y0))));
    for (int k = 1; k < steps; ++k) {
        const double f = double(k) / steps;
        const double x = x0 + (x1 - x0) * f, y = y0 + (y1 - y0) * f;
        if (holds(a, x, y) || holds(b, x, y) || (holds(a, x, y, 1.5) && holds(b, x, y, 1.5))) continue;
        if (page.isLineWork(int(x), int(y))) return false;
    }
    return true;
}

// A dot is no larger than this share of a character (and at least 3 pixels); beside one,
// level with it, it may stand this share of the character's size away.
constexpr double kDotShare = 0.25;
constexpr double kDotGap = 0.8;

// Whether stroke s is far longer than its neighbour o, so a drawn line beside lettering
// rather than lettering; but a dot off the stroke's own axis is the colon or stop beside a
// digit ("1:50", "1.5"), at whatever angle the lettering lies, where a dot in line with it
// is a dash-dot line's.
bool drawnLineBeside(const Piece& s, const Piece& o) {
    if (!s.stroke || s.length <= 2.5 * o.extent()) return false;
    // A dot: small both ways, beside the stroke and within its length, off its axis.
    const double ox = o.cx() - s.cx(), oy = o.cy() - s.cy();
    const double along = ox * std::cos(s.angle) + oy * std::sin(s.angle);
    const double across = oy * std::cos(s.angle) - ox * std::sin(s.angle);
    const bool dot = !o.stroke && o.extent() * 4 <= s.length && std::abs(along) < s.length / 2;
    return !(dot && std::abs(across) > 2);
}

// Whether stroke s is the end of a drawn line that stops short of o: an extension or leader
// line ending at lettering stands beyond a character's top or foot, in line with it ("|"
// over "COLUMN"). Lettering's own strokes stand beside their neighbours, and a hyphen, the
// one stroke that has letters beyond its ends, is shorter than they are high.
constexpr double kLineEndLength = 0.9;

bool lineEndBefore(const Piece& s, const Piece& o) {
    if (!s.stroke || !s.touchesLineWork || s.length < kLineEndLength * o.extent()) return false;
    const double c = std::cos(s.angle), sn = std::sin(s.angle);
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const double x : {double(o.box.left), double(o.box.right())})
        for (const double y : {double(o.box.top), double(o.box.bottom())}) {
            const double along = (x - s.cx()) * c + (y - s.cy()) * sn;
            lo = std::min(lo, along), hi = std::max(hi, along);
        }
    return lo > s.length / 2 - 1 || hi < 1 - s.length / 2;
}

// How far apart two pieces may stand and still be letters of one word. Beside one another
// the larger sets the reach (a stop beside a digit). One wholly above the other, a piece
// far taller or shorter than its neighbour is another row's lettering, so the smaller sets
// it there, though never under a quarter of the larger; a dot (the colon of lettering
// turned upright) keeps the larger's reach.
double letterReach(const Piece& a, const Piece& b) {
    // A stroke cut off by a drawn line (the rest of a leader or a border) reaches only as far
    // as its neighbour does: its length is the line's, not a character's.
    const bool aCut = a.stroke && a.touchesLineWork, bCut = b.stroke && b.touchesLineWork;
    if (aCut != bCut) return kLetterGap * (aCut ? b : a).extent();
    const int64_t down = std::max(b.box.top - a.box.bottom(), a.box.top - b.box.bottom());
    const int small = std::min(a.box.height, b.box.height), large = std::max(a.box.height, b.box.height);
    const int smaller = std::min(a.extent(), b.extent()), larger = std::max(a.extent(), b.extent());
    if (down > 0 && large > 2 * small && smaller > 3) return kLetterGap * std::max(smaller, larger / 2) + 1;
    // A stop or the dots of a colon beside a character, level with it, stand further off in
    // faces that space their letters widely ("DWG NO." in a drafting face). (Not above or
    // under one: there a dot is as likely a crumb of line work as a stop of turned lettering.)
    const Piece &dot = a.extent() <= b.extent() ? a : b, &character = &dot == &a ? b : a;
    if (down <= 0 && dot.extent() <= std::max(3.0, kDotShare * character.extent()) &&
        dot.cy() >= double(character.box.top) && dot.cy() <= double(character.box.bottom()))
        return kDotGap * larger;
    return kLetterGap * larger;
}

bool crossesLineWork(const PageInk& page, double x0, double y0, double x1, double y1) {
    const int steps = int(std::ceil(2 * std::max(std::abs(x1 - x0), std::abs(y1 - y0))));
    for (int k = 1; k < steps; ++k) {
        const double f = double(k) / steps;
        if (page.isLineWork(int(x0 + (x1 - x0) * f), int(y0 + (y1 - y0) * f))) return true;
    }
    return false;
}

// For each piece, the stroke it continues across a drawn line ("/" cut by a cell border):
// the lesser part of such a stroke belongs with the greater, on whose side most of its ink
// is, and with nothing else. kNoPiece where a piece continues none.
std::vector<int> strokeParts(const PageInk& page) {
    const std::vector<Piece>& pieces = page.pieces;
    std::vector<int> partOf(pieces.size(), kNoPiece);
    std::vector<size_t> cut;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].touchesLineWork) cut.push_back(i);
    for (size_t i : cut) {
        const Piece& s = pieces[i];
        if (!s.stroke) continue;
        const double ax = std::cos(s.angle), ay = std::sin(s.angle);
        for (size_t j : cut) {
            const Piece& o = pieces[j];
            if (j == i || o.pixels >= s.pixels || o.extent() * 2 > s.length) continue;
            if (o.stroke && angleBetween(o.angle, s.angle) > 15.0 * kPi / 180) continue;
            const double ox = o.cx() - s.cx(), oy = o.cy() - s.cy();
            const double along = std::abs(ox * ax + oy * ay), off = std::abs(ox * ay - oy * ax);
            // In line with the stroke and just beyond its end, a drawn line between them.
            if (off > 2 || along < s.length / 2 || along > s.length / 2 + o.extent() + 4) continue;
            if (!crossesLineWork(page, s.cx(), s.cy(), o.cx(), o.cy())) continue;
            partOf[j] = int(i);
        }
    }
    return partOf;
}

// A unit vector along `angle` for a line: left to right when flat, upward when steep.
void directionFor(double angle, double* dx, double* dy, bool* steep) {
    if (angleBetween(angle, 0) < kSnap) angle = 0;
    if (angleBetween(angle, kPi / 2) < kSnap) angle = kPi / 2;
    double x = std::cos(angle), y = std::sin(angle);
    if (angle == kPi / 2) x = 0, y = 1;
    *steep = std::abs(y) > std::abs(x);
    if (*steep ? y > 0 : x < 0) x = -x, y = -y;
    *dx = x == 0 ? 0.0 : x;  // no negative zero in the frames
    *dy = y == 0 ? 0.0 : y;
}

// The axis near `angle` across which the ink is narrowest: lettering's tops and baselines
// are straight, where the centres of a few characters ("45°", two kanji) lean.
double refineAxis(const PageInk& page, const std::vector<int>& members, double angle) {
    std::vector<std::pair<double, double>> points;
    for (int id : members) {
        const Piece& p = page.pieces[size_t(id)];
        for (int y = p.box.top; y < p.box.bottom(); ++y)
            for (int x = p.box.left; x < p.box.right(); ++x)
                if (page.at(x, y) == id) points.emplace_back(x + 0.5, y + 0.5);
    }
    if (points.empty()) return angle;
    std::vector<double> across;
    double best = angle, narrowest = std::numeric_limits<double>::max();
    for (int k = 0; k <= 2 * kRefineSteps; ++k) {
        const int step = k % 2 ? (k + 1) / 2 : -(k / 2);
        const double a = angle + step * kPi / 180;
        const double ux = std::sin(a), uy = -std::cos(a);
        across.clear();
        for (const auto& [x, y] : points) across.push_back(x * ux + y * uy);
        // The few pixels of a descender or a stroke through the line (φ) do not count.
        const size_t trim = across.size() * kAxisTrim / 100;
        std::nth_element(across.begin(), across.begin() + std::ptrdiff_t(trim), across.end());
        const double t0 = across[trim];
        std::nth_element(across.begin(), across.end() - 1 - std::ptrdiff_t(trim), across.end());
        const double t1 = across[across.size() - 1 - trim];
        // Ties go to the angle nearest the first guess (tried first).
        if (t1 - t0 < narrowest - 1e-6) narrowest = t1 - t0, best = a;
    }
    return std::fmod(best + kPi, kPi);
}

// Two rows of lettering standing closer than their letters (labels on either side of one
// dimension line, a value written just under a title) join as one word. Across their common
// axis, each row's letters cover one band and the bands leave a gap between them, where the
// letters of one row always overlap (signs and dots lie within the band of capitals). Each
// row must hold at least two pieces and be longer than high: the strokes of 二 or 三 lie in
// bands of their own too.
std::vector<std::vector<int>> rowsOf(const PageInk& page, const std::vector<int>& members) {
    double angle = 0;
    if (members.size() < 4 || !directionOf(page.pieces, members, &angle)) return {members};
    double dx = 1, dy = 0;
    bool steep = false;
    directionFor(refineAxis(page, members, angle), &dx, &dy, &steep);
    std::vector<std::pair<LineFrame, int>> across;
    for (int id : members) across.emplace_back(frameOf(page, {id}, dx, dy), id);
    std::sort(across.begin(), across.end(), [](const auto& a, const auto& b) { return a.first.t0 < b.first.t0; });
    std::vector<std::vector<int>> rows(1);
    double top = across.front().first.t1;
    for (const auto& [f, id] : across) {
        if (f.t0 > top + kRowGap && !rows.back().empty()) rows.emplace_back();
        rows.back().push_back(id);
        top = std::max(top, f.t1);
    }
    if (rows.size() == 1) return rows;
    for (const std::vector<int>& row : rows) {
        if (row.size() < 2) return {members};
        const LineFrame f = frameOf(page, row, dx, dy);
        if (f.length() <= f.height()) return {members};
    }
    return rows;
}

bool looksLikeLineWork(const std::vector<Piece>& pieces, const std::vector<int>& members) {
    for (int i : members)
        if (!pieces[size_t(i)].stroke) return false;
    if (members.size() == 1) return true;
    // Strokes all cut off by drawn lines: the ticks and arrowheads at a dimension's ends.
    if (std::all_of(members.begin(), members.end(), [&](int i) { return pieces[size_t(i)].touchesLineWork; }))
        return true;
    const double first = pieces[size_t(members.front())].angle;
    for (int i : members)
        if (angleBetween(pieces[size_t(i)].angle, first) > 8.0 * kPi / 180) return false;
    // Parallel strokes in a row along their own direction are a dashed or cut line.
    const Piece& a = pieces[size_t(members.front())];
    bool inRow = true;
    for (int i : members) {
        const Piece& b = pieces[size_t(i)];
        const double off = std::abs((b.cx() - a.cx()) * std::sin(first) - (b.cy() - a.cy()) * std::cos(first));
        inRow = inRow && off <= 2;
    }
    if (inRow) return true;
    // Parallel upright or flat strokes side by side are lettering: "11", "II", "=".
    return angleBetween(first, 0) > 10.0 * kPi / 180 && angleBetween(first, kPi / 2) > 10.0 * kPi / 180;
}

}  // namespace

LineFrame frameOf(const PageInk& page, const std::vector<int>& pieces, double dx, double dy) {
    LineFrame f;
    f.dx = dx;
    f.dy = dy;
    double s0 = std::numeric_limits<double>::max(), s1 = -s0, t0 = s0, t1 = -s0;
    for (int id : pieces) {
        const Piece& p = page.pieces[size_t(id)];
        for (int y = p.box.top; y < p.box.bottom(); ++y)
            for (int x = p.box.left; x < p.box.right(); ++x) {
                if (page.at(x, y) != id) continue;
                const double cx = x + 0.5, cy = y + 0.5;
                const double s = cx * f.dx + cy * f.dy, t = cx * f.ux() + cy * f.uy();
                s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
            }
    }
    if (s0 > s1) return f;
    // Pixel centres, widened by half a pixel to the pixels' edges.
    f.s0 = s0 - 0.5, f.s1 = s1 + 0.5, f.t0 = t0 - 0.5, f.t1 = t1 + 0.5;
    return f;
}

double densestStretch(const PageInk& page, const std::vector<int>& pieces, const LineFrame& frame) {
    const double h = std::max(frame.height(), 1.0);
    std::vector<double> along(size_t(std::ceil(frame.length())) + 1);
    std::vector<int> widths;
    for (int id : pieces) {
        const Piece& p = page.pieces[size_t(id)];
        for (int y = p.box.top; y < p.box.bottom(); ++y)
            for (int x = p.box.left; x < p.box.right(); ++x) {
                if (page.at(x, y) != id) continue;
                // The stroke's width: the shorter of the runs across and down through the pixel.
                int across = 1, down = 1;
                for (int i = x - 1; i >= 0 && page.at(i, y) == id; --i) ++across;
                for (int i = x + 1; i < page.width && page.at(i, y) == id; ++i) ++across;
                for (int j = y - 1; j >= 0 && page.at(x, j) == id; --j) ++down;
                for (int j = y + 1; j < page.height && page.at(x, j) == id; ++j) ++down;
                widths.push_back(std::min(across, down));
                const double s = (x + 0.5) * frame.dx + (y + 0.5) * frame.dy - frame.s0;
                along[std::min(along.size() - 1, size_t(std::max(0.0, s)))] += 1;
            }
    }
    if (widths.empty()) return 0;
    std::nth_element(widths.begin(), widths.begin() + std::ptrdiff_t(widths.size() / 2), widths.end());
    const double stroke = widths[widths.size() / 2];
    const size_t window = std::max<size_t>(1, size_t(std::lround(h)));
    double sum = 0, best = 0;
    for (size_t i = 0; i < along.size(); ++i) {
        sum += along[i];
        if (i >= window) sum -= along[i - window];
        best = std::max(best, sum);
    }
    return best / stroke / h;
}

LineFrame reversed(const LineFrame& frame) {
    LineFrame r;
    r.dx = frame.dx == 0 ? 0.0 : -frame.dx;
    r.dy = frame.dy == 0 ? 0.0 : -frame.dy;
    r.s0 = -frame.s1, r.s1 = -frame.s0, r.t0 = -frame.t1, r.t1 = -frame.t0;
    return r;
}

std::vector<TextLine> findLines(const PageInk& page) {
    const std::vector<Piece>& pieces = page.pieces;
    const size_t n = pieces.size();
    // Words: pieces close to one another.
    std::vector<size_t> byLeft(n);
    std::iota(byLeft.begin(), byLeft.end(), size_t(0));
    std::sort(byLeft.begin(), byLeft.end(),
              [&](size_t a, size_t b) { return pieces[a].box.left < pieces[b].box.left; });
    Groups letters(n);
    const std::vector<int> partOf = strokeParts(page);
    for (size_t i = 0; i < n; ++i)
        if (partOf[i] != kNoPiece) letters.join(i, size_t(partOf[i]));
    const double reach = kLetterGap * kMaxCharSize;
    for (size_t ai = 0; ai < n; ++ai) {
        const Piece& a = pieces[byLeft[ai]];
        for (size_t bi = ai + 1; bi < n; ++bi) {
            const Piece& b = pieces[byLeft[bi]];
            if (b.box.left - a.box.right() > reach) break;
            if (partOf[byLeft[ai]] != kNoPiece || partOf[byLeft[bi]] != kNoPiece) continue;
            const int64_t gap = std::max({b.box.left - a.box.right(), a.box.left - b.box.right(),
                                          b.box.top - a.box.bottom(), a.box.top - b.box.bottom()});
            if (gap > letterReach(a, b)) continue;
            // A stroke far longer than its neighbour is a drawn line beside lettering.
            if (drawnLineBeside(a, b) || drawnLineBeside(b, a)) continue;
            if (lineEndBefore(a, b) || lineEndBefore(b, a)) continue;
            if (!sameColour(a.tint, b.tint)) continue;
            if (!clearBetween(page, a.cx(), a.cy(), b.cx(), b.cy(), a.box, b.box)) continue;
            letters.join(byLeft[ai], byLeft[bi]);
        }
    }
    struct Word {
        std::vector<int> members;
        bool known = false;
        double angle = 0;
        LineFrame frame;  // along its own axis, or flat when unknown
        double cx = 0, cy = 0;
        PixelRect box;      // its pieces' bounds
        bool clear = true;  // no piece touches line work
        std::array<double, 3> tint{};
        double size() const { return frame.height(); }
    };
    std::vector<Word> words;
    {
        std::vector<int> wordOf(n, -1);
        for (size_t i = 0; i < n; ++i) {
            const size_t r = letters.root(i);
            if (wordOf[r] < 0) {
                wordOf[r] = int(words.size());
                words.emplace_back();
            }
            words[size_t(wordOf[r])].members.push_back(int(i));
        }
        std::vector<Word> rows;
        for (Word& w : words)
            for (std::vector<int>& row : rowsOf(page, w.members)) {
                rows.emplace_back();
                rows.back().members = std::move(row);
            }
        words = std::move(rows);
    }
    for (Word& w : words) {
        w.known = directionOf(pieces, w.members, &w.angle);
        if (w.known) w.angle = refineAxis(page, w.members, w.angle);
        double dx = 1, dy = 0;
        bool steep = false;
        if (w.known) directionFor(w.angle, &dx, &dy, &steep);
        w.frame = frameOf(page, w.members, dx, dy);
        if (!w.known) {
            // A single character: its size is its larger side.
            const LineFrame across = frameOf(page, w.members, 0, -1);
            w.frame.t0 = std::min(w.frame.t0, w.frame.t1 - across.height());
        }
        double pixels = 0;
        for (int i : w.members) {
            w.box = united(w.box, pieces[size_t(i)].box);
            w.cx += pieces[size_t(i)].sx, w.cy += pieces[size_t(i)].sy;
            pixels += pieces[size_t(i)].pixels;
            w.clear = w.clear && !pieces[size_t(i)].touchesLineWork;
            for (size_t c = 0; c < 3; ++c) w.tint[c] += pieces[size_t(i)].tint[c];
        }
        w.cx /= pixels, w.cy /= pixels;
    }
    // Lines: words along one axis. A word whose direction is unknown joins lines across each
    // other to none but the first: the first letter of a column beside a flat label. (Words
    // of one slanted line may lean some degrees apart, a short one most.)
    Groups lineOf(words.size());
    std::vector<std::optional<double>> lineAngle(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i].known) lineAngle[i] = words[i].angle;
    const auto joinLines = [&](size_t a, size_t b) {
        const size_t ra = lineOf.root(a), rb = lineOf.root(b);
        if (ra == rb) return;
        const std::optional<double> fa = lineAngle[ra], fb = lineAngle[rb];
        if (fa && fb && angleBetween(*fa, *fb) > kAcrossLines) return;
        lineOf.join(a, b);
        lineAngle[lineOf.root(a)] = fa ? fa : fb;
    };
    for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b) {
            const Word &wa = words[a], &wb = words[b];
            const double size = std::max(wa.size(), wb.size());
            if (std::min(wa.size(), wb.size()) * 2 < size) continue;
            if (!sameColour(wa.tint, wb.tint)) continue;
            if (std::hypot(wa.cx - wb.cx, wa.cy - wb.cy) >
                (kWordGap + 1) * size + wa.frame.length() + wb.frame.length())
                continue;
            double angle = 0, farthest = kWordGap;
            if (wa.known && wb.known) {
                if (angleBetween(wa.angle, wb.angle) > kSameDirection) continue;
                angle = wa.frame.length() >= wb.frame.length() ? wa.angle : wb.angle;
            } else if (wa.known || wb.known) {
                angle = wa.known ? wa.angle : wb.angle;
            } else if (std::abs(wb.cy - wa.cy) > std::abs(wb.cx - wa.cx)) {
                // Two characters one above the other: a column only when as close as the
                // characters of a column stand, closer than the lines of a paragraph.
                angle = kPi / 2;
                farthest = wa.clear && wb.clear ? kKanjiColumnGap : kColumnGap;
            }
            const double dx = std::cos(angle), dy = std::sin(angle);
            const double offset = std::abs((wb.cx - wa.cx) * dy - (wb.cy - wa.cy) * dx);
            if (offset > kMaxAxisOffset * size) continue;
            const LineFrame fa = frameOf(page, wa.members, dx, dy), fb = frameOf(page, wb.members, dx, dy);
            const double gap = std::max(fb.s0 - fa.s1, fa.s0 - fb.s1);
            if (gap > farthest * size) continue;
            if (!clearBetween(page, wa.cx, wa.cy, wb.cx, wb.cy, wa.box, wb.box)) continue;
            joinLines(a, b);
        }
    // A single character whose direction its own ink does not show joins a line it stands
    // in line with, at the line's end: the first letter of slanted lettering ("T" of "TOP
    // LEVEL"), which beside its one neighbour alone looked neither flat nor upright.
    {
        struct Group {
            std::vector<size_t> words;
            std::vector<int> members;
            double dx = 1, dy = 0;
            LineFrame frame;
        };
        std::vector<std::vector<size_t>> wordsOf(words.size());
        for (size_t i = 0; i < words.size(); ++i) wordsOf[lineOf.root(i)].push_back(i);
        std::vector<Group> lines;
        for (const std::vector<size_t>& ws : wordsOf) {
            if (ws.size() < 2) continue;
            Group g;
            for (size_t w : ws) g.members.insert(g.members.end(), words[w].members.begin(), words[w].members.end());
            double angle = 0;
            if (!directionOf(pieces, g.members, &angle)) continue;
            g.dx = std::cos(angle), g.dy = std::sin(angle);
            g.frame = frameOf(page, g.members, g.dx, g.dy);
            g.words = ws;
            lines.push_back(std::move(g));
        }
        std::vector<std::pair<size_t, size_t>> joins;
        for (size_t a = 0; a < words.size(); ++a) {
            const Word& single = words[a];
            if (single.known || wordsOf[lineOf.root(a)].size() != 1) continue;
            for (const Group& g : lines) {
                const LineFrame& f = g.frame;
                const double size = f.height();
                if (single.size() > 1.5 * size || 2 * single.size() < size) continue;
                if (!sameColour(single.tint, words[g.words.front()].tint)) continue;
                // Across the axis its middle lies within the line's band; along it, a word's
                // gap from either end.
                const LineFrame own = frameOf(page, single.members, g.dx, g.dy);
                if (std::abs((own.t0 + own.t1) / 2 - (f.t0 + f.t1) / 2) > kMaxAxisOffset * size) continue;
                const double gap = std::max(own.s0 - f.s1, f.s0 - own.s1);
                if (gap < 0 || gap > kWordGap * size) continue;
                const size_t nearest = *std::min_element(g.words.begin(), g.words.end(), [&](size_t x, size_t y) {
                    return std::hypot(words[x].cx - single.cx, words[x].cy - single.cy) <
                           std::hypot(words[y].cx - single.cx, words[y].cy - single.cy);
                });
                const Word& by = words[nearest];
                if (!clearBetween(page, single.cx, single.cy, by.cx, by.cy, single.box, by.box)) continue;
                joins.emplace_back(a, nearest);
                break;
            }
        }
        for (const auto& [a, b] : joins) lineOf.join(a, b);
    }
    std::vector<std::vector<int>> groups(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        std::vector<int>& g = groups[lineOf.root(i)];
        g.insert(g.end(), words[i].members.begin(), words[i].members.end());
    }
    std::vector<TextLine> lines;
    for (std::vector<int>& g : groups) {
        if (g.empty() || looksLikeLineWork(pieces, g)) continue;
        std::sort(g.begin(), g.end());
        TextLine line;
        double angle = 0, dx = 1, dy = 0;
        if (directionOf(pieces, g, &angle))
            directionFor(refineAxis(page, g, angle), &dx, &dy, &line.steep);
        else
            line.turnable = true;
        line.pieces = std::move(g);
        line.frame = frameOf(page, line.pieces, dx, dy);
        if (line.frame.height() > kMaxCharSize) continue;
        line.density = densestStretch(page, line.pieces, line.frame);
        if (line.density < kKatakanaStretch) continue;
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end(), [&](const TextLine& a, const TextLine& b) {
        const Piece &pa = pieces[size_t(a.pieces.front())], &pb = pieces[size_t(b.pieces.front())];
        return pa.box.top != pb.box.top ? pa.box.top < pb.box.top : pa.box.left < pb.box.left;
    });
    return lines;
}

}  // namespace vorlix::ocrengine
