// Speed of what the user waits for in the review: stepping through the rows of a large capture.
#include <benchmark/benchmark.h>

#include "base/files.h"
#include "base/result_line.h"
#include "drawing_fixture.h"
#include "review/highlight.h"

namespace vorlix {
namespace {

// A capture of a 4K screen on disk and the boxes of 200 rows on it.
struct Capture4k {
    fs::path path = fs::temp_directory_path() / "vorlix_bench_capture4k.png";
    std::vector<PixelQuad> boxes;
    Capture4k() {
        savePng(bench::drawingImage(3840, 2160), path);
        for (const std::string& line : bench::boxLines(200, 3840, 2160)) boxes.push_back(*readPixelBox(line));
    }
    ~Capture4k() { fs::remove(path); }
};

// A row step once the capture has been decoded: the file check, the crop and its outline.
void BM_RowStep3840x2160(benchmark::State& state) {
    Capture4k capture;
    CachedImageFile source;
    source.load(capture.path);  // the first step
    size_t row = 0;
    for (auto _ : state) {
        const Image preview = makeHighlightPreview(source.load(capture.path),
                                                   capture.boxes[row++ % capture.boxes.size()], Rgb{0, 255, 0});
        benchmark::DoNotOptimize(preview.data().data());
    }
}
BENCHMARK(BM_RowStep3840x2160)->Unit(benchmark::kMillisecond);

// The first step after a capture: the decode of the file as well.
void BM_RowStepFirst3840x2160(benchmark::State& state) {
    Capture4k capture;
    for (auto _ : state) {
        CachedImageFile source;
        const Image preview = makeHighlightPreview(source.load(capture.path), capture.boxes[0], Rgb{0, 255, 0});
        benchmark::DoNotOptimize(preview.data().data());
    }
}
BENCHMARK(BM_RowStepFirst3840x2160)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlix
