/*
 * Turns line frames into pixel corners and recognised lines into the text of result.txt.
 */
#include "ocrengine/output.h"

#include <cmath>

#include "base/result_line.h"

namespace vorlix::ocrengine {

PixelQuad cornersOf(const LineFrame& f) {
    // s runs along the line and t across it, t1 being the top edge.
    const auto at = [&](double s, double t) {
        return PixelPoint{int(std::lround(s * f.dx + t * f.ux())), int(std::lround(s * f.dy + t * f.uy()))};
    };
    return {at(f.s0, f.t1), at(f.s1, f.t1), at(f.s1, f.t0), at(f.s0, f.t0)};
}

std::string formatResult(const std::vector<RecognizedLine>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Numbering starts at 1.
        out += formatResultLine(i + 1, lines[i].text, lines[i].corners);
    }
    return out;
}

}  // namespace vorlix::ocrengine
