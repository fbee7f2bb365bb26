// The insertion file written for any table: it must stay a well-formed DXF (group code lines
// that are integers, values without line breaks, the sections closed, EOF last).
#include <charconv>

#include "dxf/dxf_writer.h"
#include "dxf/result_dxf.h"
#include "table_fuzz.h"

// Turns the input into a table, checks its DXF lines pair by pair, then checks the encoded bytes
// against the same lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    const ResultTable table = fuzz::tableOf(fuzz::bytesOf(data, size));
    const DxfLines lines = resultTableDxfLines(table);
    // The loop below reads lines[i + 1] and relies on this.
    fuzz::require(lines.size() % 2 == 0, "an odd number of lines");
    int sections = 0;
    for (size_t i = 0; i < lines.size(); i += 2) {
        const std::string& code = lines[i];
        const std::string& value = lines[i + 1];
        size_t at = code.find_first_not_of(' ');
        int group = -1;
        // from_chars does not skip blanks, so the padding is passed over first: "  0" gives 0. A
        // blank line leaves an empty range and fails, and so does anything after the digits, as
        // end then stops short.
        const auto [end, ec] = std::from_chars(code.data() + (at == std::string::npos ? code.size() : at),
                                               code.data() + code.size(), group);
        fuzz::require(at != std::string::npos && ec == std::errc() && end == code.data() + code.size(),
                      "a group code line is not an integer");
        fuzz::require(value.find_first_of("\r\n") == std::string::npos, "a value holds a line break");
        if (group == 0 && value == "SECTION") ++sections;
        if (group == 0 && value == "ENDSEC") --sections;
        // Checked after each pair, so a SECTION inside another (2) or a stray ENDSEC (-1) is
        // caught even if the final count is 0.
        fuzz::require(sections >= 0 && sections <= 1, "sections do not nest");
    }
    fuzz::require(sections == 0, "a section is left open");
    fuzz::require(lines.size() >= 2 && lines[lines.size() - 2].find('0') != std::string::npos && lines.back() == "EOF",
                  "the file does not end with EOF");
    const std::string bytes = encodeDxfLines(lines, 932);
    size_t breaks = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++breaks;
    // Equality means the last line is terminated too.
    fuzz::require(breaks == lines.size(), "the encoded file has other line breaks than its lines");
    return 0;
}
