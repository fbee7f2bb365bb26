// A test image in which every pixel says where it came from.
#pragma once

#include <cstdint>

#include "base/image.h"

namespace vorlix::testing {

// 200 x 100: red is x, green is y.
inline Image gradient() {
    Image img(200, 100);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, Rgb{uint8_t(x), uint8_t(y), 77});
    return img;
}

}  // namespace vorlix::testing
