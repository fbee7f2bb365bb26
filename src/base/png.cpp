#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/image.h"

namespace vorlix {

namespace {

void putU32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char((v >> 16) & 0xFF);
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

void putChunk(std::string& out, const char* type, std::string_view data) {
    putU32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
    putU32(out, uint32_t(crc));
}

struct Deflater {
    z_stream zs{};
    Deflater() {
        // Level 4 is the first of zlib's lazy-matching levels: it still finds the repeats of
        // screen content (glyphs, hatching, the same line on many rows) at a fraction of the
        // time of level 6; levels 1 to 3 and run-length coding give 15 to 50 % larger files.
        if (deflateInit2(&zs, 4, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw ImageError("zlib could not start");
    }
    ~Deflater() { deflateEnd(&zs); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void feed(const uint8_t* data, size_t size, int flush, std::string& out) {
        zs.next_in = const_cast<Bytef*>(data);
        zs.avail_in = uInt(size);
        unsigned char buf[65536];
        do {
            zs.next_out = buf;
            zs.avail_out = sizeof buf;
            const int rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) throw ImageError("zlib failed to compress the image");
            out.append(reinterpret_cast<char*>(buf), sizeof buf - zs.avail_out);
        } while (zs.avail_out == 0);
    }
};

}  // namespace

std::string encodePng(const Image& image) {
    if (image.empty()) throw ImageError("An empty image cannot be saved as PNG");
    std::string png("\x89PNG\r\n\x1A\n", 8);

    std::string ihdr;
    putU32(ihdr, uint32_t(image.width()));
    putU32(ihdr, uint32_t(image.height()));
    ihdr += char(8);               // bit depth
    ihdr += char(2);               // colour type: RGB
    ihdr += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    putChunk(png, "IHDR", ihdr);

    // Every row with the Up filter: screen content is mostly rows that repeat the row above
    // (flat areas, vertical lines), which Up turns into runs of zeros for deflate. Trying all
    // five filters per row, as the PNG book suggests, costs more time than deflate itself and
    // gains a few percent only.
    const size_t n = image.stride();
    constexpr size_t kBatchBytes = size_t(1) << 18;
    const size_t batchRows = std::max<size_t>(1, kBatchBytes / (n + 1));
    std::vector<uint8_t> filtered(batchRows * (n + 1));
    std::string idat;
    Deflater deflater;
    for (int y = 0; y < image.height();) {
        const int rows = int(std::min<size_t>(batchRows, size_t(image.height() - y)));
        uint8_t* out = filtered.data();
        for (int k = 0; k < rows; ++k, ++y, out += n + 1) {
            const uint8_t* row = image.row(y);
            if (y == 0) {
                out[0] = 0;  // nothing above the first row
                std::memcpy(out + 1, row, n);
                continue;
            }
            const uint8_t* prior = image.row(y - 1);
            out[0] = 2;
            for (size_t i = 0; i < n; ++i) out[i + 1] = uint8_t(row[i] - prior[i]);
        }
        deflater.feed(filtered.data(), size_t(out - filtered.data()), y == image.height() ? Z_FINISH : Z_NO_FLUSH,
                      idat);
    }
    constexpr size_t kChunk = size_t(1) << 20;
    for (size_t at = 0; at < idat.size(); at += kChunk)
        putChunk(png, "IDAT", std::string_view(idat).substr(at, kChunk));
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace vorlix
