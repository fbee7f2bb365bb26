// What the stand-in OCR program "recognises": the TEXT entities of the stand-in CAD's
// state dump, placed in the captured image by the view and the picks of the capture.
#pragma once

#include <string>
#include <string_view>

namespace standinocr {

// result.txt lines ("N: TEXT, (x1,y1),(x2,y2),(x3,y3),(x4,y4)", as formatResultLine writes them) for the
// texts that lie wholly inside an image of imageWidth x imageHeight pixels. The image's
// origin is the base point of the last GetCorner call, its scale the view height over the
// view's pixel height. Empty when the dump lacks the view or the picks.
std::string recognizeFromDump(std::string_view dump, int imageWidth, int imageHeight);

}  // namespace standinocr
