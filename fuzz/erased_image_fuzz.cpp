// Result lines drawn into a small image: the box parser, the line and the fill kinds, and
// the scaling; boxes may lie anywhere, far outside the image included.
#include "base/result_line.h"
#include "fuzz_input.h"
#include "review/erased_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    if (size == 0) return 0;
    const std::vector<std::string> lines = fuzz::linesOf(fuzz::bytesOf(data + 1, size - 1));
    const int w = 1 + data[0] % 61, h = 1 + (data[0] >> 3) % 47;
    for (EraseKind kind : {EraseKind::Line, EraseKind::Fill}) {
        const Image out = makeErasedImage(Image(w, h, {255, 255, 255}), lines, kind, Rgb{0, 0, 0});
        fuzz::require(out.width() == w && out.height() == h, "a small image changed its size");
    }
    Image image(w, h);
    for (const std::string& line : lines)
        if (const auto box = readPixelBox(line)) {
            fillBox(image, *box, {1, 2, 3});
            drawWideLine(image, (*box)[0], (*box)[2], {4, 5, 6});
        }
    const Image smaller = scaleDownAveraging(image, 1 + w / 2, 1 + h / 3);
    fuzz::require(smaller.width() == 1 + w / 2 && smaller.height() == 1 + h / 3, "scaled size");
    return 0;
}
