/*
 * Turns the table's data rows into DXF lines and saves them; the table is sized before it is
 * walked, because its row count alone decides where the walk ends.
 */
#include "dxf/result_dxf.h"

namespace vorlix {

DxfLines resultTableDxfLines(const ResultTable& table, std::string_view dwgCodePage) {
    DxfLines lines;
    addDxfHeader(lines, dwgCodePage);
    addDxfStyleTable(lines, "Standard", "Txt.shx", "BigFont.shx");
    addDxfEntitiesStart(lines);
    double point[3] = {0.0, 0.0, 0.0};
    // Row 0 is passed over: 3 result lines make 4 rows, and rows 1 to 3 are read.
    for (int r = 1; r < table.rowCount(); ++r) {
        const ResultRowView row(table, r);
        const std::string& text = row.text();
        if (text.empty()) continue;
        const double height = row.height(2.5);
        const double angle = row.angle(0.0);
        point[0] = row.x(0.0);
        point[1] = row.y(0.0);
        // The letters of "ML" override both zero defaults, and one point serves as insertion and
        // alignment point.
        addDxfText(lines, text, point, point, height, 0.8, angle, 0, 0, "ML", kInsertLayerName, "StanDard",
                   kInsertLayerColor);
    }
    addDxfEnd(lines);
    return lines;
}

bool writeResultTableDxf(ResultTable& table, int resultLineCount, const fs::path& path, unsigned codePage,
                         std::string_view dwgCodePage) {
    if (resultLineCount <= 0) return false;
    table.setRowCount(resultLineCount + 1);
    saveDxfLines(resultTableDxfLines(table, dwgCodePage), path, codePage);
    return true;
}

}  // namespace vorlix
