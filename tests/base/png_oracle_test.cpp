// The PNG decoder against stb_image, the reader the program used before, on files of every
// colour type, bit depth, row filter and interlace, and on files that are damaged or lie.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <random>

#include "base/image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace vorlix {
namespace {

// Writes the most significant byte first, the order PNG uses for its integers: 0x60000000 becomes
// the bytes 60 00 00 00.
void putU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

// The length field counts the data alone, while the CRC covers the type and the data. So start is
// taken after the length has been written, and the CRC is worked out before its own four bytes are
// appended.
void putChunk(std::string& out, const char* type, std::string_view data) {
    putU32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    putU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start))));
}

std::string deflated(std::string_view raw) {
    // compressBound gives the worst case, which can be larger than the input. compress2 then
    // replaces size with the number of bytes it really wrote, and the resize below drops the
    // unused tail.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                        uLong(raw.size()), 6),
              Z_OK);
    out.resize(size);
    return out;
}

std::string header(uint32_t w, uint32_t h, int depth, int colorType, int interlace) {
    std::string ihdr;
    putU32(ihdr, w);
    putU32(ihdr, h);
    ihdr += char(depth);
    ihdr += char(colorType);
    ihdr += '\0';
    ihdr += '\0';
    ihdr += char(interlace);
    return ihdr;
}

// The order of the tests matters, because the PNG standard settles ties in the order left, above,
// upper left. With a=40, b=10, c=20 the estimate p is 30 and the distances are 10, 20 and 10, so a
// and c tie and 40 is returned.
int paethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG with random samples, written the plain way the standard describes, with the row
// filters taken in turn so that each meets every kind of row.
std::string randomPng(uint32_t w, uint32_t h, int depth, int colorType, bool interlaced, uint32_t seed,
                      bool emptyFirstChunk = false) {
    // The same arguments give the same pixels with or without the empty chunk, because
    // emptyFirstChunk draws no random numbers. The comparison with stb_image depends on that.
    std::mt19937 random(seed);
    const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    // step is the distance in bytes to the matching byte of the pixel on the left. Pixels smaller
    // than a byte use the byte before: one-bit grey gives 1 / 8 = 0, raised to 1.
    const size_t bitsPerPixel = size_t(channels * depth), step = std::max<size_t>(1, bitsPerPixel / 8);
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    // The seven interlace passes, each with its first column and row and its spacing. A plain
    // image is treated as one pass that takes every pixel, so the loop below serves both.
    const std::vector<Pass> passes = interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    // Mostly flat with some noise, so that the filters have something to gain and lose.
    std::string raw;
    int filter = int(seed % 5);
    for (const Pass& p : passes) {
        // Counts the pass's pixels, rounding up. For w = 9 the second pass has (9 - 4 + 7) / 8 = 1
        // column. The comparison comes first because w - p.x0 is unsigned and would wrap for a
        // pass that begins past the edge.
        const uint32_t pw = w > p.x0 ? (w - p.x0 + p.dx - 1) / p.dx : 0,
                       ph = h > p.y0 ? (h - p.y0 + p.dy - 1) / p.dy : 0;
        // An empty pass must add nothing to the stream, not even filter bytes. A 1 x 1 interlaced
        // image therefore consists of the first pass alone.
        if (pw == 0 || ph == 0) continue;
        const size_t rowBytes = (pw * bitsPerPixel + 7) / 8;
        // Filters treat the row above a pass's first row as zeros, so prior starts afresh here and
        // is not carried over from the pass before.
        std::vector<uint8_t> prior(rowBytes, 0), row(rowBytes);
        for (uint32_t y = 0; y < ph; ++y) {
            for (size_t i = 0; i < rowBytes; ++i) row[i] = random() % 4 == 0 ? uint8_t(random()) : uint8_t(i * 7 + y);
            // Clears the bits after the last pixel. For 33 one-bit pixels one bit of the fifth
            // byte is in use, and the mask 0xFF << 7, cut to a byte, is 0x80.
            if (depth < 8 && pw * bitsPerPixel % 8 != 0) row.back() &= uint8_t(0xFF << (8 - pw * bitsPerPixel % 8));
            raw += char(filter);
            for (size_t i = 0; i < rowBytes; ++i) {
                // The neighbours come from the unfiltered rows, since a decoder predicts from
                // bytes it has already restored. Neighbours left of the row count as zero.
                const int a = i >= step ? row[i - step] : 0, b = prior[i], c = i >= step ? prior[i - step] : 0;
                const int predicted = filter == 1   ? a
                                      : filter == 2 ? b
                                      : filter == 3 ? (a + b) / 2
                                      : filter == 4 ? paethOf(a, b, c)
                                                    : 0;
                // The difference is kept modulo 256: a sample of 5 with a prediction of 10 is
                // stored as 251, and adding 10 again gives 5.
                raw += char(uint8_t(row[i] - predicted));
            }
            prior = row;
            filter = (filter + 1) % 5;
        }
    }
    std::string png("\x89PNG\r\n\x1A\n", 8);
    putChunk(png, "IHDR", header(w, h, depth, colorType, interlaced));
    if (colorType == 3) {
        std::string palette;
        for (int i = 0; i < 256 * 3; ++i) palette += char(random());
        putChunk(png, "PLTE", palette);
    }
    // The length is passed because the text holds a zero byte between keyword and comment, where a
    // plain C string would end.
    putChunk(png, "tEXt", std::string("Comment\0ancillary chunks are skipped", 36));
    // The data split over several chunks, the first of them empty if asked: all legal (stb_image
    // reaches undefined behaviour on the empty one, so it gets the file without).
    const std::string data = deflated(raw);
    if (emptyFirstChunk) putChunk(png, "IDAT", {});
    // The cuts ignore the structure of the compressed stream, so a decoder has to join the chunks
    // before or while inflating. A stream of 200 bytes is split into 97, 97 and 6.
    for (size_t at = 0; at < data.size(); at += 97) putChunk(png, "IDAT", std::string_view(data).substr(at, 97));
    putChunk(png, "IEND", {});
    return png;
}

