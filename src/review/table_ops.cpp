#include "review/table_ops.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"

namespace vorlix {
namespace {

// Each row's keys are read once; they travel with the row through the exchanges, which
// gives the same order as reading the cells again at every comparison.
template <typename Key, typename Less>
void exchangeSort(ResultTable& table, std::vector<Key> keys, Less comesBefore) {
    const size_t n = keys.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (comesBefore(keys[j], keys[i])) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
            }
        }
    }
    std::vector<ResultRow> sorted;
    sorted.reserve(n);
    for (size_t k : order) sorted.push_back(std::move(table.rows[k + 1]));
    std::move(sorted.begin(), sorted.end(), table.rows.begin() + 1);
}

// A step too large to be finite would round everything to 0: treated as no step.
bool isStepValid(double s) { return s > 0 && std::isfinite(s); }

// The rounded angle wrapped into 0 <= a < 360. A hand-edited cell can hold any number of
// turns (720, -1080), so one subtraction of 360 is not enough.
double roundAngle(double v, double s) {
    double a = std::copysign(roundToStep(std::fabs(v), s), v);
    // Only a value near the double range overflows the step count: wrap it first.
    if (!std::isfinite(a)) a = std::copysign(roundToStep(std::fmod(std::fabs(v), 360.0), s), v);
    // A step so fine that the count still overflows leaves every double as it is.
    if (!std::isfinite(a)) a = std::fmod(v, 360.0);
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    // A tiny negative rest plus 360 can round back up to 360 itself.
    if (a >= 360) a = 0;
    return a;
}

}  // namespace

void sortResultTable(ResultTable& table, int key, int secondKey, bool numeric) {
    const int rows = table.dataRowCount();
    if (rows < 2 || key < 0 || key >= kResultColumns) return;
    const bool twoKeys = secondKey >= 0 && secondKey < kResultColumns;

    if (numeric) {
        struct NumKey { double a, b; };
        std::vector<NumKey> keys(static_cast<size_t>(rows));
        for (int r = 1; r <= rows; ++r)
            keys[size_t(r - 1)] = {readNumber(table.cell(key, r)),
                                   twoKeys ? readNumber(table.cell(secondKey, r)) : 0.0};
        exchangeSort(table, std::move(keys), [twoKeys](const NumKey& j, const NumKey& i) {
            return j.a < i.a || (twoKeys && j.a == i.a && j.b < i.b);
        });
    } else {
        struct TextKey { std::u16string a, b; };
        std::vector<TextKey> keys(static_cast<size_t>(rows));
        for (int r = 1; r <= rows; ++r)
            keys[size_t(r - 1)] = {toUtf16(table.cell(key, r)),
                                   twoKeys ? toUtf16(table.cell(secondKey, r)) : std::u16string()};
        // std::u16string compares char16_t values: the ordinal UTF-16 order.
        exchangeSort(table, std::move(keys), [twoKeys](const TextKey& j, const TextKey& i) {
            const int c = j.a.compare(i.a);
            return c < 0 || (twoKeys && c == 0 && j.b < i.b);
        });
    }
}

std::optional<TableSort> sortForHeaderClick(int column, int row) {
    if (row != 0 || column < 0) return std::nullopt;
    switch (column) {
    case kColText: return TableSort{kColText, -1, false};
    case kColX: return TableSort{kColX, kColY, true};
    case kColY: return TableSort{kColY, kColX, true};
    default: return TableSort{column, -1, true};
    }
}

double roundToStep(double v, double s) {
    double n = std::trunc(v / s);
    const double r = v - n * s;
    if (r >= s / 2) n += 1;
    return n * s;
}

bool roundResultAngles(ResultTable& table, std::string_view stepText) {
    const double s = readNumber(stepText);
    if (!isStepValid(s)) return false;
    for (int r = 1; r < table.rowCount(); ++r) {
        std::string& cell = table.cell(kColAngle, r);
        if (isBlank(cell)) continue;
        cell = padLeft(formatFixed(roundAngle(readNumber(cell), s), 1), 8);
    }
    return true;
}

bool roundResultCoordinates(ResultTable& table, std::string_view stepText) {
    const double s = readNumber(stepText);
    if (!isStepValid(s)) return false;
    int width = 8;
    for (int r = 1; r < table.rowCount(); ++r) {
        for (int col : {int(kColX), int(kColY)}) {
            std::string& cell = table.cell(col, r);
            if (isBlank(cell)) continue;
            const double v = readNumber(cell);
            cell = formatFixed(std::copysign(roundToStep(std::fabs(v), s), v), 1);
            width = std::max(width, int(utf16Length(cell)));
        }
    }
    for (int r = 1; r < table.rowCount(); ++r) {
        for (int col : {int(kColX), int(kColY)}) {
            std::string& cell = table.cell(col, r);
            if (!isBlank(cell)) cell = padLeft(cell, width);
        }
    }
    return true;
}

}  // namespace vorlix
