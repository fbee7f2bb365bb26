#include <windows.h>

#include "base/scoped_win.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "ui/grid_font.h"

namespace vorlix {
namespace {

// A memory DC with the grid font selected. The members go in reverse order: the font is
// deselected before it is deleted, since a font still selected into a DC cannot be freed.
class GridFontMeasurer final : public TextMeasurer {
public:
    int textWidth(std::string_view utf8) const override {
        const std::u16string text = toUtf16(utf8);
        SIZE size{};
        if (!dc_ || !font_ ||
            !GetTextExtentPoint32W(dc_.get(), reinterpret_cast<const wchar_t*>(text.c_str()), int(text.size()), &size))
            return fallback_.textWidth(utf8);
        return int(size.cx);
    }

private:
    win::ScopedMemoryDC dc_{nullptr};
    win::ScopedFont font_{CreateFontW(-kGridFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                                      win::widen(kGridFontFace).c_str())};
    win::ScopedSelect selected_{dc_.get(), font_.get()};
    FixedWidthMeasurer fallback_{7};
};

}  // namespace

std::unique_ptr<TextMeasurer> makeGridFontMeasurer() { return std::make_unique<GridFontMeasurer>(); }

}  // namespace vorlix
