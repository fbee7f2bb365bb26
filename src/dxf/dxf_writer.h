// A minimal R12 ASCII DXF writer: one STYLE table and TEXT entities. The file is built as a
// list of lines (group code line, value line) and saved in one piece.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace vorlix {

using DxfLines = std::vector<std::string>;

// The lowest layer: appends one group (code right-aligned in 3 characters, then the value).
class DxfTagWriter {
public:
    explicit DxfTagWriter(DxfLines& lines) : lines_(lines) {}
    void tag(int code, std::string_view value);
    void real(int code, double value) { tag(code, formatDxfReal(value)); }
    void integer(int code, int value) { tag(code, std::to_string(value)); }

    // 15 significant digits, trailing zeros and point dropped, "." as separator; below
    // 0.0001 (zero apart) and from 1E15 on in scientific form ("1E-6", "1E15").
    static std::string formatDxfReal(double value);

private:
    DxfLines& lines_;
};

// The name R12 gives a Windows code page in $DWGCODEPAGE ("ANSI_932"); empty for a code page
// it has no name for (65001 among them).
std::string dwgCodePageName(unsigned codePage);

// Empties the list, then appends the HEADER section ($ACADVER AC1009, then $DWGCODEPAGE when
// a name is given) and opens TABLES.
void addDxfHeader(DxfLines& lines, std::string_view dwgCodePage = {});
// A STYLE table with one entry.
void addDxfStyleTable(DxfLines& lines, std::string_view styleName, std::string_view fontFile,
                      std::string_view bigFontFile);
// Closes TABLES and opens ENTITIES.
void addDxfEntitiesStart(DxfLines& lines);
// One TEXT entity. Only x and y of the points are used (points as the CAD takes them:
// three doubles). The justification code's upper-case letters override the defaults:
// two letters give vertical (B, M, T) and horizontal (L, C, R), one letter gives
// horizontal only (L, C, R, A, M, F). Layer and style names in double quotes lose the
// first and last character; an empty style name drops the style group.
void addDxfText(DxfLines& lines, std::string_view text, const double insertionPoint[3], const double alignmentPoint[3],
                double height, double widthFactor, double angle, int horizontalDefault, int verticalDefault,
                std::string_view justification, std::string_view layerName, std::string_view styleName, int colour);
// Closes ENTITIES and ends the file.
void addDxfEnd(DxfLines& lines);

// The file bytes: every line followed by CR LF, in `codePage` ("?" for characters it cannot
// hold); code page 65001 gives UTF-8 with a byte-order mark.
std::string encodeDxfLines(const DxfLines& lines, unsigned codePage);
// Writes the file in one piece, replacing an earlier one; throws FileError.
void saveDxfLines(const DxfLines& lines, const fs::path& path, unsigned codePage);

}  // namespace vorlix
