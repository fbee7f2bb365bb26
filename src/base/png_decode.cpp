// PNG reading: chunks walked and checked first, then zlib's inflate streams the image data a
// batch of rows at a time, rows are unfiltered in place and turned into 24-bit RGB straight
// into the image. Nothing a file claims is believed before it is checked against the file.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/image.h"

namespace vorlix {

namespace {

[[noreturn]] void fail(const std::string& reason) { throw ImageError("Not a readable PNG image (" + reason + ")"); }

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

constexpr uint32_t chunkType(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}

struct Header {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    bool interlaced = false;
    int channels() const {
        switch (colorType) {
            case 0:
                return 1;
            case 2:
                return 3;
            case 3:
                return 1;
            case 4:
                return 2;
            default:
                return 4;  // 6
        }
    }
    size_t bitsPerPixel() const { return size_t(channels()) * size_t(bitDepth); }
    // The filters look back this many bytes: a whole pixel, at least one byte.
    size_t filterStep() const { return std::max<size_t>(1, bitsPerPixel() / 8); }
    size_t rowBytes(uint32_t pixels) const { return (size_t(pixels) * bitsPerPixel() + 7) / 8; }
};

Header readHeader(const uint8_t* d, uint32_t length) {
    if (length != 13) fail("bad header chunk");
    Header h;
    h.width = be32(d);
    h.height = be32(d + 4);
    h.bitDepth = d[8];
    h.colorType = d[9];
    if (h.width == 0 || h.height == 0) fail("the image has no pixels");
    if (h.width > kPngMaxSide || h.height > kPngMaxSide || uint64_t(h.width) * h.height > kPngMaxPixels)
        fail("the image is " + std::to_string(h.width) + " x " + std::to_string(h.height) +
             " pixels, more than this program opens");
    bool depthOk = false;
    switch (h.colorType) {
        case 0:
            depthOk = h.bitDepth == 1 || h.bitDepth == 2 || h.bitDepth == 4 || h.bitDepth == 8 || h.bitDepth == 16;
            break;
        case 3:
            depthOk = h.bitDepth == 1 || h.bitDepth == 2 || h.bitDepth == 4 || h.bitDepth == 8;
            break;
        case 2:
        case 4:
        case 6:
            depthOk = h.bitDepth == 8 || h.bitDepth == 16;
            break;
        default:
            fail("unknown colour type " + std::to_string(h.colorType));
    }
    if (!depthOk) fail("bit depth " + std::to_string(h.bitDepth) + " is not allowed for its colour type");
    if (d[10] != 0) fail("unknown compression method");
    if (d[11] != 0) fail("unknown filter method");
    if (d[12] > 1) fail("unknown interlace method");
    h.interlaced = d[12] == 1;
    return h;
}

// One reduced image of Adam7, or the whole image when not interlaced.
struct Pass {
    uint32_t x0, y0, dx, dy;
    uint32_t width(const Header& h) const { return h.width > x0 ? (h.width - x0 + dx - 1) / dx : 0; }
    uint32_t height(const Header& h) const { return h.height > y0 ? (h.height - y0 + dy - 1) / dy : 0; }
};
constexpr Pass kWholeImage[] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// ---- unfiltering ---------------------------------------------------------------------------

inline uint8_t paeth(int a, int b, int c) {
    // Branch-free form of the PNG predictor; ties go to a, then b, as the standard says.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int ab = pb < pa ? b : a;
    const int pab = pb < pa ? pb : pa;
    return uint8_t(pc < pab ? c : ab);
}

template <size_t Step>
void unfilterSub(uint8_t* row, size_t n) {
    for (size_t i = Step; i < n; ++i) row[i] = uint8_t(row[i] + row[i - Step]);
}

template <size_t Step>
void unfilterAverage(uint8_t* row, const uint8_t* prior, size_t n) {
    for (size_t i = 0; i < Step && i < n; ++i) row[i] = uint8_t(row[i] + (prior[i] >> 1));
    for (size_t i = Step; i < n; ++i) row[i] = uint8_t(row[i] + ((row[i - Step] + prior[i]) >> 1));
}

template <size_t Step>
void unfilterPaeth(uint8_t* row, const uint8_t* prior, size_t n) {
    for (size_t i = 0; i < Step && i < n; ++i) row[i] = uint8_t(row[i] + prior[i]);
    for (size_t i = Step; i < n; ++i) row[i] = uint8_t(row[i] + paeth(row[i - Step], prior[i], prior[i - Step]));
}

template <size_t Step>
void unfilterWithStep(int type, uint8_t* row, const uint8_t* prior, size_t n) {
    switch (type) {
        case 0:
            break;
        case 1:
            unfilterSub<Step>(row, n);
            break;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prior[i]);
            break;
        case 3:
            unfilterAverage<Step>(row, prior, n);
            break;
        case 4:
            unfilterPaeth<Step>(row, prior, n);
            break;
        default:
            fail("unknown row filter " + std::to_string(type));
    }
}

void unfilter(int type, uint8_t* row, const uint8_t* prior, size_t n, size_t step) {
    switch (step) {
        case 1:
            return unfilterWithStep<1>(type, row, prior, n);
        case 2:
            return unfilterWithStep<2>(type, row, prior, n);
        case 3:
            return unfilterWithStep<3>(type, row, prior, n);
        case 4:
            return unfilterWithStep<4>(type, row, prior, n);
        case 6:
            return unfilterWithStep<6>(type, row, prior, n);
        default:
            return unfilterWithStep<8>(type, row, prior, n);
    }
}

// ---- samples to RGB ------------------------------------------------------------------------

// 16-bit samples are rounded to 8 bits (v * 255 / 65535), as libpng's scaling does.
inline uint8_t from16(const uint8_t* p) { return uint8_t((uint32_t(p[0] << 8 | p[1]) * 255 + 32767) / 65535); }

struct Converter {
    const Header& header;
    const uint8_t (*palette)[3];  // 256 entries; indices past the file's palette are black

