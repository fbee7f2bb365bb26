/*
 * Checks how a result table is sorted by its columns and how its angles and coordinates are
 * rounded to a step. The tests fill a table with cell text, run one operation on it and read the
 * cells back, since both the sorts and the roundings work on text that users may have edited by
 * hand. Sort order is pinned down to the placing of equal keys: small tables have their order
 * written out, larger random ones are compared with a plain exchange sort kept here as the
 * reference. Number parsing depends on a decimal separator shared by the whole process, so the
 * fixture sets it around each of its tests.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/numtext.h"
#include "base/text.h"
#include "review/table_ops.h"

namespace vorlix {
namespace {

// Resets the process-wide decimal separator on both sides of a test, so one that switches to ","
// cannot change how later tests read "2.5".
class TableOpsTest : public testing::Test {
protected:
    void SetUp() override { setDecimalSeparator("."); }
    void TearDown() override { setDecimalSeparator("."); }
};

// A table whose column 0 numbers the rows and column `col` holds the given cells.
ResultTable tableWith(int col, const std::vector<std::string>& cells) {
    ResultTable t;
    t.rows[0] = resultHeaderRow();
    // Row 0 is the header, so n cells need n + 1 rows and cell i lands in row i + 1.
    t.setRowCount(int(cells.size()) + 1);
    for (size_t i = 0; i < cells.size(); ++i) {
        t.cell(kColNo, int(i) + 1) = padLeft(std::to_string(i + 1), 5);
        t.cell(col, int(i) + 1) = cells[i];
    }
    return t;
}

// Skips the header and trims the blanks, so expected lists need no padding. Tests that care about
// padding or about untouched blanks read the cells directly.
std::vector<std::string> column(const ResultTable& t, int col) {
    std::vector<std::string> out;
    for (int r = 1; r < t.rowCount(); ++r) out.emplace_back(trimBlanks(t.cell(col, r)));
    return out;
}

using Strings = std::vector<std::string>;

TEST_F(TableOpsTest, ExchangeOrderIsNotStable) {
    // Pass 1 exchanges row 1 with row 3, as 1 < 2, which gives 3, 2, 1. Pass 2 compares two equal
    // keys and leaves them. A stable sort would give 3, 1, 2 instead.
    ResultTable t = tableWith(kColAngle, {"2", "2", "1"});
    sortResultTable(t, kColAngle, -1, true);
    EXPECT_EQ(column(t, kColNo), (Strings{"3", "2", "1"}));
}

TEST_F(TableOpsTest, NumericKeysReadAsNumbersOrZero) {
    ResultTable t = tableWith(kColHeight, {"    10.5", "", "abc", "  -1.0", " 2e0", "0.5"});
    sortResultTable(t, kColHeight, -1, true);
    // "" and "abc" both read 0: their relative order comes from the exchanges.
    EXPECT_EQ(column(t, kColNo), (Strings{"4", "3", "2", "6", "5", "1"}));
}

TEST_F(TableOpsTest, RegionalSeparatorInNumericKeys) {
    setDecimalSeparator(",");
    // The keys read 2.5, 2.25 and 0, so the rows come out as 3, 2, 1.
    ResultTable t = tableWith(kColHeight, {"2,5", "2,25", "2.9"});  // "2.9" is no number here: 0
    sortResultTable(t, kColHeight, -1, true);
    EXPECT_EQ(column(t, kColNo), (Strings{"3", "2", "1"}));
}

TEST_F(TableOpsTest, TextSortIsOrdinalUtf16) {
    // U+FF5E sorts after a surrogate pair (D840 ...) by UTF-16 units, before it by code point.
    ResultTable t = tableWith(kColText, {"あ", "ab", "～", "a", "B", "Abc", "𠀋", ""});
    sortResultTable(t, kColText, -1, false);
    // Capitals come before small letters and a prefix before the longer text. Comparing the UTF-8
    // bytes would follow code points and swap the last two entries.
    EXPECT_EQ(column(t, kColText), (Strings{"", "Abc", "B", "a", "ab", "あ", "𠀋", "～"}));
}

TEST_F(TableOpsTest, HeaderClicks) {
    struct Case {
        int col, row;
        std::optional<TableSort> expected;
    };
    // Only row 0 is a header: a click in row 3 yields no sort. Columns 4 and 5 each take the other
    // as second key, and column 1 is the only one compared as text.
    const Case cases[] = {
        {0, 0, TableSort{0, -1, true}}, {1, 0, TableSort{1, -1, false}}, {2, 0, TableSort{2, -1, true}},
        {3, 0, TableSort{3, -1, true}}, {4, 0, TableSort{4, 5, true}},   {5, 0, TableSort{5, 4, true}},
        {0, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = sortForHeaderClick(c.col, c.row);
        // Both sides must agree on whether there is a sort before either optional is dereferenced
        // below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.col << "," << c.row;
        if (!got) continue;
        EXPECT_EQ(got->key, c.expected->key);
        EXPECT_EQ(got->secondKey, c.expected->secondKey);
        EXPECT_EQ(got->numeric, c.expected->numeric);
    }
}

TEST_F(TableOpsTest, XThenYAndYThenX) {
    // As (X, Y) the rows are 1 (10, 3), 2 (5, 9), 3 (10, 1) and 4 (5, 2). By X the two fives come
    // first, ordered by Y: 4, 2, then 3, 1. By Y all keys differ, so the order left by the first
    // sort has no influence.
    ResultTable t = tableWith(kColX, {"  10.000", "   5.000", "  10.000", "   5.000"});
    const char* ys[] = {"3", "9", "1", "2"};
    for (int r = 1; r <= 4; ++r) t.cell(kColY, r) = ys[r - 1];
    auto byX = *sortForHeaderClick(kColX, 0);
    sortResultTable(t, byX.key, byX.secondKey, byX.numeric);
    EXPECT_EQ(column(t, kColNo), (Strings{"4", "2", "3", "1"}));
    auto byY = *sortForHeaderClick(kColY, 0);
    sortResultTable(t, byY.key, byY.secondKey, byY.numeric);
    EXPECT_EQ(column(t, kColNo), (Strings{"3", "4", "1", "2"}));
    // Sorting by No. restores the file order.
    sortResultTable(t, kColNo, -1, true);
    EXPECT_EQ(column(t, kColNo), (Strings{"1", "2", "3", "4"}));
}

TEST_F(TableOpsTest, NothingToSort) {
    ResultTable one = tableWith(kColAngle, {"5"});
    sortResultTable(one, kColAngle, -1, true);
    EXPECT_EQ(column(one, kColNo), (Strings{"1"}));
    ResultTable t = tableWith(kColAngle, {"5", "1"});
    // A negative key means no sort column: the rows stay as they are although 5 stands before 1.
    sortResultTable(t, -1, -1, true);
    EXPECT_EQ(column(t, kColNo), (Strings{"1", "2"}));
}

// The exchange procedure as written, reading the cells at every comparison, against the
// sort that reads every row once: same order on tables full of equal keys.
TEST_F(TableOpsTest, SameOrderAsReadingCellsAtEveryComparison) {
    // A fixed seed gives the same tables on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        ResultTable t;
        t.setRowCount(60);
        for (int r = 1; r < t.rowCount(); ++r) {
            t.cell(kColNo, r) = std::to_string(r);
            t.cell(kColX, r) = std::to_string(random() % 5);
            // "x" reads as 0 and so ties with a real "0". With 5 values of X and 4 of Y there are
            // at most 20 distinct key pairs for 59 rows, so ties are certain.
            t.cell(kColY, r) = random() % 7 == 0 ? "x" : std::to_string(random() % 4);
        }
        ResultTable expected = t;
        for (int i = 1; i < expected.rowCount() - 1; ++i) {
            for (int j = i + 1; j < expected.rowCount(); ++j) {
                const double xi = readNumber(expected.cell(kColX, i)), xj = readNumber(expected.cell(kColX, j));
                const double yi = readNumber(expected.cell(kColY, i)), yj = readNumber(expected.cell(kColY, j));
                if (xj < xi || (xj == xi && yj < yi)) std::swap(expected.rows[size_t(i)], expected.rows[size_t(j)]);
            }
        }
        sortResultTable(t, kColX, kColY, true);
        // The row numbers are unique, so comparing this column alone settles the order.
        ASSERT_EQ(column(t, kColNo), column(expected, kColNo)) << round;
    }
}

// The sort exactly as the exchange procedure states it: the cells are read again at every
// comparison and whole rows are exchanged. The oracle for the sort that reads every key once.
void straightforwardSort(ResultTable& t, int key, int secondKey, bool numeric) {
    // A negative second key means that ties on the first key are left alone.
    const bool twoKeys = secondKey >= 0;
    // Takes row numbers, not values, because the rows change places between calls. The test is
    // strict: rows with equal keys are not exchanged, and the oracle depends on that for its order
    // of ties.
    auto comesBefore = [&](int j, int i) {
        if (numeric) {
            const double a = readNumber(t.cell(key, j)), b = readNumber(t.cell(key, i));
            if (a < b) return true;
            return twoKeys && a == b && readNumber(t.cell(secondKey, j)) < readNumber(t.cell(secondKey, i));
        }
        // UTF-16 units give the ordinal order that the text sort promises. The second key is
        // compared as text here too, so "10" comes before "9".
        const std::u16string a = toUtf16(t.cell(key, j)), b = toUtf16(t.cell(key, i));
        if (a < b) return true;
        return twoKeys && a == b && toUtf16(t.cell(secondKey, j)) < toUtf16(t.cell(secondKey, i));
    };
    // Starts at 1 to keep the header in place. After pass i, row i holds a smallest key of the
    // rows from i on; an exchange within the pass changes what the next j is compared with.
    for (int i = 1; i < t.rowCount() - 1; ++i)
        for (int j = i + 1; j < t.rowCount(); ++j)
            if (comesBefore(j, i)) std::swap(t.rows[size_t(i)], t.rows[size_t(j)]);
}

// Seeded random tables full of equal keys, blank and non-numeric cells, against the oracle,
// for every sort a header gives and for text with a second key; every cell must agree.
TEST_F(TableOpsTest, SortAgreesWithTheStraightforwardProcedure) {
    // Holds several spellings of one value, such as "1.5" and "1.50e0" or "10" and "1e1", which
    // must tie as numbers though their text differs, and exponents beyond the range of a double.
    const std::vector<std::string> numbers = {"",       "  ",   "abc",      "0",  "-0",    " 0.0 ", "   1.500", "1.5",
                                              "1.50e0", "-2",   "  -2.000", "3",  "10",    "1e1",   "2.",       "x1",
                                              "7.25",   "-0.5", "1,5",      "+4", "1e400", "1e-400"};
    const std::vector<std::string> texts = {"", " ", "a", "ab", "A", "Abc", "B", "あ", "～", "𠀋", "a ", "10", "9"};
    struct Sort {
        int key, secondKey;
        bool numeric;
    };
    const Sort sorts[] = {{kColNo, -1, true},           {kColText, -1, false}, {kColHeight, -1, true},
                          {kColAngle, -1, true},        {kColX, kColY, true},  {kColY, kColX, true},
                          {kColText, kColHeight, false}};
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        // Every small size (the passes run in groups), then larger ones.
        const int rows = round < 24 ? round : 20 + int(random() % 100);
        // Few distinct values make many ties; many make long exchange chains.
        const size_t variety = 1 + random() % numbers.size();
        ResultTable t;
        t.rows[0] = resultHeaderRow();
        t.setRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            t.cell(kColNo, r) = padLeft(std::to_string(r), 5);
            // variety runs from 1 to 22, the size of numbers, but there are only 13 texts, so it
            // is capped to keep the index in range.
            t.cell(kColText, r) = texts[random() % std::min(variety, texts.size())];
            for (int col : {int(kColHeight), int(kColAngle), int(kColX), int(kColY)})
                t.cell(col, r) = numbers[random() % variety];
            // No sort uses these two columns as a key. They are filled so that the full comparison
            // below notices a row whose cells did not move together.
            t.cell(kColDrawingBox, r) = std::to_string(random());
            t.cell(kColPixelBox, r) = std::to_string(r * 7);
        }
        for (const Sort& sort : sorts) {
            // Both sorts start from the same unsorted table, as the order of ties depends on the
            // order before the sort.
            ResultTable expected = t, got = t;
            straightforwardSort(expected, sort.key, sort.secondKey, sort.numeric);
            sortResultTable(got, sort.key, sort.secondKey, sort.numeric);
            ASSERT_EQ(got.rows, expected.rows) << "round " << round << ", rows " << rows << ", key " << sort.key;
        }
    }
}

// Ordered, reversed and constant columns: no exchanges, the most exchanges, only ties.
TEST_F(TableOpsTest, SortAgreesOnOrderedReversedAndEqualRows) {
    for (int rows : {2, 5, 9, 257}) {
        for (int shape = 0; shape < 3; ++shape) {
            ResultTable t;
            t.setRowCount(rows + 1);
            for (int r = 1; r <= rows; ++r) {
                t.cell(kColNo, r) = std::to_string(r);
                // Shape 0 rises from 1, shape 1 falls from rows - 1 to 0, and shape 2 is constant.
                t.cell(kColAngle, r) = shape == 2 ? "5" : std::to_string(shape == 0 ? r : rows - r);
                // X runs through 2, 4, 1, 3, 0 and Y alternates 1, 0, so a key pair comes back
                // every 10 rows: only the 257-row table has full ties.
                t.cell(kColX, r) = std::to_string((r * 37) % 5);
                t.cell(kColY, r) = std::to_string(r % 2);
            }
            for (auto [key, second] : {std::pair{int(kColAngle), -1}, std::pair{int(kColX), int(kColY)}}) {
                ResultTable expected = t, got = t;
                straightforwardSort(expected, key, second, true);
                sortResultTable(got, key, second, true);
                ASSERT_EQ(got.rows, expected.rows) << rows << " rows, shape " << shape << ", key " << key;
            }
        }
    }
}

// Works on plain doubles, so it needs no separator and no fixture. A result may reach the full
// turn: 357.5 / 5 = 71.5 goes up to 72 steps, 360, and wrapping that to 0 is left to the rounding
// of angles. 1.25 / 0.5 = 2.5 gives 3 steps, not the even 2.
TEST(RoundToStepTest, HalvesRoundUp) {
    struct Case {
        double v, s, expected;
    };
    const Case cases[] = {
        {2.4, 5, 0},
        {2.5, 5, 5},
        {357.4, 5, 355},
        {357.5, 5, 360},
        {44.9, 90, 0},
        {45, 90, 90},
        {105.271, 0.5, 105.5},
        {105.249, 0.5, 105},
        {1.25, 0.5, 1.5},
        // Step counts beyond 32 bits: no overflow.
        {5e9 + 0.26, 0.5, 5e9 + 0.5},
        {1e7, 0.001, 1e7},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(roundToStep(c.v, c.s), c.expected) << c.v << " / " << c.s;
}

TEST_F(TableOpsTest, RoundAngles) {
    struct Case {
        const char* step;
        const char* cell;
        const char* expected;
    };
    // Results are padded to 8 characters with one decimal. A value rounded up to 360 shows as 0.0:
    // 315 / 90 = 3.5 gives 4 steps. For -800, three turns added make 280, and the nearest multiple
    // of 90 is 270. Text that is no number counts as 0 and is overwritten.
    const Case cases[] = {
        {"5", "357.5", "     0.0"},
        {"5", "   2.4", "     0.0"},
        {"5", "2.5", "     5.0"},
        {"90", "44.9", "     0.0"},
        {"90", "45.0", "    90.0"},
        {"90", "315.0", "     0.0"},
        {" 90 ", "100", "    90.0"},
        {"5", "-8", "   350.0"},
        {"5", "-2", "     0.0"},
        {"0.25", "10.125", "    10.3"},
        {"5", "abc", "     0.0"},
        // Hand edits of more than one turn wrap into 0 <= a < 360, whatever the turns.
        {"90", "720", "     0.0"},
        {"90", "719", "     0.0"},
        {"90", "1170", "    90.0"},
        {"5", "1082.4", "     0.0"},
        {"5", "-720", "     0.0"},
        {"90", "-800", "   270.0"},
    };
    for (const Case& c : cases) {
        ResultTable t = tableWith(kColAngle, {c.cell, "  "});
        EXPECT_TRUE(roundResultAngles(t, c.step));
        EXPECT_EQ(t.cell(kColAngle, 1), c.expected) << c.step << " " << c.cell;
        // A blank cell is not an angle of 0: it keeps its two blanks.
        EXPECT_EQ(t.cell(kColAngle, 2), "  ");
    }
}

// Values and steps at the ends of the double range still land inside the column's range.
TEST_F(TableOpsTest, RoundAnglesOfExtremeValuesStayBelow360) {
    // Some quotients overflow a double, such as 1e10 / 1e-300. In the last case 240 steps of
    // 1.4999999999 stay just below 360 but would print as "360.0", so the limit has to hold for
    // the printed text.
    const char* cases[][2] = {{"90", "1e300"},
                              {"0.001", "1.7e308"},
                              {"1e-300", "1e10"},
                              {"1e-307", "300"},
                              {"0.001", "-1.7e308"},
                              {"1e300", "359"},
                              // Just under 360, shown as "360.0" with one decimal.
                              {"0.01", "359.97"},
                              {"1.4999999999", "359.96"}};
    for (const auto& c : cases) {
        ResultTable t = tableWith(kColAngle, {c[1]});
        EXPECT_TRUE(roundResultAngles(t, c[0]));
        // readNumber would turn unreadable text into 0, which passes the range check; parseNumber
        // lets the test tell the two apart.
        const std::optional<double> a = parseNumber(t.cell(kColAngle, 1));
        ASSERT_TRUE(a.has_value()) << c[0] << " " << c[1] << ": " << t.cell(kColAngle, 1);
        EXPECT_GE(*a, 0.0) << c[0] << " " << c[1];
        EXPECT_LT(*a, 360.0) << c[0] << " " << c[1];
    }
}

// An empty, zero, negative or non-numeric step is refused with false. The cells must not even be
// reformatted, which the missing padding of "12.3" shows.
TEST_F(TableOpsTest, StepsThatChangeNothing) {
    for (const char* step : {"", "0", "-5", "abc", "  "}) {
        ResultTable t = tableWith(kColAngle, {"12.3"});
        t.cell(kColX, 1) = "1.26";
        EXPECT_FALSE(roundResultAngles(t, step)) << step;
        EXPECT_FALSE(roundResultCoordinates(t, step)) << step;
        EXPECT_EQ(t.cell(kColAngle, 1), "12.3");
        EXPECT_EQ(t.cell(kColX, 1), "1.26");
    }
}

TEST_F(TableOpsTest, RoundCoordinates) {
    ResultTable t = tableWith(kColX, {" 105.271", " 105.249", "   -3.75", "-0.2", "", "5000000000.26", "105.25"});
    const char* ys[] = {"1.25", "-1.25", "", "0", "7", "1", "2"};
    for (int r = 1; r <= 7; ++r) t.cell(kColY, r) = ys[r - 1];
    EXPECT_TRUE(roundResultCoordinates(t, "0.5"));
    // Halves go away from zero: -3.75 is -7.5 steps and becomes -8, so -4.0. A small negative such
    // as -0.2 gives "0.0" without a sign, and a blank stays blank.
    EXPECT_EQ(column(t, kColX), (Strings{"105.5", "105.0", "-4.0", "0.0", "", "5000000000.5", "105.5"}));
    EXPECT_EQ(column(t, kColY), (Strings{"1.5", "-1.5", "", "0.0", "7.0", "1.0", "2.0"}));
    // One common width over both columns: the longest cell, "5000000000.5".
    for (int r = 1; r <= 7; ++r) {
        for (int col : {int(kColX), int(kColY)}) {
            if (!t.cell(col, r).empty()) {
                EXPECT_EQ(t.cell(col, r).size(), 12u) << r << "," << col;
            }
        }
    }
    // column() trims, so only the cell itself shows that the blank one was not padded to the
    // common width.
    EXPECT_EQ(t.cell(kColX, 5), "");
}

TEST_F(TableOpsTest, RoundCoordinatesPadsToAtLeastEight) {
    ResultTable t = tableWith(kColX, {"1.26"});
    t.cell(kColY, 1) = "0.25";
    // The longest result has 3 characters, so the minimum width of 8 applies. 1.26 / 0.25 = 5.04
    // gives 5 steps, 1.25, and the decimal shown rounds that half up to 1.3.
    EXPECT_TRUE(roundResultCoordinates(t, "0.25"));
    EXPECT_EQ(t.cell(kColX, 1), "     1.3");  // 1.25 shown with one decimal
    EXPECT_EQ(t.cell(kColY, 1), "     0.3");
}

}  // namespace
}  // namespace vorlix
