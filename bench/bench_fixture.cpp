// Writes the inputs of the side-by-side benchmarks into a folder:
//   source.png   a 4000 x 3000 drawing          result.txt  1,000 OCR lines with boxes on it
//   boxes.mvg    the same boxes as ImageMagick draw primitives
//   capture4k.png  a 3840 x 2160 drawing (a capture of a 4K screen)
#include <cstdio>
#include <exception>
#include <string>

#include "base/files.h"
#include "base/image.h"
#include "base/result_line.h"
#include "drawing_fixture.h"
#include "review/erased_image.h"

int main(int argc, char** argv) {
    using namespace vorlix;
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlix_bench_fixture FOLDER\n");
        return 2;
    }
    try {
        const fs::path folder = argv[1];
        fs::create_directories(folder);
        savePng(bench::drawingImage(4000, 3000), folder / "source.png");
        const auto lines = bench::boxLines(1000, 4000, 3000);
        std::string text, mvg = "fill black\nstroke none\n";
        for (const std::string& line : lines) {
            text += line + "\n";
            const auto box = readPixelBox(line);
            // The fill kind paints the whole box whenever the region holds its centre.
            if (!box) continue;
            const PixelPoint c1 = (*box)[0], c3 = (*box)[2];
            if (!polygonRegionHolds(*box, (int64_t(c1.x) + c3.x) / 2, (int64_t(c1.y) + c3.y) / 2)) continue;
            mvg += "rectangle " + std::to_string(c1.x) + "," + std::to_string(c1.y) + " " + std::to_string(c3.x) + "," +
                   std::to_string(c3.y) + "\n";
        }
        replaceFileAtomically(folder / "result.txt", text);
        replaceFileAtomically(folder / "boxes.mvg", mvg);
        savePng(bench::drawingImage(3840, 2160), folder / "capture4k.png");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlix_bench_fixture: %s\n", e.what());
        return 1;
    }
}
