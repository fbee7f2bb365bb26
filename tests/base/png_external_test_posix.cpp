// PNG files checked against independent readers and writers: ImageMagick and Pillow.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/image.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using vorlix::testing::TempDir;

// Only the exit status counts, since both output streams are discarded; the shell gives a nonzero
// status for a command it cannot find, so a missing tool reads as absent.
bool toolPresent(const std::string& check) { return std::system((check + " >/dev/null 2>&1").c_str()) == 0; }

// Appended piece by piece: GCC 12 at -O3 takes "'" + s + "'" for an overlapping copy.
std::string quoted(const fs::path& p) {
    std::string q(1, '\'');
    q += p.string();
    q += '\'';
    return q;
}

// Error output joins standard output so that a tool's complaint shows in the test log. Zero means
// success.
int run(const std::string& command) { return std::system((command + " 2>&1").c_str()); }

// Both sides must be at least 2, as the ramps divide by w - 1 and h - 1. Red rises from 0 to 255
// across and green downwards, so flipped axes or swapped channels show; blue wraps, e.g. x = 7, y
// = 0 gives 259 & 0xFF = 3.
Image gradientImage(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         {uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t((x * 37 + y * 11) & 0xFF)});
    return img;
}

std::string rawRgb(const Image& img) { return std::string(img.data().begin(), img.data().end()); }

class ExternalPng : public ::testing::Test {
protected:
    void SetUp() override {
        if (!toolPresent("command -v convert")) GTEST_SKIP() << "ImageMagick convert is not installed";
    }
    TempDir dir;
};

TEST_F(ExternalPng, ImageMagickAndPillowReadWhatWeWrite) {
    // A row takes 301 * 3 = 903 bytes, not a multiple of four, so stray row padding would shift
    // the pixels.
    const Image img = gradientImage(301, 157);
    const fs::path png = dir / "ours.png";
    savePng(img, png);

    const fs::path magick = dir / "magick.rgb";
    ASSERT_EQ(run("convert " + quoted(png) + " -depth 8 rgb:" + quoted(magick)), 0);
    EXPECT_TRUE(readFileBytes(magick) == rawRgb(img));

    // By now the ImageMagick half has been checked; only the Pillow half is skipped.
    if (!toolPresent("/usr/bin/python3 -c 'import PIL'")) GTEST_SKIP() << "Pillow is not installed";
    const fs::path pillow = dir / "pillow.rgb";
    ASSERT_EQ(run("/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                  "assert im.mode == \"RGB\", im.mode; open(sys.argv[2], \"wb\").write(im.tobytes())' " +
                  quoted(png) + " " + quoted(pillow)),
              0);
    EXPECT_TRUE(readFileBytes(pillow) == rawRgb(img));
}

// Files ImageMagick writes in other colour types and depths; our reading must match its own.
TEST_F(ExternalPng, WeReadWhatImageMagickWrites) {
    const Image img = gradientImage(37, 23);
    const fs::path source = dir / "source.rgb";
    replaceFileAtomically(source, rawRgb(img));
    // Raw RGB has no header, so size and depth must be spelled out and agree with the gradient
    // above.
    const std::string input = "convert -size 37x23 -depth 8 rgb:" + quoted(source);
    // Alpha cycles through 0, 0.5 and 1 along the diagonals: pixel (1,0) gives 1 % 3 / 2 = 0.5.
    const std::string halfAlpha = " -alpha set -channel A -fx '(i+j)%3/2' +channel";
    const struct {
        const char* name;
        std::string options;
        int colorType, bitDepth;
        bool fromGrey = false;  // made from grey.png, so that its samples are 8-bit values scaled by 257
    } variants[] = {
        {"palette", " png8:", 3, 8},
        {"palette-4bit", " -colors 12 -define png:bit-depth=4 png8:", 3, 4},
        {"grey", " -colorspace Gray -define png:color-type=0 -define png:bit-depth=8 ", 0, 8},
        {"grey-1bit", " -monochrome -define png:bit-depth=1 -define png:color-type=0 ", 0, 1},
        {"grey16", " -depth 16 -define png:color-type=0 -define png:bit-depth=16 ", 0, 16, true},
        {"grey-alpha", " -colorspace Gray" + halfAlpha + " -define png:color-type=4 ", 4, 8},
        {"rgb16", " png48:", 2, 16},
        {"rgba", halfAlpha + " png32:", 6, 8},
        {"rgba16", halfAlpha + " png64:", 6, 16},
        {"interlaced", " -interlace PNG png24:", 2, 8},
        {"interlaced-rgba16", halfAlpha + " -interlace PNG png64:", 6, 16},
        {"interlaced-palette-4bit", " -colors 12 -interlace PNG -define png:bit-depth=4 png8:", 3, 4},
    };
    for (const auto& v : variants) {
        const fs::path png = dir / (std::string(v.name) + ".png");
        const fs::path theirs = dir / (std::string(v.name) + ".rgb");
        // Options ending in a colon are a format prefix that must touch the file name; the others
        // need a blank before it.
        const std::string options = v.options.back() == ':' ? v.options : v.options + " ";
        const std::string from = v.fromGrey ? "convert " + quoted(dir / "grey.png") : input;
        ASSERT_EQ(run(from + options + quoted(png)), 0) << v.name;
        const std::string bytes = readFileBytes(png);
        // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes; bit depth and colour type
        // sit at offsets 24 and 25.
        ASSERT_GE(bytes.size(), 33u) << v.name;
        // Proves that ImageMagick really wrote the intended variant, or the comparison would
        // exercise another format.
        EXPECT_EQ(int(uint8_t(bytes[25])), v.colorType) << v.name;
        EXPECT_EQ(int(uint8_t(bytes[24])), v.bitDepth) << v.name;
        ASSERT_EQ(run("convert " + quoted(png) + " -depth 8 rgb:" + quoted(theirs)), 0) << v.name;

        const Image ours = decodePng(bytes);
        EXPECT_EQ(ours.width(), 37) << v.name;
        EXPECT_EQ(ours.height(), 23) << v.name;
        EXPECT_TRUE(rawRgb(ours) == readFileBytes(theirs)) << v.name;
    }
}

}  // namespace
}  // namespace vorlix
