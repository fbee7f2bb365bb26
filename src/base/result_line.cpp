/*
 * Writes one line of OCR output and takes such a line apart again. Reading starts from the
 * right-hand end: the index from findBoxStart marks where the text stops and the box begins, so
 * brackets or commas inside the text do no harm. readPixelBox chains the steps from UTF-8 line to
 * corners.
 */
#include "base/result_line.h"

#include "base/numtext.h"
#include "base/text.h"

namespace vorlix {

std::string formatResultLine(size_t number, std::string_view utf8Text, const PixelQuad& box) {
    std::string out = std::to_string(number);
    out.append(": ").append(utf8Text).append(", ");
    for (size_t k = 0; k < box.size(); ++k) {
        if (k) out += ',';
        out.append("(").append(std::to_string(box[k].x)).append(",").append(std::to_string(box[k].y)).append(")");
    }
    out.append(kResultLineEnd);
    return out;
}

std::optional<size_t> findBoxStart(std::u16string_view line) {
    int found = 0;
    for (size_t i = line.size(); i-- > 0;) {
        // The fourth hit ends the scan, so any "(" further left, inside the text, is never
        // counted.
        if (line[i] == u'(' && ++found == 4) return i;
    }
    return std::nullopt;
}

std::u16string extractResultText(std::u16string_view line, size_t boxStart) {
    // In "1: abc, (5,6)..." the box starts at 8, so end is 6 and begin is 3, leaving "abc". An
    // empty text makes both 3 and returns an empty string.
    const size_t end = boxStart >= 2 ? boxStart - 2 : 0;
    const size_t colon = line.find(u':');
    const size_t begin = colon == std::u16string_view::npos ? 1 : colon + 2;
    if (begin >= end) return {};
    return std::u16string(line.substr(begin, end - begin));
}

std::vector<std::u16string> splitBoxFields(std::u16string_view boxPart) {
    std::vector<std::u16string> fields(1);
    for (char16_t c : boxPart) {
        if (c == u'(' || c == u' ' || c == u')') continue;
        if (c == u',')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

std::optional<PixelQuad> readPixelBox(std::string_view utf8Line) {
    const std::u16string line = toUtf16(utf8Line);
    const auto start = findBoxStart(line);
    if (!start) return std::nullopt;
    return readBoxIntegers(splitBoxFields(std::u16string_view(line).substr(*start)), 0);
}

std::optional<PixelQuad> readBoxIntegers(const std::vector<std::u16string>& fields, int32_t fallback) {
    if (fields.size() != 8) return std::nullopt;
    const auto field = [&](size_t k) { return parseInt32(fromUtf16(fields[k])).value_or(fallback); };
    PixelQuad box{};
    // Fields 0 and 1 make the first corner, 6 and 7 the fourth.
    for (size_t i = 0; i < box.size(); ++i) box[i] = {field(2 * i), field(2 * i + 1)};
    return box;
}

}  // namespace vorlix
