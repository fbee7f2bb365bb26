// The highlight of one result row: the preview crop around its box in the captured image,
// and on the CAD side the view centred on its insertion point with an arrow drawn there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/desktop.h"
#include "base/geometry.h"
#include "base/image.h"
#include "cad/automation.h"

namespace vorlix {

// The arrow pen: solid, 3 pixels wide, red 255, green 100, blue 100.
inline constexpr Rgb kArrowColor{255, 100, 100};
inline constexpr int kArrowPenWidth = 3;

// What the CAD side of the highlight reads from the main window's state.
struct HighlightTarget {
    std::string progId;  // chooses the CAD-specific behaviour by "contains" tests
    int zcadSleep = 300;
    int acadSleep = 200;
};

// Centres the CAD view on (x, y) keeping its height (twice for "Gcad" targets) and, with
// drawArrow, draws a right-pointing triangle whose apex is the view centre on the screen.
// Every error of the CAD or the desktop is swallowed: the highlight is a courtesy.
void showPointOnCad(cad::Object& application, double x, double y, bool drawArrow, const HighlightTarget& target,
                    Desktop& desktop);

// The arrow for a view of width w and height h pixels whose top-left pixel is at `offset`
// on the surface: the tip in the middle, length trunc(w * 0.05), half height half of that.
struct ArrowShape {
    PixelPoint tip;
    int length = 0, halfHeight = 0;
    // The triangle from the tip to (tip.x - length, tip.y - halfHeight) and
    // (tip.x - length, tip.y + halfHeight).
    std::array<PixelPoint, 3> corners() const {
        return {tip, {tip.x - length, tip.y - halfHeight}, {tip.x - length, tip.y + halfHeight}};
    }
};
ArrowShape arrowFor(int w, int h, PixelPoint offset);

// A 1-pixel line from `from` towards `to` as GDI draws it: the end point is left out,
// pixels outside the image are skipped.
void drawThinLine(Image& image, PixelPoint from, PixelPoint to, Rgb colour);

// The preview of a box: the image with the box outlined in `frame` and the insertion-point
// marker (a red ring of 8 pixels around one pixel of `frame`, at the middle of corners 1 and 4),
// cropped to the box's bounds with 20 pixels around them. Pixels of the crop outside the image
// are black. A crop larger than the image and its margin on a side is cut on that side to the
// image and 20 pixels around it, so that corner fields far outside the capture cost no more
// than a crop of the whole image.
Image makeHighlightPreview(const Image& source, const PixelQuad& box, Rgb frame);

// A PNG file decoded once and kept while the file stays the same (same size and modification
// time): stepping through the rows of a capture then costs a crop, not a decode, and a new
// capture or an outside change of the file is read afresh.
class CachedImageFile {
public:
    // The image of `path`; throws FileError or ImageError when it cannot be read (nothing
    // is kept then).
    const Image& load(const fs::path& path);
    // Takes `image` as the content of `path` as the file is now (just saved from it), so that
    // the first load after a capture need not decode what is already in memory.
    void keep(const fs::path& path, Image image);
    void clear();

private:
    bool loaded_ = false;
    fs::path path_;
    uintmax_t size_ = 0;
    fs::file_time_type time_{};
    Image image_;
};

}  // namespace vorlix
