/*
 * Compares list lines without regard to the case of ASCII and full-width Latin letters, and finds
 * where a new line goes in a sorted list.
 */
#include <algorithm>

#include "base/text.h"
#include "ui/components.h"

namespace vorlix::ui {

namespace {

char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= u'\uFF21' && c <= u'\uFF3A') return char16_t(c + 32);  // full-width Ａ-Ｚ
    return c;
}

}  // namespace

int compareListText(const std::string& a, const std::string& b) {
    std::u16string x = toUtf16(a), y = toUtf16(b);
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t p = foldCase(x[i]), q = foldCase(y[i]);
        if (p != q) return p < q ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

int sortedInsertIndex(const std::vector<std::string>& lines, const std::string& line) {
    // upper_bound puts a line after its equals, so duplicates keep their order of arrival; lines
    // must already be sorted by listOrderLess.
    auto at = std::upper_bound(lines.begin(), lines.end(), line, listOrderLess);
    return int(at - lines.begin());
}

}  // namespace vorlix::ui
