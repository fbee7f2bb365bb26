#include "ocrengine/linework.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

}  // namespace

PageInk separateLineWork(const InkMap& ink) {
    PageInk page;
    const int w = ink.width, h = ink.height;
    page.width = w;
    page.height = h;
    page.label.assign(size_t(w) * size_t(h), kNoPiece);
    if (w == 0 || h == 0) return page;
    std::vector<int>& label = page.label;
    const auto index = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    // Long runs across and down.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            if (!ink.isInk(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && ink.isInk(end, y)) ++end;
            if (end - x > kMaxCharSize)
                for (int i = x; i < end; ++i) label[index(i, y)] = kLineWork;
            x = end;
        }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h;) {
            if (!ink.isInk(x, y)) {
                ++y;
                continue;
            }
            int end = y;
            while (end < h && ink.isInk(x, end)) ++end;
            if (end - y > kMaxCharSize)
                for (int i = y; i < end; ++i) label[index(x, i)] = kLineWork;
            y = end;
        }
    // The pieces of what is left.
    std::vector<size_t> stack;
    std::vector<size_t> members;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t start = index(x0, y0);
            if (label[start] != kNoPiece || !ink.isInk(x0, y0)) continue;
            const int id = int(page.pieces.size());
            Piece p{x0, y0, x0 + 1, y0 + 1};
            label[start] = id;
            stack.push_back(start);
            members.clear();
            while (!stack.empty()) {
                const size_t i = stack.back();
                stack.pop_back();
                members.push_back(i);
                const int x = int(i % size_t(w)), y = int(i / size_t(w));
                p.left = std::min(p.left, x), p.right = std::max(p.right, x + 1);
                p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y + 1);
                const double cx = x + 0.5, cy = y + 0.5;
                ++p.pixels;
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
            const bool filled = solid * 4 >= members.size();
            // Larger than any character: a thin piece (a few pixels of ink per pixel of
            // extent) is a drawn line or curve; anything far larger is line work whatever
            // it holds.
            const bool large = p.extent() > kMaxCharSize;
            const bool thin = p.pixels < 4 * p.extent();
            if ((large && (thin || p.extent() > 3 * kMaxCharSize)) || (touches && filled)) {
                for (size_t i : members) label[i] = kLineWork;
                continue;
            }
            p.touchesLineWork = touches;
            page.pieces.push_back(p);
        }
    return page;
}

}  // namespace vorlix::ocrengine
