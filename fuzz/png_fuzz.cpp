// PNG files from outside (source.png is whatever the capture or the user left there): any
// bytes decode to a whole image or give ImageError; what decodes survives a round trip.
#include "base/image.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    Image image;
    try {
        image = decodePng(fuzz::bytesOf(data, size));
    } catch (const ImageError&) {
        return 0;
    }
    fuzz::require(!image.empty(), "a decoded image is empty");
    fuzz::require(image.data().size() == size_t(image.width()) * size_t(image.height()) * 3, "pixel buffer size");
    if (image.data().size() <= (size_t(1) << 22)) fuzz::require(decodePng(encodePng(image)) == image, "round trip");
    return 0;
}
