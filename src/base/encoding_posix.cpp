#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_map>

#include "base/encoding.h"
#include "base/text.h"

namespace vorlix {

namespace {

unsigned& codePageStorage() {
    static unsigned codePage = 932;
    return codePage;
}

constexpr unsigned kUtf8CodePage = 65001;

// glibc knows the Windows code pages as "CP<number>" (CP932, CP1252, ...).
std::string iconvName(unsigned codePage) {
    if (codePage == 20127) return "ASCII";
    return "CP" + std::to_string(codePage);
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; at a sequence iconv rejects, `onError` says how many input bytes
    // to skip and appends its substitute, and the conversion goes on after it.
    template <class OnError>
    std::string convert(std::string_view in, OnError onError) {
        std::string out;
        char buf[4096];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, size_t(dst - buf));
            if (r != size_t(-1)) continue;
            if (errno == E2BIG) continue;
            const size_t skip = std::min(srcLeft, onError(std::string_view(src, srcLeft), out));
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);  // the closing shift sequence, if any
        out.append(buf, size_t(dst - buf));
        return out;
    }

private:
    iconv_t cd_;
};

size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

unsigned ansiCodePage() { return codePageStorage(); }
void setAnsiCodePage(unsigned codePage) { codePageStorage() = codePage; }

std::string utf8ToCodePage(std::string_view utf8, unsigned codePage) {
    const std::string clean = sanitizeUtf8(utf8);
    if (codePage == kUtf8CodePage) return clean;
    Converter converter(iconvName(codePage), "UTF-8");
    if (!converter.ok()) {
        std::string out;  // an unknown code page: keep what is ASCII
        for (size_t i = 0; i < clean.size();) {
            const auto lead = static_cast<unsigned char>(clean[i]);
            out += lead < 0x80 ? char(lead) : '?';
            i += utf8SequenceLength(lead);
        }
        return out;
    }
    // The input is valid UTF-8, so iconv stops only at a character the code page lacks.
    auto unmappable = [](std::string_view rest, std::string& out) {
        out += '?';
        return utf8SequenceLength(static_cast<unsigned char>(rest[0]));
    };
    // glibc also maps some characters one way to a look-alike (CP932: U+00A5 to "\",
    // U+301C to 0x8160, which reads back as U+FF5E). Windows does not with
    // WC_NO_BEST_FIT_CHARS, so such a character becomes "?". The whole text goes through
    // iconv at once while every character maps and reads back the same; otherwise it goes
    // one character at a time, with both converters opened once and each distinct character
    // decided once (glibc takes some 15 us for every character it refuses, so the first
    // refusal ends the whole-text attempt).
    Converter back("UTF-8", iconvName(codePage));
    auto replaced = [](std::string_view, std::string& text) {
        text += "\xEF\xBF\xBD";
        return size_t(1);
    };
    bool refused = false;
    std::string out = converter.convert(clean, [&refused](std::string_view rest, std::string&) {
        refused = true;
        return rest.size();
    });
    if (!refused && back.convert(out, replaced) == clean) return out;
    out.clear();
    std::unordered_map<std::string_view, std::string> decided;
    for (size_t i = 0; i < clean.size();) {
        const std::string_view ch =
            std::string_view(clean).substr(i, utf8SequenceLength(static_cast<unsigned char>(clean[i])));
        auto [it, fresh] = decided.try_emplace(ch);
        if (fresh) {
            const std::string bytes = converter.convert(ch, unmappable);
            it->second = bytes != "?" && back.convert(bytes, replaced) == ch ? bytes : "?";
        }
        out += it->second;
        i += ch.size();
    }
    return out;
}

std::string codePageToUtf8(std::string_view bytes, unsigned codePage) {
    if (codePage == kUtf8CodePage) return sanitizeUtf8(bytes);
    Converter converter("UTF-8", iconvName(codePage));
    if (!converter.ok()) {
        std::string out;
        for (char c : bytes) out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
        return out;
    }
    return converter.convert(bytes, [](std::string_view, std::string& out) {
        out += "\xEF\xBF\xBD";
        return size_t(1);
    });
}

}  // namespace vorlix
