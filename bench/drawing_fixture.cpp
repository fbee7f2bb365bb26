/*
 * Draws a synthetic drawing and writes OCR-style result lines, both from generators with fixed
 * seeds, so equal arguments give equal inputs. drawingImage paints in layers, later ones over
 * earlier: border, grid, walls, hatching, texts. Its random layers share one generator, so adding,
 * removing or reordering a draw changes everything after it. boxLines has a generator of its own
 * and does not look at the image.
 */
#include "drawing_fixture.h"

#include <algorithm>
#include <random>

namespace vorlix::bench {

namespace {

// Both ends are included and the part outside the image is cut off, so callers may pass strokes
// that run over the edge.
void hline(Image& image, int x0, int x1, int y, Rgb c) {
    if (y < 0 || y >= image.height()) return;
    for (int x = std::max(x0, 0); x <= std::min(x1, image.width() - 1); ++x) image.setPixel(x, y, c);
}

void vline(Image& image, int x, int y0, int y1, Rgb c) {
    if (x < 0 || x >= image.width()) return;
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height() - 1); ++y) image.setPixel(x, y, c);
}

}  // namespace

Image drawingImage(int width, int height) {
    Image image(width, height, Rgb{255, 255, 255});
    const Rgb black{0, 0, 0}, grey{160, 160, 160}, red{220, 0, 0}, blue{0, 0, 200};
    std::mt19937 random(4);
    for (int k = 0; k < 3; ++k) {  // the border
        // The far side is width - 1 - 20 - k, which leaves the same 20-pixel margin as the near
        // side; k moves each ring one pixel inwards.
        hline(image, 20 + k, width - 21 - k, 20 + k, black);
        hline(image, 20 + k, width - 21 - k, height - 21 - k, black);
        vline(image, 20 + k, 20 + k, height - 21 - k, black);
        vline(image, width - 21 - k, 20 + k, height - 21 - k, black);
    }
    for (int x = 100; x < width - 40; x += 250) vline(image, x, 40, height - 40, grey);  // the grid
    for (int y = 100; y < height - 40; y += 250) hline(image, 40, width - 40, y, grey);
    for (int i = 0; i < 400; ++i) {  // walls: long lines, some two pixels thick
        const int x = int(random() % unsigned(width)), y = int(random() % unsigned(height));
        const int len = 50 + int(random() % 600);
        // Red is tested first, so a multiple of both, such as i = 35, is red.
        const Rgb c = i % 7 == 0 ? red : i % 5 == 0 ? blue : black;
        if (i % 2) {
            hline(image, x, x + len, y, c);
            if (i % 3 == 0) hline(image, x, x + len, y + 1, c);
        } else {
            vline(image, x, y, y + len, c);
        }
    }
    for (int i = 0; i < 60; ++i) {  // hatched areas
        const int x = int(random() % unsigned(width)), y = int(random() % unsigned(height));
        const int w = 40 + int(random() % 200), h = 40 + int(random() % 200);
        // Each d is one diagonal: t goes down while d - t goes left, 8 pixels apart. As t stays
        // below d, x + d - t never drops below x, and only the right and bottom edges need a
        // check.
        for (int d = 0; d < w + h; d += 8)
            for (int t = 0; t < std::min(d, h); ++t)
                if (d - t < w && x + d - t < width && y + t < height) image.setPixel(x + d - t, y + t, grey);
    }
    for (int i = 0; i < 3000; ++i) {  // texts: rows of small glyph-like strokes
        const int x = int(random() % unsigned(width)), y = int(random() % unsigned(height));
        const int glyphs = 2 + int(random() % 12);
        for (int g = 0; g < glyphs; ++g) {
            // A glyph covers 7 columns, gx to gx + 6, so the step of 9 leaves a gap of 2.
            const int gx = x + g * 9;
            vline(image, gx, y, y + 10, black);
            hline(image, gx, gx + 6, y + int(random() % 11), black);
            if (random() % 2) vline(image, gx + 6, y + int(random() % 5), y + 10, black);
        }
    }
    return image;
}

std::vector<std::string> boxLines(int count, int width, int height) {
    std::mt19937 random(1);
    std::vector<std::string> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Needs width above 120 and height above 30. The largest box still fits: at width 4000, x
        // is at most 3879 and w at most 119, so x + w reaches 3998.
        const int x = int(random() % unsigned(width - 120)), y = int(random() % unsigned(height - 30));
        const int w = 20 + int(random() % 100), h = 8 + int(random() % 20);
        const std::string x0 = std::to_string(x), y0 = std::to_string(y), x1 = std::to_string(x + w),
                          y1 = std::to_string(y + h);
        // Corners run top left, top right, bottom right, bottom left, so the first and third are
        // opposite. The line number starts at 1, the number in the text at 0.
        lines.push_back(std::to_string(i + 1) + ": 図面の文字 " + std::to_string(i) + ", (" + x0 + "," + y0 + "),(" +
                        x1 + "," + y0 + "),(" + x1 + "," + y1 + "),(" + x0 + "," + y1 + ")");
    }
    return lines;
}

}  // namespace vorlix::bench
