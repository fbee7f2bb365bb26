// Turns the OCR program's output lines into rows of the result table, in drawing units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"
#include "capture/capture_geometry.h"
#include "capture/result_table.h"
#include "capture/text_measure.h"

namespace vorlix {

// Rebuilds the data rows of `table` from `resultLines` (one row per line, rejected lines
// included) with `geometry`, sets the widths of columns 0 and 1 through `measurer`, writes
// the snapshot file (tab-separated copy of text and boxes, ANSI code page, CR LF) to
// `snapshotPath` unless that is empty, then pads columns 2 to 5 to a common width per
// column.
//
// With no lines the table keeps its rows, nothing is written, only the padding runs.
// Returns the number of lines. Throws FileError when the snapshot cannot be written; the
// rows are filled by then, the padding has not run.
int32_t readResultSL(const std::vector<std::string>& resultLines, const CaptureGeometry& geometry, ResultTable& table,
                     const TextMeasurer& measurer, const fs::path& snapshotPath);

// The snapshot file's lines for a table and the geometry that produced it.
std::vector<std::string> snapshotLines(const ResultTable& table, const CaptureGeometry& geometry);

// Pads every non-blank cell of columns 2 to 5 on the left to the longest such cell of its
// column (at least 8 UTF-16 units). Blank cells stay as they are.
void alignNumericColumns(ResultTable& table);

}  // namespace vorlix
