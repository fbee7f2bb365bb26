// Turns the OCR program's output lines into rows of the result table, in drawing units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/text_measure.h"
#include "capture/capture_geometry.h"
#include "capture/result_table.h"

namespace vorlix {

// The grid's widths of columns 0 and 1 in pixels of its font, as the reader sets them: the
// number column's from the first line on, the text column's only ever widened.
struct ResultColumnWidths {
    int number = 64;
    int text = 64;
};

// Rebuilds the data rows of `table` from `resultLines` (one row per line, rejected lines
// included) with `geometry` and, when given, sets `widths` through `measurer`. With no
// lines the table keeps its rows and `widths` stay. Returns the number of lines.
int32_t readResultRows(const std::vector<std::string>& resultLines, const CaptureGeometry& geometry, ResultTable& table,
                       const TextMeasurer& measurer, ResultColumnWidths* widths = nullptr);

// The whole reading for callers that keep no snapshot: readResultRows, then the padding of
// alignNumericColumns. A caller that keeps one writes it between the two (writeSnapshot),
// over the rows before their padding.
int32_t readResultSL(const std::vector<std::string>& resultLines, const CaptureGeometry& geometry, ResultTable& table,
                     const TextMeasurer& measurer, ResultColumnWidths* widths = nullptr);

// The snapshot file's lines for a table and the geometry that produced it.
std::vector<std::string> snapshotLines(const ResultTable& table, const CaptureGeometry& geometry);

// Writes the snapshot file: the snapshot lines in the ANSI code page, each ended by CR LF,
// replacing the file at once. Throws FileError.
void writeSnapshot(const fs::path& path, const ResultTable& table, const CaptureGeometry& geometry);

// Pads every non-blank cell of columns 2 to 5 on the left to the longest such cell of its
// column (at least 8 UTF-16 units). Blank cells stay as they are.
void alignNumericColumns(ResultTable& table);

}  // namespace vorlix
