// Records read field by field: the dumps of the stand-in CAD, the grid's rows, the stand-in
// OCR program's settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlix::testing {

// The parts of a text between the separators: n separators give n + 1 parts.
inline std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace vorlix::testing