// What stb_image made of a file, as the program read it before: RGB, 16-bit samples rounded.
Image stbDecode(const std::string& png) {
    const auto* data = reinterpret_cast<const stbi_uc*>(png.data());
    int w = 0, h = 0, channels = 0;
    // Wide samples need their own path because the rounding is done here: 128 gives (32640 +
    // 32767) / 65535 = 0 and 129 gives 1. The largest sum, 65535 * 255 + 32767, still fits in 32
    // bits.
    if (stbi_is_16_bit_from_memory(data, int(png.size()))) {
        stbi_us* wide = stbi_load_16_from_memory(data, int(png.size()), &w, &h, &channels, 3);
        if (!wide) return {};
        Image image(w, h);
        for (size_t i = 0; i < image.data().size(); ++i)
            image.data()[i] = uint8_t((uint32_t(wide[i]) * 255 + 32767) / 65535);
        stbi_image_free(wide);
        return image;
    }
    // Asking for three channels makes stb_image repeat grey samples, look up palette colours and
    // drop alpha without blending. The decoder under test has to do the same to match.
    stbi_uc* pixels = stbi_load_from_memory(data, int(png.size()), &w, &h, &channels, 3);
    if (!pixels) return {};
    Image image(w, h);
    std::copy(pixels, pixels + image.data().size(), image.data().begin());
    stbi_image_free(pixels);
    return image;
}

TEST(PngDecoder, MatchesStbImageOnEveryKindOfFile) {
    const struct {
        int colorType;
        std::vector<int> depths;
    } kinds[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 2}, {9, 7}, {33, 17}, {70, 5}};
    uint32_t seed = 1;
    int compared = 0;
    for (const auto& kind : kinds)
        for (int depth : kind.depths)
            for (bool interlaced : {false, true})
                for (auto [w, h] : sizes) {
                    const std::string png = randomPng(w, h, depth, kind.colorType, interlaced, seed);
                    const Image expected = stbDecode(png);
                    ASSERT_FALSE(expected.empty()) << stbi_failure_reason();
                    // Both files are built from one seed, which is advanced only here. The next
                    // round gets new pixels and, through seed % 5, a different first filter.
                    const Image ours = decodePng(randomPng(w, h, depth, kind.colorType, interlaced, seed++, true));
                    ASSERT_TRUE(ours == expected) << "colour type " << kind.colorType << ", depth " << depth
                                                  << (interlaced ? ", interlaced " : ", ") << w << " x " << h;
                    ++compared;
                }
    // Guards against loops that silently run too little: 15 pairs of colour type and depth, times
    // 2 for interlace, times 5 sizes.
    EXPECT_EQ(compared, 150);
}

TEST(PngDecoder, ReadsWhatTheEncoderWritesAsStbImageDoes) {
    Image image(200, 120, {255, 255, 255});
    // Red is drawn after black and the rows repeat from i = 120, so column 50 ends up wholly red,
    // even at row 110 where i = 50 had put a black pixel.
    for (int i = 0; i < 200; ++i) image.setPixel(i, (i * 7) % 120, {0, 0, 0}), image.setPixel(50, i % 120, {255, 0, 0});
    const std::string png = encodePng(image);
    EXPECT_TRUE(stbDecode(png) == image);
    EXPECT_TRUE(decodePng(png) == image);
}

// "decoded" contains none of the reasons looked for, so a file that is wrongly accepted fails its
// case. Exceptions other than ImageError pass through and fail the test.
std::string reasonFor(const std::string& png) {
    try {
        decodePng(png);
    } catch (const ImageError& e) {
        return e.what();
    }
    return "decoded";
}

// The header and the rows are independent, so a test can let them contradict each other while the
// chunk lengths and CRCs stay correct.
std::string singleIdatPng(const std::string& ihdr, std::string_view raw) {
    std::string png("\x89PNG\r\n\x1A\n", 8);
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", deflated(raw));
    putChunk(png, "IEND", {});
    return png;
}

