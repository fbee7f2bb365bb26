// One line of the OCR program's output through the line grammar.
#include "base/result_line.h"
#include "base/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    // Both parsers get the same sanitized text: the box search as UTF-16, readPixelBox as UTF-8.
    const std::string utf8 = sanitizeUtf8(fuzz::bytesOf(data, size));
    const std::u16string line = toUtf16(utf8);
    if (const auto boxStart = findBoxStart(line)) {
        // The index is checked against the size first, so one past the end fails here without
        // being read.
        fuzz::require(*boxStart < line.size() && line[*boxStart] == u'(', "the box starts at a \"(\"");
        (void)extractResultText(line, *boxStart);
        (void)splitBoxFields(std::u16string_view(line).substr(*boxStart));
    }
    (void)readPixelBox(utf8);
    return 0;
}
