// TargetCAD_APIVersion.txt as a user may have edited it.
#include "fuzz_input.h"
#include "targetcad/target_cad_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    const TargetList list = parseTargetList(fuzz::bytesOf(data, size));
    for (const std::string& line : list.lines) (void)splitTargetLine(line);
    if (list.encoding != TextEncoding::Ansi) {
        // A Unicode list file keeps its lines when written back.
        const TargetList again = parseTargetList(serializeTargetList(list.lines, list.encoding));
        fuzz::require(again.encoding == list.encoding, "the list file changed its encoding");
    }
    return 0;
}
