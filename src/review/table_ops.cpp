#include "review/table_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"

namespace vorlix {
namespace {

// The exchange sort compares keys only by "comes before", so it gives the same exchanges
// on the keys' ranks (equal keys, equal rank) as on the keys themselves: ranks are ints,
// cheap to compare and to exchange, whatever the key is.
template <typename Key, typename Less>
std::vector<int32_t> ranksOf(const std::vector<Key>& keys, Less less) {
    const size_t n = keys.size();
    std::vector<int32_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int32_t a, int32_t b) { return less(keys[size_t(a)], keys[size_t(b)]); });
    std::vector<int32_t> rank(n);
    int32_t next = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && less(keys[size_t(byKey[k - 1])], keys[size_t(byKey[k])])) ++next;
        rank[size_t(byKey[k])] = next;
    }
    return rank;
}

// One step of a pass: the item in `slot` is exchanged with the pass's current item when it
// comes before it. Written without branches: random rows make about n * n / 4 exchanges at
// no pattern a branch predictor could follow.
inline void exchangeStep(uint64_t& current, uint64_t& slot) {
    constexpr uint64_t kRankBits = ~uint64_t(0) << 32;
    const uint64_t other = slot;
    const uint64_t swap = (other ^ current) & (uint64_t(0) - uint64_t(other < (current & kRankBits)));
    slot = other ^ swap;
    current ^= swap;
}

// For each row i in order, every later row j that comes before row i is exchanged with it,
// in order of j. Items pack a rank (high half, the only part compared) and a row index.
// A pass is one long chain of dependent steps, so kPasses consecutive passes run together
// as a wavefront: pass p + 1 steps over position j right after pass p has, which is the
// order of running them one after the other. The rows move once at the end.
void exchangeSort(ResultTable& table, const std::vector<int32_t>& rank) {
    constexpr size_t kPasses = 4;
    const size_t n = rank.size();
    std::vector<uint64_t> items(n);
    for (size_t k = 0; k < n; ++k) items[k] = uint64_t(uint32_t(rank[k])) << 32 | uint32_t(k);
    uint64_t* const item = items.data();
    size_t i = 0;
    for (; i + kPasses < n; i += kPasses) {
        uint64_t current[kPasses];
        // Pass p starts at i + p once the passes before it have stepped over that position.
        for (size_t p = 0; p < kPasses; ++p) {
            current[p] = item[i + p];
            for (size_t q = 0; q < p; ++q) exchangeStep(current[q], current[p]);
        }
        for (size_t j = i + kPasses; j < n; ++j) {
            uint64_t slot = item[j];
            for (size_t p = 0; p < kPasses; ++p) exchangeStep(current[p], slot);
            item[j] = slot;
        }
        for (size_t p = 0; p < kPasses; ++p) item[i + p] = current[p];
    }
    for (; i + 1 < n; ++i) {
        uint64_t current = item[i];
        for (size_t j = i + 1; j < n; ++j) exchangeStep(current, item[j]);
        item[i] = current;
    }
    std::vector<ResultRow> sorted;
    sorted.reserve(n);
    for (uint64_t k : items) sorted.push_back(std::move(table.rows[size_t(uint32_t(k)) + 1]));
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

    // Each cell is read once; the order of "comes before" is that of reading it again at
    // every comparison.
    if (numeric) {
        struct NumKey {
            double a, b;
        };
        std::vector<NumKey> keys(static_cast<size_t>(rows));
        for (int r = 1; r <= rows; ++r)
            keys[size_t(r - 1)] = {readNumber(table.cell(key, r)),
                                   twoKeys ? readNumber(table.cell(secondKey, r)) : 0.0};
        exchangeSort(table, ranksOf(keys, [twoKeys](const NumKey& j, const NumKey& i) {
                         return j.a < i.a || (twoKeys && j.a == i.a && j.b < i.b);
                     }));
    } else {
        struct TextKey {
            std::u16string a, b;
        };
        std::vector<TextKey> keys(static_cast<size_t>(rows));
        for (int r = 1; r <= rows; ++r)
            keys[size_t(r - 1)] = {toUtf16(table.cell(key, r)),
                                   twoKeys ? toUtf16(table.cell(secondKey, r)) : std::u16string()};
        // std::u16string compares char16_t values: the ordinal UTF-16 order.
        exchangeSort(table, ranksOf(keys, [twoKeys](const TextKey& j, const TextKey& i) {
                         const int c = j.a.compare(i.a);
                         return c < 0 || (twoKeys && c == 0 && j.b < i.b);
                     }));
    }
}

std::optional<TableSort> sortForHeaderClick(int column, int row) {
    if (row != 0 || column < 0) return std::nullopt;
    switch (column) {
        case kColText:
            return TableSort{kColText, -1, false};
        case kColX:
            return TableSort{kColX, kColY, true};
        case kColY:
            return TableSort{kColY, kColX, true};
        default:
            return TableSort{column, -1, true};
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
        // Just under 360 shows as "360.0" with one decimal: written "0.0", as the reader does.
        const double angle = roundAngle(readNumber(cell), s);
        std::string shown = formatFixed(angle, 1);
        if (readNumber(shown) >= 360) shown = formatFixed(0.0, 1);
        cell = padLeft(shown, 8);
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