    // Writes `count` RGB pixels from one unfiltered row to out (3 bytes each, no gaps).
    void operator()(const uint8_t* in, uint32_t count, uint8_t* out) const {
        const int depth = header.bitDepth;
        switch (header.colorType) {
            case 2:
                if (depth == 8) {
                    std::memcpy(out, in, size_t(count) * 3);
                } else {
                    for (size_t i = 0; i < size_t(count) * 3; ++i) out[i] = from16(in + 2 * i);
                }
                return;
            case 6:
                if (depth == 8) {
                    for (uint32_t i = 0; i < count; ++i, in += 4, out += 3)
                        out[0] = in[0], out[1] = in[1], out[2] = in[2];
                } else {
                    for (uint32_t i = 0; i < count; ++i, in += 8, out += 3)
                        out[0] = from16(in), out[1] = from16(in + 2), out[2] = from16(in + 4);
                }
                return;
            case 4:
                for (uint32_t i = 0; i < count; ++i, out += 3) {
                    const uint8_t v = depth == 8 ? in[2 * i] : from16(in + 4 * i);
                    out[0] = out[1] = out[2] = v;
                }
                return;
            case 0:
                if (depth == 8) {
                    for (uint32_t i = 0; i < count; ++i, out += 3) out[0] = out[1] = out[2] = in[i];
                } else if (depth == 16) {
                    for (uint32_t i = 0; i < count; ++i, out += 3) out[0] = out[1] = out[2] = from16(in + 2 * i);
                } else {
                    // 1, 2 and 4-bit grey spread over 0..255 (0x55 for a 2-bit step).
                    const int scale = depth == 1 ? 0xFF : depth == 2 ? 0x55 : 0x11;
                    for (uint32_t i = 0; i < count; ++i, out += 3)
                        out[0] = out[1] = out[2] = uint8_t(packed(in, i) * scale);
                }
                return;
            default:  // 3: palette
                for (uint32_t i = 0; i < count; ++i, out += 3) {
                    const uint8_t* c = palette[depth == 8 ? in[i] : packed(in, i)];
                    out[0] = c[0], out[1] = c[1], out[2] = c[2];
                }
                return;
        }
    }

    // The i-th sample of a row packed at 1, 2 or 4 bits, leftmost pixel in the high bits.
    int packed(const uint8_t* in, uint32_t i) const {
        const int depth = header.bitDepth;
        const size_t bit = size_t(i) * size_t(depth);
        return (in[bit / 8] >> (8 - depth - int(bit % 8))) & ((1 << depth) - 1);
    }
};

// ---- inflating -----------------------------------------------------------------------------

// Feeds zlib the data chunks in order without joining them.
class ImageDataStream {
public:
    explicit ImageDataStream(const std::vector<std::string_view>& parts) : parts_(parts) {
        if (inflateInit(&zs_) != Z_OK) fail("zlib could not start");
    }
    ~ImageDataStream() { inflateEnd(&zs_); }
    ImageDataStream(const ImageDataStream&) = delete;
    ImageDataStream& operator=(const ImageDataStream&) = delete;