// Small crafted files that claim more than they hold: each is refused with a reason, at once
// (nothing of the claimed size is allocated or inflated).
TEST(PngDecoder, RefusesSizesAndLengthsItCannotBelieve) {
    const std::string oneRow(1 + 4096, '\0');  // a filter byte and 32,768 one-bit pixels
    const std::string widest = singleIdatPng(header(32768, 1, 1, 0, 0), oneRow);
    const Image wide = decodePng(widest);
    EXPECT_EQ(wide.width(), 32768);
    EXPECT_EQ(wide.pixel(32767, 0), (Rgb{0, 0, 0}));

    // 63 bytes: an empty data chunk, then one that claims 1.5 GB.
    std::string longChunk("\x89PNG\r\n\x1A\n", 8);
    putChunk(longChunk, "IHDR", header(4, 4, 8, 0, 0));
    putChunk(longChunk, "IDAT", {});
    putU32(longChunk, 0x60000000u);
    longChunk += "IDAT";
    // 53 bytes are written by now: 8 for the signature, 25 for IHDR, 12 for the empty chunk and 8
    // for the length and type. Ten filler bytes follow.
    longChunk.resize(63, 'x');

    std::string badCrc = widest;
    // The compressed data starts at offset 41, after the 33 bytes of signature and IHDR and 8 of
    // length and type. The stored CRC is left as it was.
    badCrc[45] ^= 1;  // inside the image data
    // Two rows of one filter byte and two RGB pixels, 14 bytes in all. The first filter is 5, one
    // above the highest that exists.
    std::string badFilter = singleIdatPng(header(2, 2, 8, 2, 0), std::string("\x05\1\2\3\4\5\6\0\1\2\3\4\5\6", 14));
    std::string noPalette = singleIdatPng(header(2, 1, 8, 3, 0), std::string(3, '\0'));

    // Some cases sit right at a limit: 32769 is one column more than the width accepted above, and
    // 20000 x 20001 is refused for its size while 20000 x 20000 gets as far as the data length.
    // Ten rows of 11 bytes are due in "rows missing", and nine are given.
    const struct {
        const char* what;
        std::string png;
        const char* reason;
    } cases[] = {
        {"too wide", singleIdatPng(header(32769, 1, 1, 0, 0), oneRow), "more than this program opens"},
        {"too many pixels", singleIdatPng(header(20000, 20001, 1, 0, 0), oneRow), "more than this program opens"},
        {"no pixels", singleIdatPng(header(0, 5, 8, 0, 0), ""), "no pixels"},
        {"chunk longer than the file", longChunk, "longer than the file"},
        {"huge image, tiny data", singleIdatPng(header(20000, 20000, 8, 2, 0), oneRow), "too short"},
        {"rows missing", singleIdatPng(header(10, 10, 8, 0, 0), std::string(11 * 9, '\0')), "ends early"},
        {"bad CRC", badCrc, "CRC"},
        {"bad filter", badFilter, "filter"},
        {"palette image without palette", noPalette, "without a palette"},
        {"bad depth", singleIdatPng(header(2, 2, 3, 0, 0), std::string(6, '\0')), "bit depth"},
        {"bad colour type", singleIdatPng(header(2, 2, 8, 5, 0), std::string(6, '\0')), "colour type"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const std::string reason = reasonFor(c.png);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        EXPECT_NE(reason.find("Not a readable PNG image"), std::string::npos) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
    }
}

TEST(PngDecoder, EveryTruncationIsAnError) {
    const std::string png = randomPng(13, 11, 8, 2, true, 77);
    // The longest prefix lacks just the last CRC byte of IEND, so a decoder may not return early
    // once it has all the pixels.
    for (size_t size = 0; size < png.size(); ++size)
        EXPECT_THROW(decodePng(png.substr(0, size)), ImageError) << size << " of " << png.size() << " bytes";
    EXPECT_NO_THROW(decodePng(png + "trailing bytes after the end chunk"));
}

TEST(PngDecoder, PaletteIndicesPastThePaletteAreBlack) {
    std::string png("\x89PNG\r\n\x1A\n", 8);
    putChunk(png, "IHDR", header(3, 1, 8, 3, 0));
    putChunk(png, "PLTE", std::string("\x10\x20\x30\x40\x50\x60", 6));
    // A filter byte of 0, then the indices 1, 0 and 7. The palette has two entries, so 7 lies
    // outside it.
    putChunk(png, "IDAT", deflated(std::string("\0\1\0\7", 4)));
    putChunk(png, "IEND", {});
    const Image image = decodePng(png);
    EXPECT_EQ(image.pixel(0, 0), (Rgb{0x40, 0x50, 0x60}));
    EXPECT_EQ(image.pixel(1, 0), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(image.pixel(2, 0), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace vorlix
