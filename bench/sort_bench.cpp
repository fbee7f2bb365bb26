// The header-click sort on 10,000 rows, the size of a dense drawing's capture, for each
// header: the exchange sort's order is kept, so its cost must come from the work per step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "review/table_ops.h"

namespace vorlix {
namespace {

// Texts with repeats and a Japanese share, numbers padded as the reader writes them, X and
// Y on a grid so that equal X values are common, angles mostly 0 and 90.
ResultTable drawingTable(int rows) {
    std::mt19937 random(11);
    const char* words[] = {"図面", "A", "a", "B-12", "φ25", "寸法", "ab", "通り芯", "R10", "GL+100"};
    ResultTable table;
    table.rows[0] = resultHeaderRow();
    table.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        table.cell(kColNo, r) = padLeft(std::to_string(r), 5);
        table.cell(kColText, r) =
            std::string(words[random() % 10]) + words[random() % 10] + std::to_string(random() % 50);
        table.cell(kColHeight, r) = padLeft(formatFixed(2.5 + 0.5 * double(random() % 4), 3), 8);
        table.cell(kColAngle, r) = padLeft(formatFixed(random() % 4 == 0 ? 90.0 : 0.0, 3), 8);
        table.cell(kColX, r) = padLeft(formatFixed(double(random() % 400) * 2.5, 3), 10);
        table.cell(kColY, r) = padLeft(formatFixed(double(random() % 3000) * 0.25, 3), 10);
        table.cell(kColDrawingBox, r) = "0,0,1,0,1,1,0,1";
        table.cell(kColPixelBox, r) = "0,0,4,0,4,4,0,4";
    }
    return table;
}

// Argument: the clicked header column.
void BM_SortResultTable10k(benchmark::State& state) {
    const ResultTable original = drawingTable(10000);
    const auto sort = *sortForHeaderClick(int(state.range(0)), 0);
    for (auto _ : state) {
        state.PauseTiming();
        ResultTable table = original;
        state.ResumeTiming();
        sortResultTable(table, sort.key, sort.secondKey, sort.numeric);
        benchmark::DoNotOptimize(table.rows.data());
    }
}
BENCHMARK(BM_SortResultTable10k)
    ->Arg(kColNo)
    ->Arg(kColText)
    ->Arg(kColHeight)
    ->Arg(kColAngle)
    ->Arg(kColX)
    ->Arg(kColY)
    ->Unit(benchmark::kMillisecond);

// The most exchanges: rows in reverse order, back to the file order by " No.".
void BM_SortResultTable10kReversed(benchmark::State& state) {
    ResultTable original = drawingTable(10000);
    std::reverse(original.rows.begin() + 1, original.rows.end());
    for (auto _ : state) {
        state.PauseTiming();
        ResultTable table = original;
        state.ResumeTiming();
        sortResultTable(table, kColNo, -1, true);
        benchmark::DoNotOptimize(table.rows.data());
    }
}
BENCHMARK(BM_SortResultTable10kReversed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlix
