// Copies of the captured image with the recognized lines struck through or painted over.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"

namespace vorlix {

enum class EraseKind {
    Line,  // a 3-pixel line through the middle of each box
    Fill,  // each box painted over
};

// Called in the fill kind once per line (line i of n, from 1) before the line is handled.
using EraseProgress = std::function<void(int i, int n)>;

// "塗りつぶし中... i/n", the status caption during the fill.
std::string fillProgressCaption(int i, int n);

// "result" + suffix + ".png".
std::string erasedImageFileName(const std::string& suffix);

// The 3-pixel line: every pixel whose centre lies within 1.5 pixels of the segment from
// `from` to `to`, clipped to the image. That is a 3-pixel pen with round ends, as a
// geometric pen draws it; the ends reach 1 pixel beyond the end points.
void drawWideLine(Image& image, PixelPoint from, PixelPoint to, Rgb colour);

// Whether the polygon region through the corners C1..C4, winding rule,
// holds the integer point (x, y), as PtInRegion(CreatePolygonRgn(...)) answers: points on
// the polygon's left and top edges are held, those on its right and bottom edges are not.
bool polygonRegionHolds(const PixelQuad& corners, int64_t x, int64_t y);

// Paints the bounding rectangle of a box (its corners in pixels), clipped to
// the image, when the polygon region of the box holds the middle of the diagonal C1-C3;
// otherwise nothing.
void fillBox(Image& image, const PixelQuad& box, Rgb colour);

// Scales down by area averaging: each target pixel is the coverage-weighted mean of the
// source pixels under it (the halftone stretch).
Image scaleDownAveraging(const Image& source, int width, int height);

// The output size of the fill kind: unchanged up to 2048 on both sides, else both sides
// times 2048 / the longer side (the height when equal), integer parts.
void fillOutputSize(int width, int height, int& outWidth, int& outHeight);

// Strikes through (Line) or paints over (Fill) the box of every line of `resultLines` that
// has one, in line order, then scales the fill kind down to 2048 pixels on its longer side.
Image makeErasedImage(Image image, const std::vector<std::string>& resultLines, EraseKind kind, Rgb colour,
                      const EraseProgress& progress = {});

}  // namespace vorlix
