#include "ocrengine/linework.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace vorlix::ocrengine {
namespace {

// Straightness from the piece's second moments: the spread across its main axis.
void measureStroke(Piece& p) {
    const double n = p.pixels;
    const double mx = p.sx / n, my = p.sy / n;
    const double vxx = p.sxx / n - mx * mx, vyy = p.syy / n - my * my, vxy = p.sxy / n - mx * my;
    const double mean = (vxx + vyy) / 2, diff = std::sqrt(std::max(0.0, (vxx - vyy) * (vxx - vyy) / 4 + vxy * vxy));
    const double major = mean + diff, minor = std::max(0.0, mean - diff);
    p.length = std::sqrt(12 * major) + 1;
    p.angle = 0.5 * std::atan2(2 * vxy, vxx - vyy);
    if (p.angle < 0) p.angle += std::numbers::pi;
    p.stroke = p.length >= 4 && std::sqrt(minor) <= kMaxStrokeSpread;
}

// The pixels of straight strokes longer than `minLength` along `angle`, lying within
// `width` one-pixel bands: how many, and marked as line work when `mark`.
size_t straightStrokes(const std::vector<size_t>& members, double angle, int w, std::vector<int>* mark,
                       double minLength = kMaxCharSize, int width = 3) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Pixels by their distance from a line through the origin along the angle: a one-pixel
    // line drawn at a slant lies in up to three neighbouring bands.
    std::map<int, std::vector<std::pair<double, size_t>>> bands;
    for (size_t i : members) {
        const double x = double(i % size_t(w)) + 0.5, y = double(i / size_t(w)) + 0.5;
        bands[int(std::floor(-x * s + y * c))].emplace_back(x * c + y * s, i);
    }
    size_t count = 0;
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        std::vector<std::pair<double, size_t>> along = it->second;
        for (int k = 1; k < width; ++k) {
            const auto next = bands.find(it->first + k);
            if (next != bands.end()) along.insert(along.end(), next->second.begin(), next->second.end());
        }
        std::sort(along.begin(), along.end());
        for (size_t a = 0; a < along.size();) {
            size_t b = a;
            while (b + 1 < along.size() && along[b + 1].first - along[b].first <= 1.5) ++b;
            if (along[b].first - along[a].first > minLength) {
                count += b - a + 1;
                if (mark)
                    for (size_t k = a; k <= b; ++k) (*mark)[along[k].second] = kLineWork;
            }
            a = b + 1;
        }
    }
    return count;
}

// Sets aside the straight strokes of a piece, along the direction near its main axis (which
// lettering joined to a line pulls a little off) that holds the most; true when there were any.
bool stripStraightStrokes(const std::vector<size_t>& members, double angle, int w, std::vector<int>& label) {
    double best = angle;
    size_t most = 0;
    for (int step = -16; step <= 16; ++step) {
        const double a = angle + step * std::numbers::pi / 360;
        const size_t n = straightStrokes(members, a, w, nullptr);
        if (n > most) most = n, best = a;
    }
    if (most == 0) {
        // A short leader and the short line under its text, with a diameter mark standing on
        // it: no stroke longer than any character, but straight ones longer than half of one,
        // exactly straight (an arc's chords lie in wider bands), at any angle.
        bool any = false;
        for (int step = 0; step < 180; ++step)
            any = straightStrokes(members, step * std::numbers::pi / 180, w, &label, kMaxCharSize / 2, 2) > 0 || any;
        return any;
    }
    straightStrokes(members, best, w, &label);
    return true;
}

// Whether the piece (its pixels `members`, within `box`) encloses background that cannot
// reach the box's edge: the counter of 0, 4, 8 or Ø. Arrowheads and leader dots are solid.
bool enclosesBackground(const std::vector<size_t>& members, const PixelRect& box, int w) {
    const int bw = box.width, bh = box.height;
    if (bw < 3 || bh < 3) return false;
    // 0 background not yet reached, 1 the piece, 2 reached from the edge.
    std::vector<char> cell(size_t(bw) * size_t(bh), 0);
    const auto at = [&](int x, int y) -> char& { return cell[size_t(y) * size_t(bw) + size_t(x)]; };
    for (size_t i : members) at(int(i % size_t(w)) - box.left, int(i / size_t(w)) - box.top) = 1;
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < bw; ++x) stack.emplace_back(x, 0), stack.emplace_back(x, bh - 1);
    for (int y = 0; y < bh; ++y) stack.emplace_back(0, y), stack.emplace_back(bw - 1, y);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || y < 0 || x >= bw || y >= bh || at(x, y) != 0) continue;
        at(x, y) = 2;
        // 4-connected: background leaks out of an 8-connected ring only through a gap.
        stack.emplace_back(x + 1, y), stack.emplace_back(x - 1, y), stack.emplace_back(x, y + 1),
            stack.emplace_back(x, y - 1);
    }
    return std::count(cell.begin(), cell.end(), char(0)) >= 4;
}

