// The table rows as the TEXT entities of the insertion file.
#pragma once

#include "base/files.h"
#include "capture/result_table.h"
#include "dxf/dxf_writer.h"

namespace vorlix {

// The layer the inserted texts go on, in the DXF and in the drawing alike.
inline constexpr const char* kInsertLayerName = "VORLIX";
inline constexpr int16_t kInsertLayerColor = 6;

// The insertion file's lines for every data row with a non-empty text (a text of blanks is
// written), in table order: layer "VORLIX", colour 6, style "StanDard" (table entry
// "Standard", Txt.shx, BigFont.shx), justification ML, width factor 0.8. Height, angle, X
// and Y are read from columns 2 to 5 with the regional separator; a cell that is not a
// number gives 2.5 for the height, 0 for the others. A non-empty dwgCodePage goes into the
// header as $DWGCODEPAGE.
DxfLines resultTableDxfLines(const ResultTable& table, std::string_view dwgCodePage = {});

// Writes the insertion file for the table: nothing when resultLineCount is 0 (returns
// false). Otherwise the table first gets resultLineCount + 1 rows (the count the reader
// gave it), then the file is written through saveDxfLines. Throws FileError.
bool writeResultTableDxf(ResultTable& table, int resultLineCount, const fs::path& path, unsigned codePage,
                         std::string_view dwgCodePage = {});

}  // namespace vorlix
