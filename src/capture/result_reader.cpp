/*
 * Turns each OCR output line into a table row: its text, then its box converted from pixels to
 * drawing units, with position, height and angle derived from the corners. readResultRows fills
 * the rows through writeGeometry, and alignNumericColumns pads them afterwards, since a column's
 * width depends on all its finished cells. Snapshot lines are built from the table and the same
 * geometry that filled it. The table is the only state the steps share.
 */
#include "capture/result_reader.h"

#include <algorithm>
#include <array>

#include "base/encoding.h"
#include "base/geometry.h"
#include "base/numtext.h"
#include "base/result_line.h"
#include "base/text.h"

namespace vorlix {
namespace {

constexpr double kDegreesPerRadian = 57.295779513082320877;

std::string joinComma(const std::array<std::string, 8>& parts) {
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += ',';
        out += parts[k];
    }
    return out;
}

// Fills columns 2 to 7 of a row from the eight box fields of an accepted line.
void writeGeometry(ResultRow& row, const std::vector<std::u16string>& fields, size_t textUnits,
                   const CaptureGeometry& g) {
    std::array<double, 8> drawing{};
    // Pixel corners and drawing coordinates are parsed separately: if readBoxIntegers gives
    // nothing the whole quad falls back to its default, while below a single unreadable number
    // counts as 0.
    const PixelQuad pixels = readBoxIntegers(fields, 0).value_or(PixelQuad{});
    for (size_t k = 0; k < 8; ++k) {
        const double v = parseNumber(fromUtf16(fields[k])).value_or(0.0);
        const double scaled = v * g.unitsPerPixel;
        // Even fields are x, odd ones y. With 0.5 units per pixel and origin (100, 200), pixel
        // (40, 10) becomes (120, 195).
        drawing[k] = (k % 2 == 0) ? g.originX + scaled : g.originY - scaled;
    }
    std::array<PointD, 4> c{};
    for (size_t i = 0; i < 4; ++i) c[i] = {drawing[2 * i], drawing[2 * i + 1]};

    // The text runs from the middle of side C1-C4 to the middle of side C2-C3; p becomes the row's
    // position. Sides w = 100 and h = 20 give a height of 16.
    PointD p = midpoint(c[0], c[3]);
    PointD q = midpoint(c[1], c[2]);
    double angle = vectorAngle(p, q);
    const double w = pointDistance(c[0], c[1]);
    const double h = pointDistance(c[0], c[3]);
    double height = 0.8 * h;
    // Negated so that a NaN comparison takes the rule, as the original comparison did.
    const bool tall = textUnits > 1 && !(h < kTallBoxRatio * w);
    // A tall box is read along its long side, from the middle of C1-C2 to the middle of C4-C3, and
    // its height comes from w: 10 by 60 gives 8, not 48. Text of a single UTF-16 unit does not get
    // here.
    if (tall) {
        p = midpoint(c[0], c[1]);
        q = midpoint(c[3], c[2]);
        angle = vectorAngle(p, q);
        height = 0.8 * w;
    }

    std::string angleText = formatFixed(angle * kDegreesPerRadian, 1);
    // Compared as text because rounding creates the case: 359.97 degrees is formatted as 360.0,
    // the same direction as 0.0.
    if (angleText == "360" + decimalSeparator() + "0") angleText = "0" + decimalSeparator() + "0";

    // Corner order as stored: C1..C4, or C2, C3, C4, C1 for a tall box.
    const size_t shift = tall ? 1 : 0;
    // Both texts take their corners through the same index, so the n-th drawing corner and the
    // n-th pixel corner stay the same corner.
    std::array<std::string, 8> drawingText, pixelText;
    for (size_t i = 0; i < 4; ++i) {
        const size_t from = (i + shift) % 4;
        drawingText[2 * i] = formatFixed(drawing[2 * from], 3);
        drawingText[2 * i + 1] = formatFixed(drawing[2 * from + 1], 3);
        pixelText[2 * i] = std::to_string(pixels[from].x);
        pixelText[2 * i + 1] = std::to_string(pixels[from].y);
    }

    row[kColX] = formatFixed(p.x, 3);
    row[kColY] = formatFixed(p.y, 3);
    row[kColHeight] = formatFixed(height, 1);
    row[kColAngle] = std::move(angleText);
    row[kColDrawingBox] = joinComma(drawingText);
    row[kColPixelBox] = joinComma(pixelText);
}

}  // namespace

