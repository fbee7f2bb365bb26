// VORLIX.ini as a user may have edited it, and colour texts.
#include "base/colors.h"
#include "base/settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlix;
    const std::string_view bytes = fuzz::bytesOf(data, size);
    IniFile ini = IniFile::parse(bytes);
    const AppSettings settings = readAppSettings(ini, SettingsDefaults{});
    // Written into the ini parsed from the input, not a fresh one, so the values must be found
    // again among whatever else the input held.
    writeAppSettings(ini, settings);
    // What is written is read back as written.
    const AppSettings again = readAppSettings(IniFile::parse(ini.serialize()), SettingsDefaults{});
    // The text settings (progId, cadName, degStep, xyStep) are not part of this comparison.
    fuzz::require(again.left == settings.left && again.top == settings.top && again.width == settings.width &&
                      again.height == settings.height && again.lineColor == settings.lineColor &&
                      again.zoomCenter == settings.zoomCenter && again.drawArrow == settings.drawArrow &&
                      again.zcadSleep == settings.zcadSleep && again.acadSleep == settings.acadSleep,
                  "settings written and read back differ");

    const std::string_view text = bytes.substr(0, 64);
    if (const auto colour = colorFromText(text)) {
        // A text that no longer parses fails here too, since an empty optional never equals a
        // filled one.
        fuzz::require(colorFromText(colorToText(*colour)) == colour, "a colour does not read back");
        (void)resolveColor(*colour);
    }
    return 0;
}
