// Win32 rectangles as pixel rectangles and back.
#pragma once

#include <windows.h>

#include "base/geometry.h"

namespace vorlix::win {

inline PixelRect toPixelRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }
inline RECT toRect(const PixelRect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

}  // namespace vorlix::win
