#include "review/erased_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/result_line.h"

namespace vorlix {

std::string fillProgressCaption(int i, int n) {
    return "塗りつぶし中... " + std::to_string(i) + "/" + std::to_string(n);
}

std::string erasedImageFileName(const std::string& suffix) { return "result" + suffix + ".png"; }

void drawWideLine(Image& image, PixelPoint from, PixelPoint to, Rgb colour) {
    const int x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    const double ax = x0, ay = y0;
    const double dx = double(x1) - ax, dy = double(y1) - ay;
    const double len2 = dx * dx + dy * dy;
    const int left = int(std::max<int64_t>(0, int64_t(std::min(x0, x1)) - 2));
    const int right = int(std::min<int64_t>(image.width() - 1, int64_t(std::max(x0, x1)) + 2));
    const int top = int(std::max<int64_t>(0, int64_t(std::min(y0, y1)) - 2));
    const int bottom = int(std::min<int64_t>(image.height() - 1, int64_t(std::max(y0, y1)) + 2));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
            if (ex * ex + ey * ey <= 2.25) image.setPixel(x, y, colour);
        }
    }
}

namespace {

// Products of two coordinate differences need up to 67 bits.
__extension__ typedef __int128 Wide;

}  // namespace

bool polygonRegionHolds(const PixelQuad& c, int64_t x, int64_t y) {
    // Windows builds a polygon region scan line by scan line: an edge takes part in the
    // integer rows from its upper end up to, not including, its lower end, and on a row it
    // starts its span at the first integer x at or right of its crossing (the edge stepping
    // rounds the crossing up). A horizontal edge takes part in no row. With the winding rule
    // the point is held when the edges crossing at or left of it wind a non-zero number of times.
    int winding = 0;
    for (size_t i = 0; i < 4; ++i) {
        int64_t x0 = c[i].x, y0 = c[i].y;
        int64_t x1 = c[(i + 1) % 4].x, y1 = c[(i + 1) % 4].y;
        if (y0 == y1) continue;
        int direction = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            direction = -1;
        }
        if (y < y0 || y >= y1) continue;
        // ceil(crossing) <= x, that is x0 + (y - y0) * (x1 - x0) / (y1 - y0) <= x.
        if (Wide(x - x0) * Wide(y1 - y0) >= Wide(y - y0) * Wide(x1 - x0)) winding += direction;
    }
    return winding != 0;
}

void fillBox(Image& image, const PixelQuad& b, Rgb colour) {
    // 64-bit sums: corners come from outside the program and may be anywhere.
    const int64_t cx = (int64_t(b[0].x) + b[2].x) / 2, cy = (int64_t(b[0].y) + b[2].y) / 2;
    if (!polygonRegionHolds(b, cx, cy)) return;

    const int64_t minX = std::min({b[0].x, b[1].x, b[2].x, b[3].x}), maxX = std::max({b[0].x, b[1].x, b[2].x, b[3].x});
    const int64_t minY = std::min({b[0].y, b[1].y, b[2].y, b[3].y}), maxY = std::max({b[0].y, b[1].y, b[2].y, b[3].y});
    const int64_t left = std::max<int64_t>(minX, 0);
    const int64_t right = std::min<int64_t>(maxX, image.width() - 1);
    const int64_t top = std::max<int64_t>(minY, 0);
    const int64_t bottom = std::min<int64_t>(maxY, image.height() - 1);
    if (left > right || top > bottom) return;
    // One span of the colour, then the same bytes copied into every row of the box.
    const size_t spanBytes = size_t(right - left + 1) * 3;
    uint8_t* first = image.row(int(top)) + size_t(left) * 3;
    for (size_t k = 0; k < spanBytes; k += 3) first[k] = colour.r, first[k + 1] = colour.g, first[k + 2] = colour.b;
    for (int64_t y = top + 1; y <= bottom; ++y) std::memcpy(image.row(int(y)) + size_t(left) * 3, first, spanBytes);
}

namespace {

// The source pixels that one target index covers, as a run of consecutive indices with
// their coverage, normalised to sum to 1. All runs share one weight array.
struct Coverage {
    std::vector<int> first;      // per target: first source index
    std::vector<int> count;      // per target: number of source indices
    std::vector<size_t> offset;  // per target: where its weights start in `weights`
    std::vector<float> weights;
};

Coverage coverage(int sourceSize, int targetSize) {
    Coverage c;
    c.first.resize(size_t(targetSize));
    c.count.resize(size_t(targetSize));
    c.offset.resize(size_t(targetSize));
    const double scale = double(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        const double from = t * scale, to = std::min(double(sourceSize), (t + 1) * scale);
        c.first[size_t(t)] = int(from);
        c.offset[size_t(t)] = c.weights.size();
        for (int s = int(from); s < sourceSize && s < to; ++s) {
            const double w = std::min(to, double(s + 1)) - std::max(from, double(s));
            if (w > 0) {
                if (c.count[size_t(t)] == 0) c.first[size_t(t)] = s;
                c.weights.push_back(float(w / (to - from)));
                ++c.count[size_t(t)];
            } else if (c.count[size_t(t)] > 0) {
                break;
            }
        }
    }
    return c;
}

}  // namespace

