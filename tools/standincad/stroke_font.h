// CAD stroke fonts for the stand-in's lettering: LibreCAD's .lff files (text: a header of
// "# Key: value" comments, then one "[XXXX] c" block per glyph whose lines are polylines
// "x,y;x,y,A<bulge>;..." or "C<hex>" references to other glyphs), laid out as a CAD lays
// out a TEXT entity: glyph units in which the capital height is 9, each glyph advancing by
// its rightmost x plus the letter spacing, a blank by the word spacing. Portable: the
// drawing window only draws the polylines that come out.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fake_cad.h"

namespace standin {

using Point = vorlix::cad::fake::Point2;
using Polyline = std::vector<Point>;

// The height of a capital letter in glyph units: a text of height h is scaled by h / 9.
constexpr double kGlyphCapHeight = 9.0;

struct StrokeGlyph {
    std::vector<Polyline> strokes;  // arcs already flattened into short segments
    double maxX = 0;                // rightmost x of the strokes; the advance before spacing
    bool blank = true;              // no strokes at all (a blank glyph advances by nothing)
};

class StrokeFont {
public:
    // Parses the text of an .lff file. Lines it cannot read are skipped, as a CAD skips a
    // damaged glyph; throws std::runtime_error when no glyph at all is found.
    static StrokeFont parse(std::string_view lff);
    // nullptr when the file cannot be read or holds no glyph.
    static std::unique_ptr<StrokeFont> load(const std::filesystem::path& file);

    const StrokeGlyph* glyph(char32_t c) const;
    double letterSpacing() const { return letterSpacing_; }
    double wordSpacing() const { return wordSpacing_; }
    double lineSpacingFactor() const { return lineSpacingFactor_; }
    std::string name() const { return name_; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    std::unordered_map<char32_t, StrokeGlyph> glyphs_;
    double letterSpacing_ = 3, wordSpacing_ = 6.75, lineSpacingFactor_ = 1;
    std::string name_;
};

// A line of text laid out in glyph units: the start of the base line at (0, 0), x along
// the text. width: where the last glyph ends (its rightmost x).
struct StrokeLayout {
    std::vector<Polyline> strokes;
    double width = 0;
};
StrokeLayout layoutText(const StrokeFont& font, std::string_view utf8);

// The polylines of a TEXT entity in drawing units: scaled by its height (and width factor
// along the text), turned by its angle and placed by its justification (DXF 72/73: left,
// center, right, aligned, middle, fit / baseline, bottom, middle, top) on its anchor.
std::vector<Polyline> placeText(const StrokeFont& font, const vorlix::cad::fake::Text& text);

// The primary font file of each text style in a DXF's STYLE table (group 3), by style name
// in upper case: "ROMANS" -> "romans.shx".
std::map<std::string, std::string> readStyleFonts(std::string_view dxf);

// The stroke fonts of one drawing: a font for a style whose font file names an .lff of the
// font folder ("romans.shx" -> romans.lff), else the drawing's own stroke font, else none
// (the text is drawn with a TrueType face). Fonts are read once, when first needed.
class StrokeFontSet {
public:
    StrokeFontSet(std::filesystem::path folder, std::string drawingFont, std::map<std::string, std::string> styleFonts);
    const StrokeFont* fontFor(std::string_view style);
    const std::filesystem::path& folder() const { return folder_; }

private:
    const StrokeFont* named(const std::string& fileName);
    std::filesystem::path folder_;
    std::string drawingFont_;
    std::map<std::string, std::string> styleFonts_;
    std::map<std::string, std::unique_ptr<StrokeFont>> loaded_;  // by lower-case stem; null: none
};

}  // namespace standin
