#include "ocrengine/output.h"

#include <cmath>

#include "base/result_line.h"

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
        const auto& c = lines[i].corners;
        out += formatResultLine(i + 1, lines[i].text, {c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y});
    }
    return out;
}

}  // namespace vorlix::ocrengine
