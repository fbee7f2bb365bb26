#include "review/erased_image.h"

#include <algorithm>
#include <cmath>

#include "capture/result_line.h"

namespace vorlix {

std::string fillProgressCaption(int i, int n) {
    return "塗りつぶし中... " + std::to_string(i) + "/" + std::to_string(n);
}

std::string erasedImageFileName(const std::string& suffix) { return "result" + suffix + ".png"; }

void drawWideLine(Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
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

// Non-zero winding number of the point (px, py) against the closed polygon.
bool insideWinding(const std::array<double, 8>& poly, double px, double py) {
    int winding = 0;
    for (int i = 0; i < 4; ++i) {
        const double x0 = poly[size_t(2 * i)], y0 = poly[size_t(2 * i + 1)];
        const double x1 = poly[size_t((2 * i + 2) % 8)], y1 = poly[size_t((2 * i + 3) % 8)];
        const double cross = (x1 - x0) * (py - y0) - (px - x0) * (y1 - y0);
        if (y0 <= py) {
            if (y1 > py && cross > 0) ++winding;
        } else if (y1 <= py && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

}  // namespace

void fillBox(Image& image, const std::array<int32_t, 8>& b, Rgb colour) {
    // 64-bit sums: corners come from outside the program and may be anywhere.
    const int64_t cx = (int64_t(b[0]) + b[4]) / 2, cy = (int64_t(b[1]) + b[5]) / 2;
    std::array<double, 8> poly{};
    for (size_t k = 0; k < 8; ++k) poly[k] = b[k];
    // A region holds pixel (x, y) when the polygon covers that pixel's centre.
    if (!insideWinding(poly, double(cx) + 0.5, double(cy) + 0.5)) return;

    const int64_t minX = std::min({b[0], b[2], b[4], b[6]}), maxX = std::max({b[0], b[2], b[4], b[6]});
    const int64_t minY = std::min({b[1], b[3], b[5], b[7]}), maxY = std::max({b[1], b[3], b[5], b[7]});
    const int left = int(std::max<int64_t>(minX, 0));
    const int right = int(std::min<int64_t>(maxX, image.width() - 1));
    const int top = int(std::max<int64_t>(minY, 0));
    const int bottom = int(std::min<int64_t>(maxY, image.height() - 1));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) image.setPixel(x, y, colour);
    }
}

namespace {

struct Tap {
    int source;
    float weight;
};

// For each target index, the source indices it covers and their coverage, normalised.
std::vector<std::vector<Tap>> coverage(int sourceSize, int targetSize) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(targetSize));
    const double scale = double(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        const double from = t * scale, to = std::min(double(sourceSize), (t + 1) * scale);
        for (int s = int(from); s < sourceSize && s < to; ++s) {
            const double w = std::min(to, double(s + 1)) - std::max(from, double(s));
            if (w > 0) taps[size_t(t)].push_back({s, float(w / (to - from))});
        }
    }
    return taps;
}

}  // namespace

Image scaleDownAveraging(const Image& source, int width, int height) {
    Image out(width, height);
    if (out.empty() || source.empty()) return out;
    const auto columns = coverage(source.width(), width);
    const auto rows = coverage(source.height(), height);
    std::vector<float> line(size_t(width) * 3), sum(size_t(width) * 3);
    for (int ty = 0; ty < height; ++ty) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Tap& rowTap : rows[size_t(ty)]) {
            const uint8_t* src = source.row(rowTap.source);
            for (int tx = 0; tx < width; ++tx) {
                float r = 0, g = 0, b = 0;
                for (const Tap& c : columns[size_t(tx)]) {
                    const uint8_t* p = src + size_t(c.source) * 3;
                    r += c.weight * p[0], g += c.weight * p[1], b += c.weight * p[2];
                }
                float* s = &sum[size_t(tx) * 3];
                s[0] += rowTap.weight * r, s[1] += rowTap.weight * g, s[2] += rowTap.weight * b;
            }
        }
        uint8_t* dst = out.row(ty);
        for (size_t k = 0; k < sum.size(); ++k)
            dst[k] = uint8_t(std::clamp(std::lround(sum[k]), 0L, 255L));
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

Image makeErasedImage(Image image, const std::vector<std::string>& resultLines, EraseKind kind,
                      Rgb colour, const EraseProgress& progress) {
    const int n = int(resultLines.size());
    for (int i = 1; i <= n; ++i) {
        if (kind == EraseKind::Fill && progress) progress(i, n);
        const auto box = readPixelBox(resultLines[size_t(i - 1)]);
        if (!box) continue;
        const auto& b = *box;
        if (kind == EraseKind::Line) {
            // int64 halves: the sums of two 32-bit fields must not overflow.
            const auto half = [](int32_t a, int32_t c) { return int((int64_t(a) + c) / 2); };
            drawWideLine(image, half(b[0], b[6]), half(b[1], b[7]), half(b[2], b[4]), half(b[3], b[5]),
                         colour);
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