// Within this of a quarter turn (radians, about 10 degrees): a border across or down.
bool nearAxis(double angle) {
    return angleBetween(angle, 0) <= 0.17 || angleBetween(angle, std::numbers::pi / 2) <= 0.17;
}

// A fraction's slash stands 55 degrees or more from the rows: the cosine of its angle to them
// is at most this.
constexpr double kSlashLean = 0.57;

// Strokes within this of one direction (radians, about 5 degrees) are parallel.
constexpr double kParallel = 0.09;

// Sets aside the pieces marked `drop` as line work; the ids of the rest close up.
void dropPieces(PageInk& page, const std::vector<char>& drop) {
    std::vector<int> id(page.pieces.size(), kLineWork);
    std::vector<Piece> kept;
    for (size_t i = 0; i < page.pieces.size(); ++i)
        if (!drop[i]) id[i] = int(kept.size()), kept.push_back(page.pieces[i]);
    if (kept.size() == page.pieces.size()) return;
    for (int& l : page.label)
        if (l >= 0) l = id[size_t(l)];
    page.pieces = std::move(kept);
}

}  // namespace

double angleBetween(double a, double b) {
    const double d = std::fmod(std::abs(a - b), std::numbers::pi);
    return std::min(d, std::numbers::pi - d);
}

bool sameColour(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t c = 0; c < 3; ++c) {
        ab += a[c] * b[c];
        aa += a[c] * a[c];
        bb += b[c] * b[c];
    }
    if (aa == 0 || bb == 0) return true;
    return ab >= kSameColour * std::sqrt(aa * bb);
}

