// Number texts as a user types or edits them into the table.
#include <cmath>

#include "base/numtext.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    const std::string_view text = fuzz::bytesOf(data, size);
    // The first byte picks the separator and is still part of the text: "1" (49, odd) selects the
    // comma, "2" (50) the point.
    setDecimalSeparator(size > 0 && data[0] % 2 ? "," : ".");
    if (const auto value = parseNumber(text)) {
        fuzz::require(std::isfinite(*value), "a parsed number is not finite");
        for (int decimals : {0, 1, 3, 17}) {
            const std::string shown = formatFixed(*value, decimals);
            const auto back = parseNumber(shown);
            fuzz::require(back.has_value(), "formatFixed wrote what parseNumber refuses");
            // Allows half a unit of the last decimal, 0.05 for one decimal, plus a share of the
            // value for the limits of a double.
            fuzz::require(
                std::fabs(*back - *value) <= 0.5 * std::pow(10.0, -decimals) * 1.0000001 + std::fabs(*value) * 1e-15,
                "formatFixed moved the value by more than its rounding");
        }
    }
    (void)parseInt32(text);
    (void)padLeft(text, int(size % 64));
    // The setting outlives this call, so it is put back before the next input.
    setDecimalSeparator(".");
    return 0;
}
