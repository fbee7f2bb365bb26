/*
 * Turns stroke font text into glyphs and drawing texts into polylines placed in drawing units.
 * StrokeFontSet picks a font for a style and loads it through parse on first use, keeping the
 * result, even a failed one, for its own lifetime. placeText then has layoutText set the glyphs
 * side by side in glyph units, and scales, turns and moves the strokes. Arcs are flattened and
 * references between glyphs resolved during parsing, so the layout code handles only straight
 * segments and reads each font without changing it.
 */
#include "stroke_font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "base/files.h"
#include "base/text.h"

namespace standin {

namespace fake = vorlix::cad::fake;

namespace {

// A number as the font files write it: always with a decimal point, whatever the locale.
std::optional<double> number(std::string_view s) {
    s = vorlix::trimBlanks(s);
    // from_chars does not accept a leading plus sign, so it is dropped first.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The whole field must be a number: "1.5x" is refused, and so are "inf" and "nan", which
    // from_chars would accept.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Reads bare hexadecimal digits, so "0041" gives U+0041. Empty input, trailing characters and
// values above the last Unicode code point give nullopt.
std::optional<char32_t> hexCode(std::string_view s) {
    unsigned long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size() || v > 0x10FFFF) return std::nullopt;
    return static_cast<char32_t>(v);
}

// Empty pieces are kept: "a;;b" gives three and an empty string gives one. The pieces are views
// into s and must not outlive its text.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The arc from a to b whose bulge is b (tan of a quarter of the included angle, positive
// counter-clockwise, as in DXF polylines), as points after a, b included.
void appendArc(Polyline& line, Point a, Point b, double bulge) {
    const double theta = 4 * std::atan(bulge);
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    // Coinciding ends or a nearly flat arc would make the divisions below blow up, so the segment
    // becomes a straight line to b.
    if (chord < 1e-12 || std::fabs(theta) < 1e-9) {
        line.push_back(b);
        return;
    }
    // Half the chord is radius * sin(theta / 2). A bulge of 1 is a half turn, so a chord of 2
    // gives a radius of 1.
    const double radius = chord / (2 * std::sin(std::fabs(theta) / 2));
    // The centre lies on the chord's perpendicular bisector, on the left of a->b for a
    // counter-clockwise arc of less than half a turn.
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // The unit vector (ux, uy) is the chord's direction turned a quarter turn to the left.
    const double ux = -(b.y - a.y) / chord, uy = (b.x - a.x) / chord;
    // The signed distance from the chord's middle to the centre. It turns negative for a clockwise
    // arc or for more than half a turn, which moves the centre to the other side without a
    // separate case.
    const double d = (chord / 2) / std::tan(theta / 2);
    const double cx = mx + ux * d, cy = my + uy * d;
    const double start = std::atan2(a.y - cy, a.x - cx);
    // One step covers at most a sixteenth of a half turn, with at least two steps so that even a
    // shallow arc gets a middle point. A bulge of 1 gives 16 steps: 15 computed points and then b.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(theta) / (std::numbers::pi / 16))));
    for (int i = 1; i < steps; ++i) {
        const double t = start + theta * i / steps;
        line.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    // The end is added as given, not computed, so rounding leaves no gap before the next segment,
    // which starts from this point.
    line.push_back(b);
}

// One polyline line of a glyph: "x,y;x,y,A0.5;...". Empty when it cannot be read.
Polyline parsePolyline(std::string_view text) {
    Polyline line;
    for (std::string_view vertex : split(text, ';')) {
        // A trailing semicolon leaves an empty piece, which is not an error.
        if (vorlix::trimBlanks(vertex).empty()) continue;
        std::vector<std::string_view> f = split(vertex, ',');
        // One bad vertex discards the whole polyline, because joining its neighbours would draw a
        // stroke the font does not have. The glyph keeps its other lines.
        if (f.size() < 2) return {};
        auto x = number(f[0]), y = number(f[1]);
        if (!x || !y) return {};
        double bulge = 0;
        if (f.size() >= 3) {
            std::string_view extra = vorlix::trimBlanks(f[2]);
            if (extra.empty() || extra[0] != 'A') return {};
            auto b = number(extra.substr(1));
            if (!b) return {};
            bulge = *b;
        }
        // The bulge belongs to the segment that ends at this vertex.
        if (line.empty() || bulge == 0)
            line.push_back({*x, *y});
        else
            appendArc(line, line.back(), {*x, *y}, bulge);
    }
    return line;
}

// Decodes the character at i and moves i past it. A bad lead byte, a cut-off sequence or a wrong
// continuation byte gives U+FFFD and moves i by one byte only, so decoding resumes at the next
// byte and the caller's loop always advances. i must be below s.size().
char32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The count of continuation bytes, from the lead byte; -1 marks a continuation byte found
    // where a character should start.
    int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t v = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        v = (v << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return v;
}

}  // namespace

// Works in three passes: read the blocks and note their references, replace the strokes of glyphs
// that have references, then measure each glyph. Measuring comes last so that the width covers
// referenced strokes too.
StrokeFont StrokeFont::parse(std::string_view lff) {
    StrokeFont font;
    struct Pending {
        std::vector<char32_t> refs;
    };
    std::unordered_map<char32_t, Pending> refs;
    StrokeGlyph* current = nullptr;
    char32_t currentCode = 0;
    for (const std::string& raw : vorlix::splitLines(lff)) {
        std::string_view line = vorlix::trimBlanks(raw);
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Header keys; the font's other comments (codes, dropped strokes) are ignored.
            size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            std::string key(vorlix::trimBlanks(line.substr(1, colon - 1)));
            std::string_view value = vorlix::trimBlanks(line.substr(colon + 1));
            auto v = number(value);
            // A value that is not a number leaves the default spacing in place. For the name, the
            // first non-empty one wins.
            if (key == "LetterSpacing" && v)
                font.letterSpacing_ = *v;
            else if (key == "WordSpacing" && v)
                font.wordSpacing_ = *v;
            else if (key == "LineSpacingFactor" && v)
                font.lineSpacingFactor_ = *v;
            else if (key == "Name" && font.name_.empty())
                font.name_ = std::string(value);
            continue;
        }
        if (line[0] == '[') {
            size_t close = line.find(']');
            auto code = close == std::string_view::npos ? std::nullopt : hexCode(line.substr(1, close - 1));
            // The pointer stays valid while more glyphs are added, since an unordered_map does not
            // move its elements. An unreadable code sets it to null, and the lines up to the next
            // block header are then skipped instead of joining the previous glyph.
            current = code ? &font.glyphs_[*code] : nullptr;
            if (current) *current = StrokeGlyph{}, currentCode = *code;
            continue;
        }
        if (!current) continue;
        if (line[0] == 'C') {
            if (auto ref = hexCode(line.substr(1))) refs[currentCode].refs.push_back(*ref);
            continue;
        }
        Polyline p = parsePolyline(line);
        if (!p.empty()) current->strokes.push_back(std::move(p));
    }
    if (font.glyphs_.empty()) throw std::runtime_error("no glyph in the font");

