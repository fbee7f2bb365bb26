// The result table: a header row and one row per recognized line, eight text columns.
#pragma once

#include <array>
#include <string>
#include <vector>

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
    // Pixel widths of columns 0 and 1 as the reader sets them (columns 2-5 keep 64,
    // 6 and 7 are hidden with width 0).
    int width0 = 64;
    int width1 = 64;

    int rowCount() const { return int(rows.size()); }
    int dataRowCount() const { return int(rows.size()) - 1; }
    // Sets the row count (header included, at least 1); new rows are empty.
    void setRowCount(int count) { rows.resize(count < 1 ? 1 : size_t(count)); }
    std::string& cell(int col, int row) { return rows[size_t(row)][size_t(col)]; }
    const std::string& cell(int col, int row) const { return rows[size_t(row)][size_t(col)]; }
};

// The header captions written at start-up; columns 6 and 7 have none.
inline ResultRow resultHeaderRow() { return {" No.", " 文字列", " 文字高", " 角度", " X 座標", " Y 座標", "", ""}; }

}  // namespace vorlix