    // Fills out[0, size) with inflated bytes, or throws.
    void read(uint8_t* out, size_t size) {
        zs_.next_out = out;
        while (size > 0) {
            const uInt slice = uInt(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
            zs_.avail_out = slice;
            while (zs_.avail_out > 0) {
                if (zs_.avail_in == 0) {
                    if (next_ == parts_.size()) fail("the image data ends early");
                    const std::string_view part = parts_[next_++];
                    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
                    zs_.avail_in = uInt(part.size());
                    continue;
                }
                const int rc = inflate(&zs_, Z_NO_FLUSH);
                if (rc == Z_STREAM_END && zs_.avail_out > 0) fail("the image data ends early");
                if (rc == Z_STREAM_END) break;
                if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) fail("damaged image data");
                if (rc == Z_MEM_ERROR) fail("out of memory");
                // No progress with input and room left would loop for ever: call it damage.
                if (rc != Z_OK) fail("damaged image data");
            }
            size -= slice;
        }
    }

private:
    const std::vector<std::string_view>& parts_;
    size_t next_ = 0;
    z_stream zs_{};
};

// Inflates, unfilters and converts the rows of one pass, writing each pixel to its place.
void decodePass(const Header& h, const Pass& pass, ImageDataStream& stream, const Converter& convert, Image& image,
                std::vector<uint8_t>& scratch) {
    const uint32_t w = pass.width(h), rows = pass.height(h);
    if (w == 0 || rows == 0) return;  // an empty reduced image has no rows, not even filter bytes
    const size_t rowBytes = h.rowBytes(w), stride = rowBytes + 1, step = h.filterStep();
    // Rows come out of zlib a batch at a time (fewer calls, each long enough for its fast loop).
    const size_t batch = std::clamp<size_t>((size_t(1) << 18) / stride, 1, rows);
    // Slot 0 holds the last row of the previous batch (zeros before the first row).
    std::vector<uint8_t> buffer((batch + 1) * stride, 0);
    const bool direct = !h.interlaced;
    if (!direct) scratch.resize(size_t(w) * 3);
    for (uint32_t y = 0; y < rows;) {
        const size_t n = std::min<size_t>(batch, rows - y);
        stream.read(buffer.data() + stride, n * stride);
        for (size_t k = 1; k <= n; ++k, ++y) {
            uint8_t* row = buffer.data() + k * stride;
            unfilter(row[0], row + 1, buffer.data() + (k - 1) * stride + 1, rowBytes, step);
            const uint32_t outY = pass.y0 + y * pass.dy;
            if (direct) {
                convert(row + 1, w, image.row(int(outY)));
            } else {
                convert(row + 1, w, scratch.data());
                uint8_t* out = image.row(int(outY));
                for (uint32_t x = 0; x < w; ++x)
                    std::memcpy(out + size_t(pass.x0 + x * pass.dx) * 3, &scratch[size_t(x) * 3], 3);
            }
        }
        std::memcpy(buffer.data(), buffer.data() + n * stride, stride);
    }
}

bool checkCrc() {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    return false;  // lets a fuzzer reach past the chunk layer
#else
    return true;
#endif
}

}  // namespace

Image decodePng(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 8 || std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) != 0) fail("no PNG signature");

    // First walk every chunk: lengths are checked against the file before anything is
    // allocated from them.
    Header header;
    bool haveHeader = false, haveEnd = false;
    uint8_t palette[256][3] = {};
    bool havePalette = false;
    std::vector<std::string_view> imageData;
    uint64_t imageDataBytes = 0;
    for (size_t at = 8; !haveEnd;) {
        if (size - at < 12) fail(at == size ? "the file ends before its end chunk" : "the file ends inside a chunk");
        const uint32_t length = be32(data + at);
        const uint32_t type = be32(data + at + 4);
        if (length > 0x7FFFFFFFu || length > size - at - 12) fail("a chunk is longer than the file");
        const uint8_t* body = data + at + 8;
        if (checkCrc() && (type & 0x20000000u) == 0 &&  // critical chunks only, as other readers do
            uint32_t(crc32(crc32(0, data + at + 4, 4), body, length)) != be32(body + length))
            fail("a chunk is damaged (CRC mismatch)");
        at += 12 + size_t(length);
        if (!haveHeader && type != chunkType("IHDR")) fail("the header chunk is not first");
        switch (type) {
            case chunkType("IHDR"):
                if (haveHeader) fail("two header chunks");
                header = readHeader(body, length);
                haveHeader = true;
                break;
            case chunkType("PLTE"):
                if (length == 0 || length % 3 != 0 || length > 256 * 3) fail("bad palette");
                if (!imageData.empty()) fail("the palette comes after the image data");
                std::memcpy(palette, body, length);
                havePalette = true;
                break;
            case chunkType("IDAT"):
                imageData.emplace_back(reinterpret_cast<const char*>(body), length);
                imageDataBytes += length;
                break;
            case chunkType("IEND"):
                haveEnd = true;
                break;
            default:
                if ((type & 0x20000000u) == 0) fail("unknown critical chunk");
                break;  // ancillary chunks (gamma, text, transparency ...) do not change the RGB
        }
    }
    if (header.colorType == 3 && !havePalette) fail("palette image without a palette");
    if (imageDataBytes == 0) fail("no image data");

    const std::span<const Pass> passes =
        header.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWholeImage);
    uint64_t expected = 0;
    for (const Pass& p : passes) {
        const uint32_t w = p.width(header), rows = p.height(header);
        if (w && rows) expected += uint64_t(rows) * (header.rowBytes(w) + 1);
    }
    // Deflate never packs more than 1032 bytes into one: less data than that cannot hold the
    // rows, however the file claims so. Refuse before the image is allocated.
    if (expected > imageDataBytes * 1032 + 1024) fail("the image data is too short for its size");

    Image image;
    try {
        image = Image(int(header.width), int(header.height));
    } catch (const std::bad_alloc&) {
        fail("not enough memory for " + std::to_string(header.width) + " x " + std::to_string(header.height) +
             " pixels");
    }
    const Converter convert{header, palette};
    ImageDataStream stream(imageData);
    std::vector<uint8_t> scratch;
    for (const Pass& p : passes) decodePass(header, p, stream, convert, image, scratch);
    return image;
}

}  // namespace vorlix
