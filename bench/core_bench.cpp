// Speed of the core on large inputs: the reader, the fill kind and PNG coding (the sort has
// sort_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "base/encoding.h"
#include "base/files.h"
#include "base/image.h"
#include "capture/result_reader.h"
#include "drawing_fixture.h"
#include "review/erased_image.h"

namespace vorlix {
namespace {

// The lines are built once, outside the timed loop, while each pass gets a fresh ResultTable, so
// no pass meets rows left by the one before. Building and destroying that table is part of the
// measured time.
void BM_ReadResult100k(benchmark::State& state) {
    const auto lines = bench::boxLines(100000, 4000, 3000);
    // The last two numbers repeat the image size given to boxLines; change them together.
    const CaptureGeometry geometry{0.25, 1000, 5000, 4000, 3000};
    FixedWidthMeasurer measurer;
    for (auto _ : state) {
        ResultTable table;
        benchmark::DoNotOptimize(readResultSL(lines, geometry, table, measurer));
    }
}
BENCHMARK(BM_ReadResult100k)->Unit(benchmark::kMillisecond);

// Takes the reading apart into rows, snapshot file and column alignment, so the time includes a
// disk write in each pass. The snapshot is written before alignNumericColumns runs on the table.
void BM_ReadResult100kWithSnapshot(benchmark::State& state) {
    const auto lines = bench::boxLines(100000, 4000, 3000);
    const CaptureGeometry geometry{0.25, 1000, 5000, 4000, 3000};
    FixedWidthMeasurer measurer;
    const fs::path snapshot = fs::temp_directory_path() / "vorlix_bench.tsv";
    for (auto _ : state) {
        ResultTable table;
        benchmark::DoNotOptimize(readResultRows(lines, geometry, table, measurer));
        writeSnapshot(snapshot, table, geometry);
        alignNumericColumns(table);
    }
    // Removed once after the loop, outside the measured time; until then each pass writes to the
    // same path.
    fs::remove(snapshot);
}
BENCHMARK(BM_ReadResult100kWithSnapshot)->Unit(benchmark::kMillisecond);

Image photo(int width, int height) {
    // Smooth gradients with noise: compresses like a scanned drawing, not like a flat fill.
    Image image(width, height);
    // The fixed seed gives the same noise, and so the same pixels, in every run.
    std::mt19937 random(2);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.row(y);
        for (int x = 0; x < width; ++x) {
            const auto n = uint8_t(random() % 16);
            // Three bytes a pixel. The outer channels stay within 200 to 215 and 230 to 245, so
            // the noise cannot overflow a byte. The middle one rises by one every 16 pixels: x =
            // 3999 gives 249, and it would wrap to 0 only at x = 4096.
            row[3 * x] = uint8_t(200 + n), row[3 * x + 1] = uint8_t((x / 16) % 256), row[3 * x + 2] = uint8_t(230 + n);
        }
    }
    return image;
}

// The paths are member initialisers, so they are set before the constructor body saves the source
// image. The destructor removes both files; fs::remove accepts an output that was never written.
struct FillFixture {
    fs::path source = fs::temp_directory_path() / "vorlix_bench_source.png";
    fs::path output = fs::temp_directory_path() / "vorlix_bench_result.png";
    std::vector<std::string> lines = bench::boxLines(1000, 4000, 3000);
    FillFixture() { savePng(photo(4000, 3000), source); }
    ~FillFixture() {
        fs::remove(source);
        fs::remove(output);
    }
};

// The whole trip from file to file: each pass loads the PNG, fills the boxes, then encodes and
// saves the result.
void BM_FillKind4000x3000(benchmark::State& state) {
    FillFixture f;
    for (auto _ : state) {
        Image image = loadPng(f.source);
        savePng(makeErasedImage(std::move(image), f.lines, EraseKind::Fill, Rgb{0, 0, 0}), f.output);
    }
}
BENCHMARK(BM_FillKind4000x3000)->Unit(benchmark::kMillisecond);

void BM_FillOnly4000x3000(benchmark::State& state) {
    const Image source = photo(4000, 3000);
    const auto lines = bench::boxLines(1000, 4000, 3000);
    for (auto _ : state) {
        // makeErasedImage is handed its image by move, so each pass needs a new copy of the
        // source; the pause keeps that copy out of the measured time.
        state.PauseTiming();
        Image image = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(makeErasedImage(std::move(image), lines, EraseKind::Fill, Rgb{0, 0, 0}).data());
    }
}
BENCHMARK(BM_FillOnly4000x3000)->Unit(benchmark::kMillisecond);

void BM_Scale4000x3000(benchmark::State& state) {
    const Image source = photo(4000, 3000);
    // Both sides shrink by 1.953125 (4000 / 2048 and 3000 / 1536), so the proportions hold and
    // target pixels do not fall on whole source pixels.
    for (auto _ : state) benchmark::DoNotOptimize(scaleDownAveraging(source, 2048, 1536).data());
}
BENCHMARK(BM_Scale4000x3000)->Unit(benchmark::kMillisecond);

// The PNG that scripts/bench.sh names in VORLIX_BENCH_PNG (so that its peer decodes the same
// file), else a synthetic one.
std::string pngToDecode() {
    // A variable that is set but empty counts as unset.
    if (const char* file = std::getenv("VORLIX_BENCH_PNG"); file && *file) return readFileBytes(file);
    return encodePng(photo(4000, 3000));
}

void BM_PngDecode4000x3000(benchmark::State& state) {
    const std::string bytes = pngToDecode();
    // Reports the compressed size beside the time, since the input depends on the environment.
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(decodePng(bytes).data());
}
BENCHMARK(BM_PngDecode4000x3000)->Unit(benchmark::kMillisecond);

void BM_PngEncode4000x3000(benchmark::State& state) {
    const Image image = photo(4000, 3000);
    for (auto _ : state) benchmark::DoNotOptimize(encodePng(image));
}
BENCHMARK(BM_PngEncode4000x3000)->Unit(benchmark::kMillisecond);

// A 1 MB table snapshot written in code page 932 with one character the code page lacks:
// that one character sends the whole text down the character-by-character path.
void BM_Utf8ToCp932OneMegabyteOneUnmappable(benchmark::State& state) {
    std::string text = "\xE2\x82\xAC";  // €, not in code page 932
    // Whole rows of 38 bytes are added until the size reaches 1,048,576, so the text ends just
    // past it, at 1,048,613 bytes, and never inside a character.
    while (text.size() < (size_t(1) << 20))
        text += "1\t\xE5\x9B\xB3\xE9\x9D\xA2\xE3\x81\xAE\xE6\x96\x87\xE5\xAD\x97 12\t100.0\t200.0\t0.0\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(utf8ToCodePage(text, 932));
}
BENCHMARK(BM_Utf8ToCp932OneMegabyteOneUnmappable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlix
