// Text file bytes in every encoding the program reads, and writing them back.
#include "base/encoding.h"
#include "base/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    const std::string_view bytes = fuzz::bytesOf(data, size);
    for (TextEncoding noMark : {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const DecodedText decoded = decodeText(bytes, noMark);
        fuzz::require(sanitizeUtf8(decoded.utf8) == decoded.utf8, "decodeText gave invalid UTF-8");
        for (TextEncoding e :
             {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
            // The Unicode encodings hold every character: text read back is the text written
            // (but for a leading U+FEFF without a mark, which reads as the mark).
            if (e == TextEncoding::Utf8 && decoded.utf8.starts_with("\xEF\xBB\xBF")) continue;
            const DecodedText again = decodeText(encodeText(decoded.utf8, e), TextEncoding::Utf8);
            fuzz::require(again.utf8 == decoded.utf8, "a Unicode encoding lost text");
        }
        (void)encodeText(decoded.utf8, TextEncoding::Ansi);
    }
    for (unsigned codePage : {932u, 1252u, 65001u}) {
        const std::string utf8 = codePageToUtf8(bytes, codePage);
        fuzz::require(sanitizeUtf8(utf8) == utf8, "codePageToUtf8 gave invalid UTF-8");
        (void)utf8ToCodePage(bytes, codePage);
    }
    return 0;
}
