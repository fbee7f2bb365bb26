#include <windows.h>

#include "base/text.h"
#include "capture/text_measure.h"

namespace vorlix {
namespace {

// Owns a memory DC with the grid font selected; the old font is put back before the
// font is deleted, since a font still selected into a DC cannot be freed.
class GridFontMeasurer final : public TextMeasurer {
public:
    GridFontMeasurer() {
        dc_ = CreateCompatibleDC(nullptr);
        font_ = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            FIXED_PITCH | FF_MODERN, L"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
        if (dc_ && font_) oldFont_ = SelectObject(dc_, font_);
    }
    ~GridFontMeasurer() override {
        if (dc_ && oldFont_) SelectObject(dc_, oldFont_);
        if (font_) DeleteObject(font_);
        if (dc_) DeleteDC(dc_);
    }
    GridFontMeasurer(const GridFontMeasurer&) = delete;
    GridFontMeasurer& operator=(const GridFontMeasurer&) = delete;

    int textWidth(std::string_view utf8) const override {
        const std::u16string text = toUtf16(utf8);
        SIZE size{};
        if (!dc_ || !oldFont_ ||
            !GetTextExtentPoint32W(dc_, reinterpret_cast<const wchar_t*>(text.c_str()),
                                   int(text.size()), &size))
            return fallback_.textWidth(utf8);
        return int(size.cx);
    }

private:
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    FixedWidthMeasurer fallback_{7};
};

}  // namespace

std::unique_ptr<TextMeasurer> makeGridFontMeasurer() {
    return std::make_unique<GridFontMeasurer>();
}

}  // namespace vorlix