Image scaleDownAveraging(const Image& source, int width, int height) {
    Image out(width, height);
    if (out.empty() || source.empty()) return out;
    // Separable: each source row is averaged across once into `width` columns, and each
    // target row then weighs the few averaged rows it covers. The sums run in the same
    // order as the two-dimensional weighting (columns inside, rows outside), so the result
    // is the same to the last bit, at a fraction of the work.
    const Coverage columns = coverage(source.width(), width);
    const Coverage rows = coverage(source.height(), height);
    int maxRows = 1;
    for (int n : rows.count) maxRows = std::max(maxRows, n);
    // A ring of averaged rows: consecutive target rows share at most their boundary rows.
    const size_t ringSize = size_t(maxRows) + 1;
    const size_t lineFloats = size_t(width) * 3;
    std::vector<float> ring(ringSize * lineFloats);
    std::vector<int> ringRow(ringSize, -1);
    auto averagedRow = [&](int sy) -> const float* {
        const size_t slot = size_t(sy) % ringSize;
        float* line = &ring[slot * lineFloats];
        if (ringRow[slot] == sy) return line;
        ringRow[slot] = sy;
        const uint8_t* src = source.row(sy);
        for (int tx = 0; tx < width; ++tx) {
            const float* w = &columns.weights[columns.offset[size_t(tx)]];
            const uint8_t* p = src + size_t(columns.first[size_t(tx)]) * 3;
            float r = 0, g = 0, b = 0;
            for (int k = 0, n = columns.count[size_t(tx)]; k < n; ++k, p += 3)
                r += w[k] * p[0], g += w[k] * p[1], b += w[k] * p[2];
            float* o = line + size_t(tx) * 3;
            o[0] = r, o[1] = g, o[2] = b;
        }
        return line;
    };
    std::vector<float> sum(lineFloats);
    std::vector<const float*> taps(static_cast<size_t>(maxRows));
    for (int ty = 0; ty < height; ++ty) {
        const int n = rows.count[size_t(ty)];
        const float* w = &rows.weights[rows.offset[size_t(ty)]];
        for (int k = 0; k < n; ++k) taps[size_t(k)] = averagedRow(rows.first[size_t(ty)] + k);
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = 0; k < n; ++k) {
            const float* line = taps[size_t(k)];
            for (size_t i = 0; i < lineFloats; ++i) sum[i] += w[k] * line[i];
        }
        uint8_t* dst = out.row(ty);
        for (size_t k = 0; k < lineFloats; ++k) dst[k] = uint8_t(std::clamp(std::lround(sum[k]), 0L, 255L));
    }
    return out;
}

void fillOutputSize(int width, int height, int& outWidth, int& outHeight) {
    outWidth = width, outHeight = height;
    if (width <= 2048 && height <= 2048) return;
    const double f = 2048.0 / double(height >= width ? height : width);
    outWidth = int(width * f);
    outHeight = int(height * f);
}

Image makeErasedImage(Image image, const std::vector<std::string>& resultLines, EraseKind kind, Rgb colour,
                      const EraseProgress& progress) {
    const int n = int(resultLines.size());
    for (int i = 1; i <= n; ++i) {
        if (kind == EraseKind::Fill && progress) progress(i, n);
        const auto box = readPixelBox(resultLines[size_t(i - 1)]);
        if (!box) continue;
        const auto& b = *box;
        if (kind == EraseKind::Line) {
            // int64 halves: the sums of two 32-bit fields must not overflow.
            const auto middle = [](PixelPoint a, PixelPoint c) {
                return PixelPoint{int((int64_t(a.x) + c.x) / 2), int((int64_t(a.y) + c.y) / 2)};
            };
            drawWideLine(image, middle(b[0], b[3]), middle(b[1], b[2]), colour);
        } else {
            fillBox(image, b, colour);
        }
    }
    if (kind == EraseKind::Fill) {
        int w = 0, h = 0;
        fillOutputSize(image.width(), image.height(), w, h);
        if (w != image.width() || h != image.height()) return scaleDownAveraging(image, w, h);
    }
    return image;
}

}  // namespace vorlix
