/*
 * Builds an R12 DXF file as a list of text lines, two for each tag: the group code, then the
 * value. The calls must follow the file's order: addDxfHeader, addDxfStyleTable,
 * addDxfEntitiesStart, addDxfText for each text, then addDxfEnd, because one call opens a section
 * that a later one closes. The lines stay UTF-8 until encodeDxfLines converts the joined text.
 */
#include "dxf/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/encoding.h"
#include "base/text.h"

namespace vorlix {
namespace {

// Right-aligns the code in three places, so 0 becomes "  0" and 62 becomes " 62"; longer codes
// stay whole.
std::string padCode(int code) {
    std::string s = std::to_string(code);
    if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
    return s;
}

// Strips the quotes of a quoted name, working in UTF-16 units; "" in quotes gives an empty name,
// and a name without a leading quote is returned unchanged.
std::string unquoteName(std::string_view name) {
    if (name.empty() || name.front() != '"') return std::string(name);
    const std::u16string units = toUtf16(name);
    if (units.size() <= 2) return {};
    return fromUtf16(std::u16string_view(units).substr(1, units.size() - 2));
}

// The letter's place in `letters` is its DXF value; another letter leaves `value` as it is.
void letterValue(char16_t letter, std::u16string_view letters, int first, int& value) {
    if (const size_t at = letters.find(letter); at != std::u16string_view::npos) value = first + static_cast<int>(at);
}

// Two letters: vertical (B, M, T) then horizontal (L, C, R); one letter: horizontal only,
// where A, M and F stand for aligned, middle and fit.
void justificationValues(std::string_view code, int& horizontal, int& vertical) {
    // "MC" gives vertical 2 and horizontal 1, while "M" alone gives horizontal 4. Codes of another
    // length leave both defaults in place.
    const std::u16string c = toUtf16(code);
    if (c.size() == 2) {
        letterValue(c[0], u"BMT", 1, vertical);
        letterValue(c[1], u"LCR", 0, horizontal);
    } else if (c.size() == 1) {
        letterValue(c[0], u"LCRAMF", 0, horizontal);
    }
}

}  // namespace

void DxfTagWriter::tag(int code, std::string_view value) {
    lines_.push_back(padCode(code));
    // A line break inside a value would end it early and shift every later group, and the
    // file would no longer read. A text cell can hold one (a stray CR in result.txt).
    std::string& line = lines_.emplace_back(value);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

std::string DxfTagWriter::formatDxfReal(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Also catches negative zero, which would otherwise get a minus sign.
    if (value == 0) return "0";
    // 15 significant digits, correctly rounded: "d.dddddddddddddde+XX".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    digits += buf[0];
    // Skips the decimal point by position, so a locale that prints a comma gives the same digits.
    // The exponent's sign stands at index 17, after 16 characters of mantissa and the "e".
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // Very small and very large values get an exponent: 1e15 becomes "1E15" and 2.5e-7 becomes
    // "2.5E-7".
    if (exponent < -4 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent);
    } else if (exponent >= 0) {
        // 1234.5 has digits "12345" and exponent 3, so four digits go before the point. 1500 has
        // only "15" and is filled up with zeros to "1500", without a point.
        const size_t intDigits = size_t(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + '.' + digits.substr(intDigits);
        }
    } else {
        // 0.00025 has digits "25" and exponent -4, so three zeros follow the point.
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return out;
}

std::string dwgCodePageName(unsigned codePage) {
    // The Windows ANSI code pages; R12 names the others (DOS, Mac, ISO) differently, and
    // readers disagree on them.
    switch (codePage) {
        case 874:
        case 932:
        case 936:
        case 949:
        case 950:
        case 1250:
        case 1251:
        case 1252:
        case 1253:
        case 1254:
        case 1255:
        case 1256:
        case 1257:
        case 1258:
            return "ANSI_" + std::to_string(codePage);
        default:
            // Empty means no name; runDxf reports that as an error instead of writing a file
            // without the entry.
            return {};
    }
}

// Clears the list, so this must be the first call. It leaves the TABLES section open for
// addDxfStyleTable.
void addDxfHeader(DxfLines& lines, std::string_view dwgCodePage) {
    lines.clear();
    DxfTagWriter w(lines);
    w.tag(0, "SECTION");
    w.tag(2, "HEADER");
    w.tag(9, "$ACADVER");
    w.tag(1, "AC1009");
    if (!dwgCodePage.empty()) {
        w.tag(9, "$DWGCODEPAGE");
        w.tag(3, dwgCodePage);
    }
    w.tag(0, "ENDSEC");
    w.tag(0, "SECTION");
    w.tag(2, "TABLES");
}

void addDxfStyleTable(DxfLines& lines, std::string_view styleName, std::string_view fontFile,
                      std::string_view bigFontFile) {
    DxfTagWriter w(lines);
    w.tag(0, "TABLE");
    w.tag(2, "STYLE");
    // The number of entries in this table, fixed at one because a single style follows.
    w.tag(70, "     1");
    w.tag(0, "STYLE");
    w.tag(2, styleName);
    w.tag(70, "     0");
    w.tag(40, "0.0");
    w.tag(41, "1.0");
    w.tag(50, "0.0");
    w.tag(71, "     0");
    w.tag(42, "2.5");
    w.tag(3, fontFile);
    w.tag(4, bigFontFile);
    w.tag(0, "ENDTAB");
}

// Closes the TABLES section that addDxfHeader opened before it starts the entities.
void addDxfEntitiesStart(DxfLines& lines) {
    DxfTagWriter w(lines);
    w.tag(0, "ENDSEC");
    w.tag(0, "SECTION");
    w.tag(2, "ENTITIES");
}

void addDxfText(DxfLines& lines, std::string_view text, const double insertionPoint[3], const double alignmentPoint[3],
                double height, double widthFactor, double angle, int horizontalDefault, int verticalDefault,
                std::string_view justification, std::string_view layerName, std::string_view styleName, int colour) {
    // The defaults hold unless the justification code names a known letter. Of both points only X
    // and Y are written, so their third value has no effect.
    int horizontal = horizontalDefault, vertical = verticalDefault;
    justificationValues(justification, horizontal, vertical);
    const std::string style = unquoteName(styleName);

    DxfTagWriter w(lines);
    w.tag(0, "TEXT");
    w.tag(8, unquoteName(layerName));
    w.tag(6, "BYLAYER");
    w.integer(62, colour);
    w.tag(48, "1.0");
    // An empty style name leaves the group out instead of writing an empty value.
    if (!style.empty()) w.tag(7, style);
    w.real(10, insertionPoint[0]);
    w.real(20, insertionPoint[1]);
    w.real(11, alignmentPoint[0]);
    w.real(21, alignmentPoint[1]);
    w.tag(1, text);
    w.real(40, height);
    w.real(41, widthFactor);
    w.real(50, angle);
    w.integer(72, horizontal);
    w.integer(73, vertical);
}

void addDxfEnd(DxfLines& lines) {
    DxfTagWriter w(lines);
    w.tag(0, "ENDSEC");
    w.tag(0, "EOF");
}

std::string encodeDxfLines(const DxfLines& lines, unsigned codePage) {
    const std::string text = joinLinesCrLf(lines);
    // The lines are UTF-8 already, so only the byte-order mark is added.
    if (codePage == 65001) return "\xEF\xBB\xBF" + text;
    return utf8ToCodePage(text, codePage);
}

void saveDxfLines(const DxfLines& lines, const fs::path& path, unsigned codePage) {
    // The text is fully encoded before the file is replaced, so an exception during conversion
    // leaves an existing file as it was.
    replaceFileAtomically(path, encodeDxfLines(lines, codePage));
}

}  // namespace vorlix
