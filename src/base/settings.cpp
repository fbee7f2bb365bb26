/*
 * Holds an INI file in memory as sections of entries, each entry keeping its raw line beside the
 * key and value taken from it. Typed reads go through find and fall back when the key is absent;
 * typed writes end in writeString, which replaces one raw line or adds one, so other lines keep
 * their text. Nothing reaches the disk until save. readAppSettings and writeAppSettings must use
 * the same section and key names, or a setting is stored where it is never read.
 */
#include "base/settings.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/numtext.h"
#include "base/text.h"

namespace vorlix {

namespace {

constexpr size_t kMaxValueUnits = 2047;  // what GetPrivateProfileString reads into its buffer

bool isQuote(char c) { return c == '"' || c == '\''; }

// A value as GetPrivateProfileString returns it: trimmed, one pair of enclosing quotes
// removed, cut to 2047 UTF-16 code units.
std::string valueFromText(std::string_view text) {
    // Blanks go before the quotes are looked at, so blanks inside quotes survive. A lone quote or
    // an unmatched pair stays part of the value.
    text = trimBlanks(text);
    if (text.size() >= 2 && isQuote(text.front()) && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    std::u16string units = toUtf16(text);
    if (units.size() <= kMaxValueUnits) return std::string(text);
    // The cut can fall between the two halves of a surrogate pair; the first half is then dropped
    // too, leaving 2046 units.
    units.resize(kMaxValueUnits);
    if (units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();  // half a pair
    return fromUtf16(units);
}

// The text to write so that reading gives the value back: a line break cannot be stored,
// and a value with blanks around it or enclosing quotes is quoted so they survive.
std::string valueToText(std::string_view value) {
    std::string text(value);
    // Done before the quoting test, because a line break at either end becomes a blank that needs
    // quotes to survive. CR LF turns into two blanks.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // A value that is itself "x" with its quotes gets a second pair around it, since reading
    // strips just one.
    const bool needsQuotes =
        !text.empty() && (trimBlanks(text).size() != text.size() ||
                          (text.size() >= 2 && isQuote(text.front()) && text.back() == text.front()));
    if (!needsQuotes) return text;
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

std::string keyLine(std::string_view key, std::string_view text) {
    std::string line;
    line.reserve(key.size() + 1 + text.size());
    line.append(key).append("=").append(text);
    return line;
}

// Reads decimal, or hexadecimal after "$" or "0x", with an optional sign in front: "-$10" gives
// -16. Empty text takes the decimal path.
std::optional<int32_t> integerFromText(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.starts_with('$')) {
        base = 16, digits.remove_prefix(1);
    } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16, digits.remove_prefix(2);
    }
    // Decimal passes the whole text, sign included, to parseInt32; the prefix handling above
    // serves hexadecimal alone.
    if (base == 10) return parseInt32(text);
    // A bare "$" or "0x" is no number; without this test the loop would not run and the result
    // would be 0.
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        // Setting bit 0x20 folds "A" to "a", so one range test covers both cases.
        const char u = char(c | 0x20);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else
            return std::nullopt;
        // Leading zeros are no overflow: only a value beyond 32 bits is.
        if (value > 0x0FFFFFFFu) return std::nullopt;
        // The test above ensures the top four bits are zero, so the shift loses nothing. "$1F"
        // goes 1, then 16 + 15 = 31.
        value = (value << 4) | uint32_t(d);
    }
    // Eight hex digits wrap into the sign bit ("$FFFFFFFF" is -1), as 32-bit integers do.
    const auto result = int32_t(value);
    // Negation is done unsigned because negating the smallest int32_t would overflow; "-$80000000"
    // stays at that value.
    return negative ? int32_t(0u - uint32_t(result)) : result;
}

}  // namespace

IniFile IniFile::parse(std::string_view bytes) {
    IniFile ini;
    // A section without a header takes the lines before the first "[", and guarantees that back()
    // below has something to return.
    ini.sections_.push_back(Section{});
    DecodedText decoded = decodeText(bytes, TextEncoding::Ansi);
    // Kept so that serialize writes the file back in the encoding it was read in.
    ini.encoding_ = decoded.encoding;
    for (std::string& line : splitLines(decoded.utf8)) {
        const std::string_view t = trimBlanks(line);
        if (t.starts_with('[')) {
            const size_t close = t.find(']');
            // Without a closing "]" the rest of the line is the name; text after a "]" is ignored
            // here but stays in the stored header.
            const std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
            ini.sections_.push_back(Section{std::string(trimBlanks(name)), line, {}});
            continue;
        }
        // A line with no "=" or nothing before it keeps an empty key: lookups skip it, yet its raw
        // text is still written back.
        Entry entry;
        const size_t eq = t.find('=');
        if (eq != std::string_view::npos && !isBlank(t.substr(0, eq))) {
            entry.key = std::string(trimBlanks(t.substr(0, eq)));
            entry.value = valueFromText(t.substr(eq + 1));
        }
        // The move must come last, since t is a view into line and the key and value are cut from
        // it.
        entry.raw = std::move(line);
        ini.sections_.back().entries.push_back(std::move(entry));
    }
    return ini;
}

// A FileError yields a default IniFile, so reads return their fallbacks; other exceptions reach
// the caller.
IniFile IniFile::load(const fs::path& path) {
    try {
        return parse(readFileBytes(path));
    } catch (const FileError&) {
        return IniFile{};
    }
}

std::string IniFile::serialize() const {
    std::vector<std::string> lines;
    for (const Section& section : sections_) {
        if (!section.header.empty()) lines.push_back(section.header);
        for (const Entry& entry : section.entries) lines.push_back(entry.raw);
    }
    return encodeText(joinLinesCrLf(lines), encoding_);
}

// The full text is built before the replacement starts, so a failure in serialize leaves the old
// file untouched.
void IniFile::save(const fs::path& path) const { replaceFileAtomically(path, serialize()); }

IniFile::Section* IniFile::findSection(std::string_view section) {
    section = trimBlanks(section);
    // The header is tested, not the name: "[]" has an empty name but is a real section, unlike the
    // leading lines.
    for (Section& s : sections_)
        if (!s.header.empty() && equalsIgnoreAsciiCase(s.name, section)) return &s;
    return nullptr;
}

// With duplicate keys in a section the first one wins, as it does in writeString.
const IniFile::Entry* IniFile::find(std::string_view section, std::string_view key) const {
    section = trimBlanks(section);
    key = trimBlanks(key);
    for (const Section& s : sections_) {
        if (s.header.empty() || !equalsIgnoreAsciiCase(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (!e.key.empty() && equalsIgnoreAsciiCase(e.key, key)) return &e;
        return nullptr;  // only the first section of a name counts
    }
    return nullptr;
}

std::optional<std::string> IniFile::readString(std::string_view section, std::string_view key) const {
    if (const Entry* e = find(section, key)) return e->value;
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const {
    if (const Entry* e = find(section, key)) return e->value;
    return std::string(fallback);
}

int32_t IniFile::readInteger(std::string_view section, std::string_view key, int32_t fallback) const {
    const Entry* e = find(section, key);
    if (!e) return fallback;
    // An entry that exists but holds no integer also gives the fallback.
    return integerFromText(e->value).value_or(fallback);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    // Any nonzero integer counts as true, so "2" and "-1" do as well as "1".
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

ColorValue IniFile::readColor(std::string_view section, std::string_view key, ColorValue fallback) const {
    const Entry* e = find(section, key);
    if (!e) return fallback;
    return colorFromText(e->value).value_or(fallback);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    // Keeps the headerless section in first place, as parse leaves it.
    if (sections_.empty()) sections_.push_back(Section{});
    Section* s = findSection(section);
    if (!s) {
        std::string header;
        header.append("[").append(section).append("]");
        sections_.push_back(Section{std::string(section), std::move(header), {}});
        s = &sections_.back();
    }
    const std::string text = valueToText(value);
    for (Entry& e : s->entries) {
        if (e.key.empty() || !equalsIgnoreAsciiCase(e.key, key)) continue;
        // The value is read back from the written text, so memory holds what parsing this line
        // would give, with line breaks already turned to blanks.
        e.value = valueFromText(text);
        // The key keeps its spelling from the file; blanks around the old "=" are not kept.
        e.raw = keyLine(e.key, text);
        return;
    }
    // A new key goes after the section's last line that is not blank, so that a blank line
    // separating it from the next section stays where it is.
    auto at = s->entries.end();
    while (at != s->entries.begin() && isBlank(std::prev(at)->raw)) --at;
    // With entries "a=1" and a blank line, the new key lands between them. If all entries are
    // blank, it goes directly under the header.
    s->entries.insert(at, Entry{std::string(key), valueFromText(text), keyLine(key, text)});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeColor(std::string_view section, std::string_view key, ColorValue value) {
    writeString(section, key, colorToText(value));
}

// Each setting falls back by itself, so a partly filled file still gives a complete result.
AppSettings readAppSettings(const IniFile& ini, const SettingsDefaults& defaults) {
    AppSettings s;
    s.left = ini.readInteger("Form", "Left", defaults.left);
    s.top = ini.readInteger("Form", "Top", defaults.top);
    s.width = ini.readInteger("Form", "Width", defaults.width);
    s.height = ini.readInteger("Form", "Height", defaults.height);
    s.progId = ini.readString("TargetCAD", "ProgID", defaults.progId);
    s.cadName = ini.readString("TargetCAD", "Name", "BricsCAD");
    s.zoomCenter = ini.readBool("Zoom", "Center", false);
    s.drawArrow = ini.readBool("Draw", "Arrow", false);
    s.degStep = ini.readString("Deg", "Step", "90");
    s.xyStep = ini.readString("XY", "Step", "0.5");
    s.lineColor = ini.readColor("Color", "Line", defaults.lineColor);
    // A typing slip of a few digits would hold the window for hours, a negative one for ever.
    s.zcadSleep = std::clamp(ini.readInteger("Zcad", "Sleep", 300), 0, kMaxCadSleepMs);
    s.acadSleep = std::clamp(ini.readInteger("Acad", "Sleep", 200), 0, kMaxCadSleepMs);
    return s;
}

// Changes just the IniFile in memory; the caller has to call save. Keys and sections not named
// here are left alone.
void writeAppSettings(IniFile& ini, const AppSettings& s) {
    ini.writeInteger("Form", "Left", s.left);
    ini.writeInteger("Form", "Top", s.top);
    ini.writeInteger("Form", "Width", s.width);
    ini.writeInteger("Form", "Height", s.height);
    ini.writeString("TargetCAD", "ProgID", s.progId);
    ini.writeString("TargetCAD", "Name", s.cadName);
    ini.writeBool("Zoom", "Center", s.zoomCenter);
    ini.writeBool("Draw", "Arrow", s.drawArrow);
    ini.writeString("Deg", "Step", s.degStep);
    ini.writeString("XY", "Step", s.xyStep);
    ini.writeColor("Color", "Line", s.lineColor);
    ini.writeInteger("Zcad", "Sleep", s.zcadSleep);
    ini.writeInteger("Acad", "Sleep", s.acadSleep);
}

}  // namespace vorlix
