/*
 * Encodes generated images and decodes them again, in memory and through files, and walks the
 * encoder's output chunk by chunk to compare lengths, CRCs and header fields. Broken input, both
 * handmade and randomly damaged, has to end in ImageError or in an image whose buffer fits its
 * size. The generators use fixed seeds, so a failure repeats exactly. The last test covers the
 * clipping of copyRect by working out each target pixel separately.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "base/image.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using vorlix::testing::TempDir;

// A deterministic image with smooth areas, hard edges and noise, so every row filter gets used.
Image testImage(int w, int h) {
    Image img(w, h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The generator advances for each pixel, even where the colour ignores it, so the
            // noise in a row depends only on the image size and the position. Unsigned overflow
            // wraps by definition and gives the same values everywhere.
            seed = seed * 1103515245 + 12345;
            Rgb c;
            // Every seventh row, starting with row 0, is noise. The others have a gradient on the
            // left and columns alternating between yellow and red on the right. The casts wrap: x
            // = 100 gives 300, stored as 44.
            if (y % 7 == 0)
                c = {uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed >> 24)};
            else if (x < w / 2)
                c = {uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)};
            else
                c = {255, uint8_t(x % 2 ? 0 : 255), 0};
            img.setPixel(x, y, c);
        }
    return img;
}

// Each char goes through uint8_t first, because a signed char of 0x80 or more would spread its
// sign over the higher bytes. The caller must make sure that four bytes exist at this offset.
uint32_t be32(std::string_view s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

TEST(Png, RoundTripsManySizes) {
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 3}, {7, 5}, {64, 48}, {333, 17}}) {
        const Image img = testImage(w, h);
        const Image back = decodePng(encodePng(img));
        EXPECT_EQ(back.width(), w);
        EXPECT_EQ(back.height(), h);
        EXPECT_TRUE(back == img) << w << "x" << h;
    }
}

TEST(Png, WritesValidChunksWithCrc) {
    const std::string png = encodePng(testImage(40, 30));
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    std::vector<std::string> types;
    for (size_t at = 8; at < png.size();) {
        // A chunk takes at least 12 bytes: length, type and CRC. This has to hold before the
        // length is read, and the second assertion before the data and CRC are touched.
        ASSERT_LE(at + 12, png.size());
        const uint32_t length = be32(png, at);
        ASSERT_LE(at + 12 + length, png.size());
        const std::string_view typeAndData = std::string_view(png).substr(at + 4, 4 + length);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size()));
        EXPECT_EQ(be32(png, at + 8 + length), uint32_t(crc)) << typeAndData.substr(0, 4);
        types.emplace_back(typeAndData.substr(0, 4));
        if (types.back() == "IHDR") {
            // The chunk data begins 8 bytes after at, so width, height, bit depth and colour type
            // are at 8, 12, 16 and 17.
            EXPECT_EQ(be32(png, at + 8), 40u);
            EXPECT_EQ(be32(png, at + 12), 30u);
            EXPECT_EQ(png[at + 16], 8);  // bit depth
            EXPECT_EQ(png[at + 17], 2);  // RGB
        }
        at += 12 + length;
    }
    // Must stop the test here when it fails, since front() and types[1] below need the elements to
    // exist.
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types[1], "IDAT");
    EXPECT_EQ(types.back(), "IEND");
}

TEST(Png, SaveAndLoadThroughFiles) {
    TempDir dir;
    const fs::path path = dir / "\xE7\x94\xBB\xE5\x83\x8F.png";  // 画像.png
    const Image img = testImage(50, 20);
    savePng(img, path);
    EXPECT_TRUE(loadPng(path) == img);
    // A file that cannot be opened is reported as FileError, distinct from the ImageError for
    // contents that are no PNG.
    EXPECT_THROW(loadPng(dir / "missing.png"), FileError);
}

TEST(Png, UnreadableDataThrowsImageError) {
    const std::string good = encodePng(testImage(30, 30));
    std::string badCrcData = good;
    badCrcData[good.size() / 2] ^= 0x55;  // inside the compressed data
    const std::string bmp =
        std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0", 30) +
        std::string(40, '\0');
    // 33 bytes hold the signature and the whole IHDR chunk. Offsets 16 and 20 are the top bytes of
    // width and height, so 30 becomes 0x7F00001E. The header's CRC no longer matches either, so
    // the decoder may refuse it for either reason.
    std::string hugeHeader = good.substr(0, 33);
    hugeHeader[16] = hugeHeader[20] = '\x7F';  // 2 billion x 2 billion, and then nothing
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"signature only", good.substr(0, 8)},
        {"truncated header", good.substr(0, 20)},
        {"truncated data", good.substr(0, good.size() / 2)},
        {"no end", good.substr(0, good.size() - 12 - 40)},
        {"damaged data", badCrcData},
        {"garbage", std::string(200, '\x5A')},
        {"text", "not an image at all\r\n"},
        {"BMP", bmp},
        {"huge size", hugeHeader},
    };
    for (const auto& c : cases) {
        // A flipped bit in the data is caught by the chunk's CRC even where it still inflates.
        try {
            decodePng(c.bytes);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const ImageError& e) {
            EXPECT_FALSE(std::string(e.what()).empty()) << c.what;
        }
    }
    // An image without pixels cannot be written as a PNG, so the encoder refuses it too.
    EXPECT_THROW(encodePng(Image()), ImageError);
}

// Damaged files of every kind: each must decode to a whole image or throw ImageError, never
// crash or read out of bounds (the sanitizers watch the native run).
TEST(Png, RandomDamageNeverCrashes) {
    const std::string good = encodePng(testImage(23, 19));
    uint32_t seed = 2024;
    auto next = [&seed] { return seed = seed * 1664525 + 1013904223; };
    int decoded = 0, rejected = 0;
    for (int round = 0; round < 600; ++round) {
        std::string bytes = good;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = next() % bytes.size();
            switch (next() % 3) {
                case 0:
                    bytes[at] = char(next() >> 24);
                    break;
                case 1:
                    // Cuts the file at a random place. at can be 0, which leaves nothing, and the
                    // loop must then end because the next edit would take a remainder by zero.
                    bytes.resize(at);
                    break;
                default:
                    bytes.insert(at, 1 + next() % 8, char(next() >> 24));
                    break;
            }
            if (bytes.empty()) break;
        }
        try {
            const Image img = decodePng(bytes);
            // The damage may have changed the pixels or even the size, so the result is not
            // compared with the original. Only the buffer must agree with the size, at three bytes
            // a pixel.
            EXPECT_EQ(img.data().size(), size_t(img.width()) * size_t(img.height()) * 3);
            ++decoded;
        } catch (const ImageError&) {
            ++rejected;
        }
    }
    EXPECT_GT(rejected, 0);
}

TEST(Image, ConstructAndCopyRectClips) {
    EXPECT_TRUE(Image(-3, 5).empty());
    EXPECT_EQ(Image(-3, 5).data().size(), 0u);
    const Image src = testImage(10, 8);
    // Source rectangle and target position. They reach past each edge of source and target, have a
    // negative width, or use values near the limits of int, where adding position and size in 32
    // bits could overflow.
    const struct {
        int sx, sy, w, h, dx, dy;
    } cases[] = {
        {0, 0, 10, 8, 0, 0},         {2, 3, 4, 4, 1, 1},
        {-3, -2, 8, 8, 0, 0},        {5, 5, 20, 20, 3, 3},
        {0, 0, 10, 8, -4, -6},       {0, 0, 10, 8, 9, 7},
        {100, 0, 5, 5, 0, 0},        {0, 0, -5, 5, 0, 0},
        {0, 0, 3, 3, 2147483647, 0}, {-2147483647, 0, 2147483647, 5, 0, 0},
    };
    for (const auto& c : cases) {
        Image dst(6, 5, {1, 2, 3});
        copyRect(src, {c.sx, c.sy, c.w, c.h}, dst, {c.dx, c.dy});
        for (int y = 0; y < dst.height(); ++y)
            for (int x = 0; x < dst.width(); ++x) {
                // Works backwards from the target pixel in 64 bits. For the case -3, -2, 8, 8, 0,
                // 0 the pixel (2, 1) maps to source (-1, -1) and keeps its background, while (3,
                // 2) maps to (0, 0) and is copied.
                const int64_t ox = int64_t(x) - c.dx, oy = int64_t(y) - c.dy;  // offset in the rectangle
                const int64_t sx = c.sx + ox, sy = c.sy + oy;
                const bool copied = ox >= 0 && oy >= 0 && ox < c.w && oy < c.h && sx >= 0 && sy >= 0 &&
                                    sx < src.width() && sy < src.height();
                const Rgb expected = copied ? src.pixel(int(sx), int(sy)) : Rgb{1, 2, 3};
                ASSERT_EQ(dst.pixel(x, y), expected) << x << "," << y << " case " << c.sx << "," << c.sy;
            }
    }
}

}  // namespace
}  // namespace vorlix