PageInk separateLineWork(const InkMap& ink) {
    PageInk page;
    const int w = ink.width, h = ink.height;
    page.width = w;
    page.height = h;
    page.label.assign(size_t(w) * size_t(h), kNoPiece);
    if (w == 0 || h == 0) return page;
    std::vector<int>& label = page.label;
    const auto index = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    // Long runs across and down: along each row (or column) `line`, `at(line, k)` is the
    // pixel k steps along it.
    const auto markLongRuns = [&](int lines, int length, auto at) {
        for (int line = 0; line < lines; ++line)
            for (int k = 0; k < length;) {
                if (!ink.isInk(at(line, k).first, at(line, k).second)) {
                    ++k;
                    continue;
                }
                int end = k;
                while (end < length && ink.isInk(at(line, end).first, at(line, end).second)) ++end;
                if (end - k > kMaxCharSize)
                    for (int i = k; i < end; ++i) label[index(at(line, i).first, at(line, i).second)] = kLineWork;
                k = end;
            }
    };
    markLongRuns(h, w, [](int y, int x) { return std::pair{x, y}; });
    markLongRuns(w, h, [](int x, int y) { return std::pair{x, y}; });
    // The pieces of what is left. A large piece may be lettering joined to a slanted line
    // (a leader or underline touching it): its long straight strokes are set aside and what
    // remains is taken apart again in a second round.
    std::vector<size_t> stack;
    std::vector<size_t> members;
    std::vector<char> remainder(label.size());
    std::vector<int> slash;  // slanted strokes from one drawn line to another
    for (int round = 0; round < 3; ++round) {
        bool stripped = false;
        page.pieces.clear();
        for (int& l : label)
            if (l != kLineWork) l = kNoPiece;
        for (int y0 = 0; y0 < h; ++y0)
            for (int x0 = 0; x0 < w; ++x0) {
                const size_t start = index(x0, y0);
                if (label[start] != kNoPiece || !ink.isInk(x0, y0)) continue;
                const int id = int(page.pieces.size());
                Piece p{.box = {x0, y0, 1, 1}};
                label[start] = id;
                stack.push_back(start);
                members.clear();
                while (!stack.empty()) {
                    const size_t i = stack.back();
                    stack.pop_back();
                    members.push_back(i);
                    const int x = int(i % size_t(w)), y = int(i / size_t(w));
                    p.box = withPixel(p.box, x, y);
                    const double cx = x + 0.5, cy = y + 0.5;
                    ++p.pixels;
                    if (!ink.tint.empty())
                        for (int c = 0; c < 3; ++c) p.tint[size_t(c)] += ink.tint[i][size_t(c)];
                    p.sx += cx, p.sy += cy, p.sxx += cx * cx, p.syy += cy * cy, p.sxy += cx * cy;
                    for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                            const size_t n = index(nx, ny);
                            if (label[n] == kNoPiece && ink.isInk(nx, ny)) {
                                label[n] = id;
                                stack.push_back(n);
                            }
                        }
                }
                // A rejected piece's pixels become line work, so its id goes to the next piece.
                measureStroke(p);
                // Filled and touching a drawn line: an arrowhead or the dot of a leader. Lettering
                // of the stroke fonts has no filled parts.
                bool touches = false;
                size_t solid = 0;
                for (size_t i : members) {
                    const int x = int(i % size_t(w)), y = int(i / size_t(w));
                    bool all = x > 0 && y > 0 && x + 1 < w && y + 1 < h;
                    for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                            touches = touches || label[index(nx, ny)] == kLineWork;
                            all = all && ink.isInk(nx, ny);
                        }
                    solid += all;
                }
                // (A TrueType character of thick strokes is as solid, but encloses its counter.)
                const bool filled = solid * 4 >= members.size() && (!touches || !enclosesBackground(members, p.box, w));
                // A stroke running from one drawn line to another: a short cell border, a
                // hatching line inside its outline.
                bool bridges = false;
                size_t first = members.front(), last = members.front();
                if (p.stroke) {
                    const double c = std::cos(p.angle), sn = std::sin(p.angle);
                    double lo = 1e300, hi = -1e300;
                    for (size_t i : members) {
                        const double along = double(i % size_t(w)) * c + double(i / size_t(w)) * sn;
                        if (along < lo) lo = along, first = i;
                        if (along > hi) hi = along, last = i;
                    }
                    const auto nearLineWork = [&](size_t i) {
                        const int x = int(i % size_t(w)), y = int(i / size_t(w));
                        for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                            for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                                if (label[index(nx, ny)] == kLineWork) return true;
                        return false;
                    };
                    bridges = nearLineWork(first) && nearLineWork(last);
                }
                // A slanted one may be the slash of a fraction filling its cell ("3/12"): it is
                // hatching only beside another like it (see below).
                bool slanted = false;
                if (bridges && !nearAxis(p.angle) && std::abs(std::cos(p.angle)) <= kSlashLean) {
                    // Both ends on rules across: the cell's borders above and below.
                    const auto onRuleAcross = [&](size_t i) {
                        const int x = int(i % size_t(w)), y = int(i / size_t(w));
                        for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
                            int run = 0;
                            for (int nx = std::max(0, x - 4); nx <= std::min(w - 1, x + 4); ++nx)
                                run += label[index(nx, ny)] == kLineWork;
                            if (run >= 7) return true;
                        }
                        return false;
                    };
                    slanted = onRuleAcross(first) && onRuleAcross(last);
                }
                // Larger than any character: a thin piece (a few pixels of ink per pixel of
                // extent) is a drawn line or curve; anything far larger is line work whatever
                // it holds.
                const bool large = p.extent() > kMaxCharSize;
                const bool thin = p.pixels < 4 * p.extent();
                if (large && thin && round < 2 && stripStraightStrokes(members, p.angle, w, label)) {
                    for (size_t i : members) remainder[i] = remainder[i] || label[i] != kLineWork;
                    stripped = true;
                    continue;
                }
                // What was left of a leader set aside may be lettering on the short line the
                // leader turns into ("R25" on its underline): that line, straight along the
                // piece's axis and longer than half a character, goes too.
                if (round == 1 && touches && remainder[members.front()] && p.box.width > p.box.height &&
                    straightStrokes(members, p.angle, w, &label, kMaxCharSize / 2, 2) > 0) {
                    stripped = true;
                    continue;
                }
                // What was left of a line set aside: crumbs, or the box a leader ends at (ink
                // on the outline of its own box only).
                bool leftOver = false;
                if (round > 0 && remainder[members.front()]) {
                    size_t outline = 0;
                    for (size_t i : members) {
                        const int x = int(i % size_t(w)), y = int(i / size_t(w));
                        outline += x <= p.box.left + 1 || x >= p.box.right() - 2 || y <= p.box.top + 1 ||
                                   y >= p.box.bottom() - 2;
                    }
                    leftOver = p.extent() <= 3 || (p.box.width >= 8 && p.box.height >= 8 && outline == members.size());
                }
                // Crumbs touching a drawn line are where a stroke crossed it: left alone they
                // join the lettering on either side of a cell border.
                const bool crumb = touches && p.extent() <= 3;
                if ((large && (thin || p.extent() > 3 * kMaxCharSize)) || (touches && filled) ||
                    (bridges && !slanted) || leftOver || crumb) {
                    for (size_t i : members) label[i] = kLineWork;
                    continue;
                }
                p.touchesLineWork = touches;
                if (slanted) slash.push_back(int(page.pieces.size()));
                page.pieces.push_back(p);
            }
        // Hatching is a family of parallel strokes from outline to outline, close together.
        if (!slash.empty()) {
            std::vector<char> hatching(page.pieces.size());
            for (int a : slash)
                for (int b : slash) {
                    const Piece &pa = page.pieces[size_t(a)], &pb = page.pieces[size_t(b)];
                    if (a != b && angleBetween(pa.angle, pb.angle) <= kParallel &&
                        std::hypot(pa.cx() - pb.cx(), pa.cy() - pb.cy()) <= std::max(pa.length, pb.length))
                        hatching[size_t(a)] = 1;
                }
            dropPieces(page, hatching);
            slash.clear();
        }
        if (!stripped) break;
    }
    return page;
}

}  // namespace vorlix::ocrengine
