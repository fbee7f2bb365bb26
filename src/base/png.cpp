#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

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

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Filters one row with each of the five PNG filters and keeps the one whose bytes, taken as
// signed values, have the smallest sum of magnitudes (the heuristic the PNG book recommends).
void filterRow(const uint8_t* row, const uint8_t* prior, size_t n, std::array<std::vector<uint8_t>, 5>& trial,
               std::vector<uint8_t>& best) {
    constexpr size_t bpp = 3;
    uint64_t bestSum = std::numeric_limits<uint64_t>::max();
    size_t bestType = 0;
    for (size_t type = 0; type < 5; ++type) {
        uint8_t* t = trial[type].data();
        t[0] = uint8_t(type);
        uint64_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = prior ? prior[i] : 0;
            const int c = prior && i >= bpp ? prior[i - bpp] : 0;
            uint8_t v = row[i];
            switch (type) {
            case 1: v = uint8_t(v - a); break;
            case 2: v = uint8_t(v - b); break;
            case 3: v = uint8_t(v - ((a + b) >> 1)); break;
            case 4: v = uint8_t(v - paeth(a, b, c)); break;
            default: break;
            }
            t[i + 1] = v;
            sum += uint64_t(std::abs(int(int8_t(v))));
            if (sum >= bestSum) break;
        }
        if (sum < bestSum) bestSum = sum, bestType = type;
    }
    best.assign(trial[bestType].begin(), trial[bestType].end());
}

struct Deflater {
    z_stream zs{};
    Deflater() {
        if (deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) throw ImageError("zlib could not start");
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
    ihdr += char(8);  // bit depth
    ihdr += char(2);  // colour type: RGB
    ihdr += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    putChunk(png, "IHDR", ihdr);

    const size_t n = image.stride();
    std::array<std::vector<uint8_t>, 5> trial;
    for (auto& t : trial) t.resize(n + 1);
    std::vector<uint8_t> filtered;
    std::string idat;
    Deflater deflater;
    for (int y = 0; y < image.height(); ++y) {
        filterRow(image.row(y), y > 0 ? image.row(y - 1) : nullptr, n, trial, filtered);
        deflater.feed(filtered.data(), filtered.size(), y + 1 == image.height() ? Z_FINISH : Z_NO_FLUSH, idat);
    }
    constexpr size_t kChunk = size_t(1) << 20;
    for (size_t at = 0; at < idat.size(); at += kChunk) putChunk(png, "IDAT", std::string_view(idat).substr(at, kChunk));
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace vorlix
