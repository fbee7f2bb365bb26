// Operations on the result table: sorting by a header click, rounding angles and points.
#pragma once

#include <optional>
#include <string_view>

#include "capture/result_table.h"

namespace vorlix {

// Sorts the data rows ascending by column `key` and, when `secondKey` >= 0, by
// `secondKey` among equal keys. Numeric cells are read as decimal numbers with the regional
// separator (anything else is 0); text is compared by UTF-16 code units. Whole rows move.
// The order is that of an exchange sort that, for each row i, swaps in every later row
// that comes before it; it is not stable (keys 2, 2, 1 end as rows 3, 2, 1). A negative
// `key` or fewer than two data rows leave the table as it is.
void sortResultTable(ResultTable& table, int key, int secondKey, bool numeric);

struct TableSort {
    int key = -1;
    int secondKey = -1;
    bool numeric = true;
};

// The sort a click on fixed cell (column, row) asks for: only header cells (row 0) sort.
// Column 1 sorts by text, 4 by X then Y, 5 by Y then X, any other numerically by itself.
std::optional<TableSort> sortForHeaderClick(int column, int row);

// Rounds v >= 0 to a multiple of step s > 0: n = trunc(v / s), one more when the remainder
// is at least s / 2. n is kept in a double, so values far beyond 32-bit step counts round
// without overflow.
double roundToStep(double v, double s);

// Rounds every non-blank angle cell (column 3) to the step given as text, wraps it into
// 0 <= a < 360 and writes it "%.1f" padded to 8. Negative angles (only hand edits make
// them) round to the nearest multiple like positive ones. Returns false, changing nothing,
// when the step is not a number greater than 0.
bool roundResultAngles(ResultTable& table, std::string_view stepText);

// Rounds every non-blank X and Y cell (columns 4, 5) to the step given as text, halves away
// from zero, writes "%.1f" and pads both columns to one common width (at least 8).
// Returns false, changing nothing, when the step is not a number greater than 0.
bool roundResultCoordinates(ResultTable& table, std::string_view stepText);

}  // namespace vorlix
