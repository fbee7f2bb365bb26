// The OCR program's result.txt in any encoding, read into the result table and its snapshot.
#include "base/encoding.h"
#include "base/text_measure.h"
#include "capture/result_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    // The way loadResultLines reads the file: a mark decides, else UTF-8.
    const std::vector<std::string> lines =
        fuzz::linesOf(decodeText(fuzz::bytesOf(data, size), TextEncoding::Utf8).utf8);
    const CaptureGeometry geometry{0.25, 1000, 5000, 400, 300};
    FixedWidthMeasurer measurer;
    ResultTable table;
    const int32_t count = readResultSL(lines, geometry, table, measurer);
    fuzz::require(count == int32_t(lines.size()), "line count");
    fuzz::require(table.dataRowCount() == int(lines.size()), "one row per line");
    (void)snapshotLines(table, geometry);
    return 0;
}
