// The pixel-to-drawing mapping of the last capture.
#pragma once

#include <cstdint>

namespace vorlix {

// Drawing X = originX + pixel x * unitsPerPixel; drawing Y = originY - pixel y *
// unitsPerPixel (pixel y grows downward, drawing Y upward). All zero until a capture.
struct CaptureGeometry {
    double unitsPerPixel = 0;
    double originX = 0;  // the first picked corner: the image's top-left corner
    double originY = 0;
    int32_t width = 0;  // image size in pixels; only written into the snapshot file
    int32_t height = 0;
};

}  // namespace vorlix
