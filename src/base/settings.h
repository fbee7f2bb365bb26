// The settings file: an INI file with the Windows private-profile conventions, and the
// thirteen settings of the main window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colors.h"
#include "encoding.h"
#include "files.h"

namespace vorlix {

// An INI document. Sections and keys are matched without regard to (ASCII) case; a value is
// read up to 2047 characters with blanks around it and one pair of enclosing quotes
// removed, as GetPrivateProfileString does. Writing keeps every other line of the file.
class IniFile {
public:
    IniFile() = default;
    // Parses file bytes (a UTF-16 or UTF-8 mark decides, else the ANSI code page).
    static IniFile parse(std::string_view bytes);
    // Reads a file; a missing or unreadable file gives an empty document.
    static IniFile load(const fs::path& path);
    // The file bytes in the encoding the document was read in, mark included (a file the
    // user saved as Unicode stays Unicode, as the system's profile functions keep it; a new
    // document is ANSI), CR LF line ends.
    std::string serialize() const;
    TextEncoding encoding() const { return encoding_; }
    // Writes the file through replaceFileAtomically; throws FileError.
    void save(const fs::path& path) const;

    std::optional<std::string> readString(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Decimal, "0x"/"0X" hex or "$" hex; a missing or unparsable value gives the fallback.
    int32_t readInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;
    ColorValue readColor(std::string_view section, std::string_view key, ColorValue fallback) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    void writeColor(std::string_view section, std::string_view key, ColorValue value);

private:
    struct Entry {
        std::string key;  // empty for a line that is not key=value (kept verbatim in raw)
        std::string value;
        std::string raw;
    };
    struct Section {
        std::string name;
        std::string header;  // the "[name]" line as read; empty for the unnamed head
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;  // sections_[0] may be the unnamed head of the file
    TextEncoding encoding_ = TextEncoding::Ansi;
    const Entry* find(std::string_view section, std::string_view key) const;
    Section* findSection(std::string_view section);
};

// The longest wait for a CAD's repaint that the settings may ask for.
inline constexpr int32_t kMaxCadSleepMs = 5000;

// The values the main window keeps in the settings file, in file order.
struct AppSettings {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::string progId = "BricscadApp.AcadApplication";
    std::string cadName = "BricsCAD";
    bool zoomCenter = false;
    bool drawArrow = false;
    std::string degStep = "90";
    std::string xyStep = "0.5";
    ColorValue lineColor = kClLime;
    int32_t zcadSleep = 300;  // both read into 0 .. kMaxCadSleepMs
    int32_t acadSleep = 200;
};

// Defaults the caller works out (they depend on the screen and the window).
struct SettingsDefaults {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::string progId = "BricscadApp.AcadApplication";
    ColorValue lineColor = kClLime;
};

// Reads the thirteen settings in file order; anything missing or unparsable takes its default.
AppSettings readAppSettings(const IniFile& ini, const SettingsDefaults& defaults);
// Writes the thirteen settings in file order.
void writeAppSettings(IniFile& ini, const AppSettings& settings);

}  // namespace vorlix