std::vector<std::string> snapshotLines(const ResultTable& table, const CaptureGeometry& g) {
    std::vector<std::string> lines;
    // Exact size: the geometry line takes the place of row 0, which is not written.
    lines.reserve(size_t(table.rowCount()));
    lines.push_back(formatFixed(g.unitsPerPixel, 8) + '\t' + std::to_string(g.width) + ',' + std::to_string(g.height) +
                    '\t' + formatFixed(g.originX, 8) + ',' + formatFixed(g.originY, 8));
    for (int r = 1; r < table.rowCount(); ++r)
        lines.push_back(table.cell(kColText, r) + '\t' + table.cell(kColPixelBox, r) + '\t' +
                        table.cell(kColDrawingBox, r));
    return lines;
}

void alignNumericColumns(ResultTable& table) {
    // Relies on the columns from kColHeight to kColY being adjacent; one inserted between them
    // would be padded too.
    for (int col = kColHeight; col <= kColY; ++col) {
        // The width must be final before the first cell is padded, hence two passes. Cells of 4
        // and 9 units are both brought to 9.
        int width = 8;
        for (int r = 1; r < table.rowCount(); ++r) {
            const std::string& cell = table.cell(col, r);
            if (!isBlank(cell)) width = std::max(width, int(utf16Length(cell)));
        }
        for (int r = 1; r < table.rowCount(); ++r) {
            std::string& cell = table.cell(col, r);
            if (!isBlank(cell)) cell = padLeft(cell, width);
        }
    }
}

void writeSnapshot(const fs::path& path, const ResultTable& table, const CaptureGeometry& geometry) {
    replaceFileAtomically(path, utf8ToAnsi(joinLinesCrLf(snapshotLines(table, geometry))));
}

int32_t readResultRows(const std::vector<std::string>& resultLines, const CaptureGeometry& geometry, ResultTable& table,
                       const TextMeasurer& measurer, ResultColumnWidths* widths) {
    if (!resultLines.empty()) {
        // Row 0 is left alone; line i goes to row i + 1.
        table.setRowCount(int(resultLines.size()) + 1);
        for (size_t i = 0; i < resultLines.size(); ++i) {
            const int r = int(i) + 1;
            ResultRow& row = table.rows[size_t(r)];
            // A rejected line keeps only what was written for it, nothing of an earlier call.
            row = ResultRow{};
            row[kColNo] = padLeft(std::to_string(r), 5);
            if (i == 0 && widths) widths->number = measurer.textWidth("0000000");

            const std::u16string line = toUtf16(resultLines[i]);
            const auto boxStart = findBoxStart(line);
            // Without a box the row keeps just its number, so later rows still match their lines.
            if (!boxStart) continue;
            const std::u16string text = extractResultText(line, *boxStart);
            row[kColText] = fromUtf16(text);
            if (widths) widths->text = std::max(widths->text, measurer.textWidth(row[kColText] + "0000"));

            const auto fields = splitBoxFields(std::u16string_view(line).substr(*boxStart));
            // The text is already stored, so a line with a wrong field count still shows it,
            // without geometry.
            if (fields.size() != 8) continue;
            // The length is in UTF-16 units, so a single character outside the basic plane counts
            // as two in the tall-box test.
            writeGeometry(row, fields, text.size(), geometry);
        }
    }
    return int32_t(resultLines.size());
}

int32_t readResultSL(const std::vector<std::string>& resultLines, const CaptureGeometry& geometry, ResultTable& table,
                     const TextMeasurer& measurer, ResultColumnWidths* widths) {
    const int32_t count = readResultRows(resultLines, geometry, table, measurer, widths);
    // Runs even when there were no lines, over the rows the table kept.
    alignNumericColumns(table);
    return count;
}

}  // namespace vorlix
