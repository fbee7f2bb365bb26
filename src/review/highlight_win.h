// The arrow's windowing operations on the real desktop.
#pragma once

#include "review/highlight.h"

namespace vorlix {

class SystemHighlightDesktop final : public HighlightDesktop {
public:
    int64_t desktopWindow() override;
    // (0, 0) when the window has no child or its rectangle cannot be read.
    PixelPoint firstChildScreenOrigin(int64_t hwnd) override;
    PixelPoint windowScreenOrigin(int64_t hwnd) override;
    void drawArrow(int64_t surface, PixelPoint tip, int length, int halfHeight) override;
    void sleepMs(unsigned ms) override;
};

}  // namespace vorlix
