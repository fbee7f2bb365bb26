// Sorting and rounding of a table whose cells a user may have edited to anything.
#include <algorithm>

#include "base/numtext.h"
#include "review/table_ops.h"
#include "table_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    // The first two bytes steer the run and the rest is the table; this check also keeps size - 2
    // from wrapping around.
    if (size < 2) return 0;
    setDecimalSeparator(data[0] & 0x80 ? "," : ".");
    const ResultTable original = fuzz::tableOf(fuzz::bytesOf(data + 2, size - 2));
    // The step is up to 24 bytes from the start of the table text itself, line breaks included.
    const size_t firstLineEnd = std::min<size_t>(size - 2, 24);
    const std::string_view step = fuzz::bytesOf(data + 2, firstLineEnd);

    if (const auto sort = sortForHeaderClick(data[0] % kResultColumns, 0)) {
        ResultTable table = original;
        // An odd second byte flips the numeric flag, so columns are also sorted in the mode a
        // header click would not choose.
        sortResultTable(table, sort->key, sort->secondKey, data[1] % 2 == 0 ? sort->numeric : !sort->numeric);
        // Whole rows move: the same rows, in some order.
        std::vector<ResultRow> before(original.rows.begin() + 1, original.rows.end());
        std::vector<ResultRow> after(table.rows.begin() + 1, table.rows.end());
        // Sorting both copies makes the comparison ignore order but still count duplicate rows.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        fuzz::require(before == after && table.rows[0] == original.rows[0], "the sort lost or changed rows");
    }
    ResultTable table = original;
    if (roundResultAngles(table, step)) {
        for (int row = 1; row < table.rowCount(); ++row) {
            // Cells that do not parse as numbers are skipped; 359.5 passes, 360 fails.
            const auto angle = parseNumber(table.cell(kColAngle, row));
            if (angle) fuzz::require(*angle >= 0 && *angle < 360, "a rounded angle is outside 0 to under 360");
        }
    }
    (void)roundResultCoordinates(table, step);
    setDecimalSeparator(".");
    return 0;
}
