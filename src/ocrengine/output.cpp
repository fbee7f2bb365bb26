#include "ocrengine/output.h"

#include <cmath>

namespace vorlix::ocrengine {

std::array<Corner, 4> cornersOf(const LineFrame& f) {
    const auto at = [&](double s, double t) {
        return Corner{int(std::lround(s * f.dx + t * f.ux())), int(std::lround(s * f.dy + t * f.uy()))};
    };
    return {at(f.s0, f.t1), at(f.s1, f.t1), at(f.s1, f.t0), at(f.s0, f.t0)};
}

std::string formatResult(const std::vector<RecognizedLine>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out.append(std::to_string(i + 1)).append(": ").append(lines[i].text).append(", ");
        for (size_t k = 0; k < 4; ++k) {
            if (k) out += ',';
            out.append("(").append(std::to_string(lines[i].corners[k].x)).append(",");
            out.append(std::to_string(lines[i].corners[k].y)).append(")");
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace vorlix::ocrengine
