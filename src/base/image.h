// A 24-bit RGB image with top-down rows, and PNG reading and writing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "colors.h"
#include "files.h"
#include "geometry.h"

namespace vorlix {

class Image {
public:
    Image() = default;
    // A width x height image filled with `fill`. Negative sizes count as 0.
    Image(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    size_t stride() const { return size_t(width_) * 3; }  // bytes per row, R G B order

    uint8_t* row(int y) { return pixels_.data() + size_t(y) * stride(); }
    const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * stride(); }
    Rgb pixel(int x, int y) const {
        const uint8_t* p = row(y) + size_t(x) * 3;
        return {p[0], p[1], p[2]};
    }
    void setPixel(int x, int y, Rgb c) {
        uint8_t* p = row(y) + size_t(x) * 3;
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    const std::vector<uint8_t>& data() const { return pixels_; }
    std::vector<uint8_t>& data() { return pixels_; }

    bool operator==(const Image&) const = default;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest PNG decodePng opens: more than any screen capture, and at most 1.2 GB of RGB.
inline constexpr uint32_t kPngMaxSide = 32768;
inline constexpr uint64_t kPngMaxPixels = 400'000'000;

// Decodes a PNG of any colour type and bit depth into 24-bit RGB (an alpha channel or a
// transparent colour is dropped, not blended; 16-bit samples are rounded). Throws
// ImageError for anything that is not a readable PNG: a bad signature, a size past the
// limits above, a chunk longer than the file or with a wrong CRC, damaged or short data.
Image decodePng(std::string_view bytes);
Image loadPng(const fs::path& path);  // throws FileError or ImageError
// Encodes 24-bit RGB with zlib deflate.
std::string encodePng(const Image& image);
// Saves through replaceFileAtomically; throws FileError.
void savePng(const Image& image, const fs::path& path);

// Copies the rectangle `from` of `src` to `dst` with its top-left pixel at `to`; pixels
// outside either image are skipped.
void copyRect(const Image& src, const PixelRect& from, Image& dst, PixelPoint to);

}  // namespace vorlix