    // References pull in the strokes of other glyphs (accented letters over their base
    // letter), which may have references themselves; a loop ends at a fixed depth.
    auto collect = [&](auto& self, char32_t code, int depth, std::vector<Polyline>& into) -> void {
        auto it = font.glyphs_.find(code);
        // A reference to a glyph the font lacks adds nothing.
        if (it == font.glyphs_.end() || depth > 8) return;
        into.insert(into.end(), it->second.strokes.begin(), it->second.strokes.end());
        auto r = refs.find(code);
        if (r == refs.end()) return;
        for (char32_t ref : r->second.refs) self(self, ref, depth + 1, into);
    };
    // The results are gathered apart and stored only after every reference is followed. Storing
    // them at once would let a later glyph copy strokes from one already expanded and then follow
    // that glyph's references again, doubling strokes.
    std::vector<std::pair<char32_t, std::vector<Polyline>>> resolved;
    for (const auto& [code, pending] : refs) {
        resolved.emplace_back(code, std::vector<Polyline>{});
        collect(collect, code, 0, resolved.back().second);
    }
    for (auto& [code, strokes] : resolved) font.glyphs_[code].strokes = std::move(strokes);
    for (auto& [code, g] : font.glyphs_) {
        g.blank = g.strokes.empty();
        g.maxX = 0;
        bool first = true;
        for (const Polyline& p : g.strokes)
            for (const Point& pt : p) {
                // The first point sets the value, so a glyph lying wholly left of zero gets a
                // negative maxX rather than 0.
                g.maxX = first ? pt.x : std::max(g.maxX, pt.x);
                first = false;
            }
    }
    return font;
}

std::unique_ptr<StrokeFont> StrokeFont::load(const std::filesystem::path& file) {
    try {
        return std::make_unique<StrokeFont>(parse(vorlix::readFileBytes(file)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The result points into the font and is valid as long as the font is neither moved from nor
// destroyed.
const StrokeGlyph* StrokeFont::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Each glyph is shifted by the pen position x. With the default letter spacing of 3, two glyphs
// with a maxX of 6 start at 0 and 9 and give a width of 15.
StrokeLayout layoutText(const StrokeFont& font, std::string_view utf8) {
    StrokeLayout out;
    double x = 0;
    bool endsWithLetter = false;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = decodeUtf8(utf8, i);
        if (c == U' ' || c == U'\u3000') {
            // An ideographic blank is as wide as two blanks, as a full-width glyph is.
            x += font.wordSpacing() * (c == U' ' ? 1 : 2);
            endsWithLetter = false;
            continue;
        }
        const StrokeGlyph* g = font.glyph(c);
        // A character without a glyph shows as a question mark; if the font has no usable one
        // either, the character is dropped without an advance.
        if (!g) g = font.glyph(U'?');
        if (!g || g->blank) continue;
        for (const Polyline& p : g->strokes) {
            Polyline moved;
            moved.reserve(p.size());
            for (const Point& pt : p) moved.push_back({pt.x + x, pt.y});
            out.strokes.push_back(std::move(moved));
        }
        x += g->maxX + font.letterSpacing();
        endsWithLetter = true;
    }
    // The spacing after a last letter is not part of the width, or centred and right-justified
    // text would sit off its anchor. A blank at the end keeps its full advance.
    out.width = endsWithLetter ? x - font.letterSpacing() : x;
    return out;
}

std::vector<Polyline> placeText(const StrokeFont& font, const fake::Text& t) {
    StrokeLayout layout = layoutText(font, t.text);
    double scale = t.height / kGlyphCapHeight;
    double xScale = scale * t.widthFactor;
    double angle = t.angle * std::numbers::pi / 180.0;
    Point origin = t.anchor();

    // Aligned and fit texts run from the insertion point to the alignment point: the
    // angle follows the two points and the width fills the distance between them.
    if ((t.halign == 3 || t.halign == 5) && layout.width > 0) {
        double dx = t.alignment.x - t.insertion.x, dy = t.alignment.y - t.insertion.y;
        double length = std::hypot(dx, dy);
        if (length > 1e-12) {
            angle = std::atan2(dy, dx);
            xScale = length / layout.width;
            // Aligned text scales its height along with its width, while fit text keeps the given
            // height. A layout 15 wide between points 30 apart has xScale 2; at width factor 1,
            // aligned capitals become 18 high.
            if (t.halign == 3) scale = xScale / t.widthFactor;
            origin = t.insertion;
        }
    }

    // Offsets in glyph units from the anchor to the start of the base line.
    double dx = 0, dy = 0;
    switch (t.halign) {
        case 1:
        case 4:
            dx = -layout.width / 2;
            break;
        case 2:
            dx = -layout.width;
            break;
        default:
            break;
    }
    // Aligned and fit texts stand with their base line on the two points, so the vertical
    // justification does not apply.
    if (t.halign != 3 && t.halign != 5) {
        switch (t.valign) {
            case 1:
                dy = 3;
                break;  // bottom: the descenders (3 units below the base line) sit on it
            case 2:
                dy = -kGlyphCapHeight / 2;
                break;
            case 3:
                dy = -kGlyphCapHeight;
                break;
            default:
                if (t.halign == 4) dy = -kGlyphCapHeight / 2;  // "middle" centres both ways
                break;
        }
    }
    const double c = std::cos(angle), s = std::sin(angle);
    std::vector<Polyline> out;
    out.reserve(layout.strokes.size());
    for (const Polyline& p : layout.strokes) {
        Polyline placed;
        placed.reserve(p.size());
        for (const Point& pt : p) {
            // The justification offset is added in glyph units before scaling, so it follows
            // height and width factor; turning comes next and the move to the origin last.
            double x = (pt.x + dx) * xScale, y = (pt.y + dy) * scale;
            placed.push_back({origin.x + x * c - y * s, origin.y + x * s + y * c});
        }
        out.push_back(std::move(placed));
    }
    return out;
}

// A DXF is read as pairs of lines, a group code and its value. Group 0 opens a new record, and a
// style is stored only when its record ends with both a name and a font file.
std::map<std::string, std::string> readStyleFonts(std::string_view dxf) {
    std::map<std::string, std::string> out;
    std::vector<std::string> lines = vorlix::splitLines(dxf);
    bool inStyle = false;
    std::string name, file;
    auto finish = [&]() {
        if (inStyle && !name.empty() && !file.empty()) out[vorlix::asciiUpper(name)] = file;
        name.clear();
        file.clear();
    };
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        std::string_view code = vorlix::trimBlanks(lines[i]);
        std::string value(vorlix::trimBlanks(lines[i + 1]));
        if (code == "0") {
            // This must run before inStyle changes, since it tests the flag of the record that
            // just ended.
            finish();
            inStyle = value == "STYLE";
            if (value == "EOF") break;
        } else if (inStyle && code == "2") {
            name = value;
        } else if (inStyle && code == "3") {
            file = value;
        }
    }
    // Stores a last style when the text stops without an EOF record.
    finish();
    return out;
}

StrokeFontSet::StrokeFontSet(std::filesystem::path folder, std::string drawingFont,
                             std::map<std::string, std::string> styleFonts)
    : folder_(std::move(folder)), drawingFont_(std::move(drawingFont)), styleFonts_(std::move(styleFonts)) {}

// The style is looked up in upper case, as readStyleFonts writes its keys. A style whose font
// cannot be loaded falls back to the drawing's font, and nullptr means that neither is available.
// The set owns the returned font.
const StrokeFont* StrokeFontSet::fontFor(std::string_view style) {
    auto it = styleFonts_.find(vorlix::asciiUpper(style));
    if (it != styleFonts_.end())
        if (const StrokeFont* f = named(it->second)) return f;
    return drawingFont_.empty() ? nullptr : named(drawingFont_);
}

const StrokeFont* StrokeFontSet::named(const std::string& fileName) {
    // "romans.shx", "ROMANS" and "romans.lff" all name romans.lff of the folder.
    std::string stem = vorlix::pathToUtf8(vorlix::pathFromUtf8(fileName).stem());
    // Lower case makes all spellings share one cache entry and one file name.
    for (char& ch : stem)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    auto it = loaded_.find(stem);
    if (it == loaded_.end()) {
        std::unique_ptr<StrokeFont> font;
        std::filesystem::path file = folder_ / vorlix::pathFromUtf8(stem + ".lff");
        if (!stem.empty() && vorlix::fileExists(file)) font = StrokeFont::load(file);
        // A missing or unreadable font is stored as null, so the disk is not tried again for each
        // text that uses it.
        it = loaded_.emplace(stem, std::move(font)).first;
    }
    return it->second.get();
}

}  // namespace standin
