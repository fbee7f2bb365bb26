/*
 * Fills the engine's settings from the ini file over the struct's defaults, so a refused value
 * leaves the default standing. The language list is split here only to test that it names a model;
 * it is stored unsplit.
 */
#include "ocrengine/ocr_engine.h"

#include <charconv>
#include <cmath>

#include "base/text.h"

namespace vorlix::ocrengine {

EngineSettings readEngineSettings(const IniFile& ini) {
    EngineSettings s;
    s.tessdataDir = std::string(trimBlanks(ini.readString(kEngineSection, "TessdataDir", "")));
    if (auto v = ini.readString(kEngineSection, "Languages"); v && !splitLanguages(*v).empty())
        s.languages = std::string(trimBlanks(*v));
    // An empty value is accepted here, unlike for Languages: it turns the reading of vertical
    // columns off.
    if (auto v = ini.readString(kEngineSection, "VerticalLanguages")) s.verticalLanguages = std::string(trimBlanks(*v));
    if (auto v = ini.readString(kEngineSection, "MinConfidence")) {
        const std::string_view t = trimBlanks(*v);
        double d = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        // The end check refuses "60%", which parses as 60 up to the sign; isfinite refuses "inf"
        // and "nan".
        if (ec == std::errc() && end == t.data() + t.size() && std::isfinite(d)) s.minConfidence = d;
    }
    const int workers = ini.readInteger(kEngineSection, "Workers", 0);
    if (workers >= 0 && workers <= 64) s.workers = unsigned(workers);
    const int limit = ini.readInteger(kEngineSection, "TimeLimit", s.timeLimitSeconds);
    if (limit >= 1 && limit <= 3600) s.timeLimitSeconds = limit;
    return s;
}

std::vector<std::string> splitLanguages(const std::string& languages) {
    std::vector<std::string> out;
    for (std::string_view rest = languages; !rest.empty();) {
        const size_t plus = rest.find('+');
        const std::string_view item = trimBlanks(rest.substr(0, plus));
        if (!item.empty()) out.emplace_back(item);
        // Adding 1 to npos would wrap to 0 and repeat the last item forever.
        rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
    }
    return out;
}

}  // namespace vorlix::ocrengine
