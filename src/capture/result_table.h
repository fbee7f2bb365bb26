// The result table: a header row and one row per recognized line, eight text columns.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace vorlix {

constexpr int kResultColumns = 8;

// Column meanings (all cells are text; numbers are blank-padded decimal text):
// 0 row number, 1 text, 2 height, 3 angle (degrees), 4 X, 5 Y,
// 6 corners in drawing units "x1,y1,...,x4,y4", 7 corners in image pixels.
enum ResultColumn : int {
    kColNo = 0,
    kColText = 1,
    kColHeight = 2,
    kColAngle = 3,
    kColX = 4,
    kColY = 5,
    kColDrawingBox = 6,
    kColPixelBox = 7,
};

using ResultRow = std::array<std::string, kResultColumns>;

struct ResultTable {
    // rows[0] is the header row; data rows are 1 .. rows.size() - 1.
    std::vector<ResultRow> rows{ResultRow{}};

    int rowCount() const { return int(rows.size()); }
    int dataRowCount() const { return int(rows.size()) - 1; }
    // Sets the row count (header included, at least 1); new rows are empty.
    void setRowCount(int count) { rows.resize(count < 1 ? 1 : size_t(count)); }
    std::string& cell(int col, int row) { return rows[size_t(row)][size_t(col)]; }
    const std::string& cell(int col, int row) const { return rows[size_t(row)][size_t(col)]; }
};

// The header captions written at start-up; columns 6 and 7 have none.
inline ResultRow resultHeaderRow() { return {" No.", " 文字列", " 文字高", " 角度", " X 座標", " Y 座標", "", ""}; }

// One row read as what its cells mean. The cells stay text, as the reader wrote them or the
// user edited them; this reads them the one way every user of a row does. It refers to the
// row: keep it no longer than the table stays as it is.
class ResultRowView {
public:
    explicit ResultRowView(const ResultRow& row) : row_(row) {}
    ResultRowView(const ResultTable& table, int row) : row_(table.rows.at(size_t(row))) {}

    const std::string& text() const { return row_[kColText]; }
    // Columns 2 to 5 as numbers with the regional separator, blanks around them skipped;
    // `fallback` for a cell that holds no number.
    double height(double fallback) const;
    double angle(double fallback = 0.0) const;
    double x(double fallback = 0.0) const;
    double y(double fallback = 0.0) const;
    // Whether the reader placed the row: a line it rejected has a blank height and angle.
    bool placed() const;
    // Column 7: exactly 8 comma-separated fields x1,y1,...,x4,y4, or nullopt; a field that
    // is not a 32-bit integer counts as -1.
    std::optional<PixelQuad> pixelBox() const;

private:
    const ResultRow& row_;
};

// Column 7's text as ResultRowView::pixelBox reads it.
std::optional<PixelQuad> parsePixelBox(std::string_view cell);

}  // namespace vorlix
