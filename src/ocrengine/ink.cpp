/*
 * Passes over the pixels three times: to find the fullest coarse colour bin, to average that bin
 * into a background, and to measure each pixel against it.
 */
#include "ocrengine/ink.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vorlix::ocrengine {

InkMap inkOf(const Image& image) {
    InkMap ink;
    ink.width = image.width();
    ink.height = image.height();
    ink.level.assign(size_t(ink.width) * size_t(ink.height), 0);
    // Leaves tint empty as well; further on, an image without pixels would divide by a zero count.
    if (image.empty()) return ink;
    // Colours counted at 4 bits a channel, so dithering or a faint gradient still has one
    // most common bin; the background is the mean colour of that bin.
    std::vector<uint32_t> bins(4096);
    for (int y = 0; y < ink.height; ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < ink.width; ++x, p += 3) ++bins[size_t((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4))];
    }
    // On a tie the lowest bin wins, so an image half black, half white gets a black background.
    const size_t bin = size_t(std::max_element(bins.begin(), bins.end()) - bins.begin());
    // 64 bits, since 255 a pixel overflows 32 bits at about 17 million pixels.
    std::array<uint64_t, 3> sum{};
    uint64_t count = 0;
    for (int y = 0; y < ink.height; ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < ink.width; ++x, p += 3)
            if (size_t((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)) == bin) {
                sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
                ++count;
            }
    }
    const int br = int(sum[0] / count), bg = int(sum[1] / count), bb = int(sum[2] / count);
    ink.tint.resize(ink.level.size());
    for (int y = 0; y < ink.height; ++y) {
        const uint8_t* p = image.row(y);
        uint8_t* out = ink.level.data() + size_t(y) * size_t(ink.width);
        std::array<int8_t, 3>* tint = ink.tint.data() + size_t(y) * size_t(ink.width);
        for (int x = 0; x < ink.width; ++x, p += 3) {
            const int d = std::max({std::abs(p[0] - br), std::abs(p[1] - bg), std::abs(p[2] - bb)});
            // A difference of 64 gives 128, just kInkLevel; from 128 up the result is capped at
            // 255.
            out[x] = uint8_t(std::min(255, 2 * d));
            // Halving brings -255 to 255 down to -127 to 127, which fits int8_t.
            tint[x] = {int8_t((p[0] - br) / 2), int8_t((p[1] - bg) / 2), int8_t((p[2] - bb) / 2)};
        }
    }
    return ink;
}

}  // namespace vorlix::ocrengine
