/*
 * Feeds small INI texts to IniFile and compares what its typed readers return, then writes keys
 * and compares the serialized bytes, including untouched lines, key order and encoding. The later
 * tests go through readAppSettings and writeAppSettings, which map the settings structure onto
 * such a file and back. Two rules run through the whole: a missing or unreadable value gives way
 * to the caller's fallback, and rewriting a file changes no more than the keys written.
 */
#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/settings.h"
#include "base/text.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using vorlix::testing::TempDir;

// Supplies the position, size, program id and line colour. The other defaults expected below, such
// as the steps and sleeps, come from readAppSettings itself.
const SettingsDefaults kDefaults{100, 50, 612, 499, "BricscadApp.AcadApplication", kClLime};

TEST(IniFile, MissingFileSectionOrKeyGivesDefaults) {
    TempDir dir;
    // Loading a file that does not exist is no error: it gives an empty IniFile, from which each
    // setting takes its default.
    const IniFile none = IniFile::load(dir / "none.ini");
    const AppSettings s = readAppSettings(none, kDefaults);
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.top, 50);
    EXPECT_EQ(s.width, 612);
    EXPECT_EQ(s.height, 499);
    EXPECT_EQ(s.progId, "BricscadApp.AcadApplication");
    EXPECT_EQ(s.cadName, "BricsCAD");
    EXPECT_FALSE(s.zoomCenter);
    EXPECT_FALSE(s.drawArrow);
    EXPECT_EQ(s.degStep, "90");
    EXPECT_EQ(s.xyStep, "0.5");
    EXPECT_EQ(s.lineColor, kClLime);
    EXPECT_EQ(s.zcadSleep, 300);
    EXPECT_EQ(s.acadSleep, 200);

    const IniFile some = IniFile::parse("[Form]\r\nLeft=7\r\n[Other]\r\nTop=9\r\n");
    EXPECT_EQ(some.readInteger("Form", "Left", -1), 7);
    // Top exists, but in another section, and a lookup must not stray there.
    EXPECT_EQ(some.readInteger("Form", "Top", -1), -1);
    EXPECT_EQ(some.readInteger("Nowhere", "Left", -1), -1);
    // Without a fallback readString returns an optional, which lets a caller tell a missing key
    // from an empty value.
    EXPECT_FALSE(some.readString("Form", "Width").has_value());
}

TEST(IniFile, ReadsPrivateProfileConventions) {
    // The line ends are mixed on purpose: CR LF, LF alone and, after the Quoted line, CR alone
    // each end a line. Names have odd case and padding, and the second [form] repeats a section
    // that already exists.
    const IniFile ini = IniFile::parse(
        "top=ignored\r\n"
        "  [ Form ]  \r\n"
        "  LEFT  =  -12  \r\n"
        "tOp=$FF\r\n"
        "Width=0x10\r\n"
        "Height=0X1f\r\n"
        "[Empty]\n"
        "Value=\n"
        "Quoted=\"  padded  \"\r"
        "Single=' x '\r\n"
        "Unmatched=\"abc'\r\n"
        "Inner=a\"b\"c\r\n"
        "Eq=a=b\r\n"
        "; a comment line\r\n"
        "novalue\r\n"
        "[form]\r\n"
        "Left=999\r\n");
    EXPECT_EQ(ini.readInteger("form", "left", 0), -12);  // the first section of a name counts
    EXPECT_EQ(ini.readInteger("FORM", "Top", 0), 255);
    EXPECT_EQ(ini.readInteger("Form", "Width", 0), 16);
    EXPECT_EQ(ini.readInteger("Form", "Height", 0), 31);
    EXPECT_EQ(ini.readInteger(" Form ", " Left ", 0), -12);
    // A key that is present but empty gives the empty string. "dflt" would be right only if the
    // key were missing.
    EXPECT_EQ(ini.readString("Empty", "Value", "dflt"), "");
    // One matching pair of quotes is removed and the spaces inside it are kept. Quotes that do not
    // match, or that stand within the value, stay as they are.
    EXPECT_EQ(ini.readString("Empty", "Quoted", ""), "  padded  ");
    EXPECT_EQ(ini.readString("Empty", "Single", ""), " x ");
    EXPECT_EQ(ini.readString("Empty", "Unmatched", ""), "\"abc'");
    EXPECT_EQ(ini.readString("Empty", "Inner", ""), "a\"b\"c");
    // The first equals sign separates key and value, and later ones belong to the value.
    EXPECT_EQ(ini.readString("Empty", "Eq", ""), "a=b");
    EXPECT_FALSE(ini.readString("Empty", "novalue").has_value());
    // A key above the first section header belongs to no section, so asking for a section with an
    // empty name does not find it either.
    EXPECT_FALSE(ini.readString("", "top").has_value());
}

TEST(IniFile, IntegerAndBooleanValues) {
    // Hex stands for a 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648 is out of
    // range and gives the fallback. The whole text must be a number: "12px" is not read as 12.
    const struct {
        const char* text;
        int32_t value;  // read with fallback 42
    } cases[] = {
        {"300", 300},
        {" -5 ", -5},
        {"+8", 8},
        {"$FF", 255},
        {"$ff", 255},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"", 42},
        {"abc", 42},
        {"12px", 42},
        {"1.5", 42},
        {"$", 42},
        {"0x", 42},
        {"$1FFFFFFFF", 42},
        {"2147483648", 42},
        {"0x1G", 42},
        // leading zeros are no overflow, in hex as in decimal
        {"$000000010", 16},
        {"0x0000000FF", 255},
        {"00000000300", 300},
        {"$0FFFFFFFF", -1},
    };
    for (const auto& c : cases) {
        const IniFile ini = IniFile::parse(std::string("[S]\r\nK=") + c.text + "\r\n");
        EXPECT_EQ(ini.readInteger("S", "K", 42), c.value) << '"' << c.text << '"';
    }
    // Booleans are read as integers, with anything but 0 counting as true, so "-1" is true and
    // "$0" false. Text that is no number gives the fallback, hence the two different results for
    // "yes".
    const struct {
        const char* text;
        bool fallback, value;
    } bools[] = {
        {"1", false, true},  {"0", true, false},  {"2", false, true},    {"-1", false, true},
        {"$0", true, false}, {"yes", true, true}, {"yes", false, false}, {"", true, true},
    };
    for (const auto& b : bools) {
        const IniFile ini = IniFile::parse(std::string("[S]\r\nK=") + b.text + "\r\n");
        EXPECT_EQ(ini.readBool("S", "K", b.fallback), b.value) << '"' << b.text << '"';
    }
}

TEST(IniFile, ColourValues) {
    const IniFile ini = IniFile::parse("[Color]\r\nRed=clRed\r\nBad=purple-ish\r\nHex=$00FF8040\r\nSys=CLBTNFACE\r\n");
    // Red is in the lowest byte and blue in the third, the reverse of the usual RGB notation. So
    // clRed is 0x0000FF, and $00FF8040 means blue FF, green 80, red 40.
    EXPECT_EQ(ini.readColor("Color", "Red", kClLime), 0x0000FF);
    EXPECT_EQ(ini.readColor("Color", "Bad", kClLime), kClLime);
    EXPECT_EQ(ini.readColor("Color", "Hex", kClLime), 0xFF8040);
    EXPECT_EQ(ini.readColor("Color", "Sys", kClLime), ColorValue(0xFF00000F));
    EXPECT_EQ(ini.readColor("Color", "Missing", kClNone), kClNone);

    IniFile out;
    out.writeColor("Color", "Line", rgbToColor({0x40, 0x80, 0xFF}));
    out.writeColor("Color", "Named", kClLime);
    // A colour with a known name is written by that name, others as a dollar sign and eight hex
    // digits. Both forms can be read back.
    EXPECT_EQ(out.serialize(), "[Color]\r\nLine=$00FF8040\r\nNamed=clLime\r\n");
}

TEST(IniFile, WritingKeepsOtherLinesAndAddsKeysAtTheEndOfTheirSection) {
    IniFile ini = IniFile::parse(
        "; kept comment\r\n"
        "[Form]\r\n"
        "left = 1\r\n"
        "Custom=keep me\r\n"
        "\r\n"
        "[Unrelated]\r\n"
        "X=1\r\n");
    // Finds the key in spite of the different case and replaces its value. The file's spelling
    // "left" is kept, but the spaces around the equals sign go.
    ini.writeInteger("FORM", "Left", 20);
    // The new key goes after the last key of its section and before the blank line, so the gap
    // between the sections survives.
    ini.writeInteger("Form", "Top", 30);
    ini.writeString("New", "Key", "v");
    ini.writeBool("Unrelated", "Flag", true);
    EXPECT_EQ(ini.serialize(),
              "; kept comment\r\n"
              "[Form]\r\n"
              "left=20\r\n"
              "Custom=keep me\r\n"
              "Top=30\r\n"
              "\r\n"
              "[Unrelated]\r\n"
              "X=1\r\n"
              "Flag=1\r\n"
              "[New]\r\n"
              "Key=v\r\n");
}

// A line is commented out by a ';' in front: the shipped settings file tells the user so.
TEST(IniFile, SemicolonLinesAreNoKeys) {
    // The byte order mark must be dropped before the first line is examined, or the line would not
    // begin with its semicolon.
    const IniFile chosen = IniFile::parse(
        "\xEF\xBB\xBF; [OCR] と Program= の 2 行を消すか, 行頭に ; を付けてください.\r\n"
        "[OCR]\r\n"
        ";Program=SnippingToolOcrText.exe\r\n"
        "Program=vorlix-tesseract.exe\r\n");
    EXPECT_EQ(chosen.readString("OCR", "Program", ""), "vorlix-tesseract.exe");
    // With the header commented out, Program would have no section even if its own line counted.
    // The last line shows that a semicolon after leading spaces also makes a comment.
    const IniFile commented = IniFile::parse(
        "\xEF\xBB\xBF;[OCR]\r\n"
        "; Program=vorlix-tesseract.exe\r\n"
        "[Form]\r\n"
        " ;Left=5\r\n");
    EXPECT_EQ(commented.readString("OCR", "Program"), std::nullopt);
    EXPECT_EQ(commented.readInteger("Form", "Left", -1), -1);
}

TEST(IniFile, StringValuesRoundTripExactly) {
    // Reading trims spaces and removes a matching pair of quotes, so values such as " 5.0" or
    // "'single'" would come back changed unless the writer protects them.
    const std::string values[] = {
        "", "90", " 5.0", "tab\t", "\"quoted\"", "'single'", "a=b;c", "\xE6\x96\x87\xE5\xAD\x97",
    };
    const char* keys[] = {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7"};
    static_assert(std::size(keys) == std::size(values));
    IniFile ini;
    for (size_t i = 0; i < std::size(values); ++i) ini.writeString("S", keys[i], values[i]);
    const IniFile back = IniFile::parse(ini.serialize());
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(back.readString("S", keys[i], "missing"), values[i]) << i;
    IniFile broken;
    // CR and LF each become a space, which gives two spaces in the result. Left in place, the
    // break would turn "line2" into a line of its own.
    broken.writeString("S", "K", "line1\r\nline2");  // a line break cannot be stored
    EXPECT_EQ(IniFile::parse(broken.serialize()).readString("S", "K", ""), "line1  line2");
}

TEST(IniFile, ValueIsCutAt2047Utf16Units) {
    const std::string longValue(3000, 'x');
    const IniFile ini = IniFile::parse("[S]\r\nK=" + longValue + "\r\n");
    EXPECT_EQ(ini.readString("S", "K", ""), std::string(2047, 'x'));
    // The limit counts UTF-16 units, not bytes: the 2046 characters take 6138 bytes in UTF-8 and
    // are all kept. The pair would make 2048 units, and keeping its first half would leave an
    // invalid string, so the whole pair is dropped.
    std::string japanese;  // 2046 units, then a surrogate pair that does not fit whole
    for (int i = 0; i < 2046; ++i) japanese += "\xE6\x97\xA5";
    const IniFile pairs =
        IniFile::parse(encodeText("[S]\r\nK=" + japanese + "\xF0\x9F\x98\x80\r\n", TextEncoding::Utf8Bom));
    EXPECT_EQ(pairs.readString("S", "K", ""), japanese);
}

TEST(IniFile, SavesInAnsiCodePageWithCrLf) {
    // The bytes expected below are those of code page 932, so on a system with another code page
    // the comparison would mean nothing.
    if (ansiCodePage() != 932) GTEST_SKIP() << "ANSI code page is " << ansiCodePage();
    TempDir dir;
    const fs::path path = dir / "VORLIX.ini";
    IniFile ini;
    ini.writeString("TargetCAD", "Name", "\xE5\x9B\xB3\xE9\x9D\xA2");  // 図面
    ini.save(path);
    // Compares the raw bytes, because a round trip alone would also succeed if writing and reading
    // shared the same wrong encoding.
    EXPECT_EQ(readFileBytes(path), "[TargetCAD]\r\nName=\x90\x7D\x96\xCA\r\n");
    EXPECT_EQ(IniFile::load(path).readString("TargetCAD", "Name", ""), "\xE5\x9B\xB3\xE9\x9D\xA2");
}

// A file saved as Unicode keeps its encoding when it is rewritten, so that names no ANSI
// code page holds (Hangul, a character beyond the 16-bit plane) survive the rewrite.
TEST(IniFile, RewritesAFileInTheEncodingItWasReadIn) {
    const std::string name = "\xED\x95\x9C\xEA\xB8\x80 CAD \xF0\x9F\x98\x80";  // 한글 CAD 😀
    const std::string text = "[TargetCAD]\r\nName=" + name + "\r\n";
    for (TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf8Bom}) {
        SCOPED_TRACE(int(encoding));
        IniFile ini = IniFile::parse(encodeText(text, encoding));
        EXPECT_EQ(ini.encoding(), encoding);
        // Changes the file before it is serialized, so the result has to be encoded anew and
        // cannot just be the original bytes handed back.
        ini.writeString("XY", "Step", "0.25");
        const std::string want = text + "[XY]\r\nStep=0.25\r\n";
        // encodeText puts the mark in front here as it did for the input, so this also demands
        // that the mark is written once and not doubled.
        EXPECT_EQ(ini.serialize(), encodeText(want, encoding));

        TempDir dir;
        ini.save(dir / "VORLIX.ini");
        const IniFile back = IniFile::load(dir / "VORLIX.ini");
        EXPECT_EQ(back.readString("TargetCAD", "Name", ""), name);
        EXPECT_EQ(back.encoding(), encoding);
    }
    // A file without a mark, and a new one, are written in the ANSI code page.
    EXPECT_EQ(IniFile::parse("[S]\r\nK=v\r\n").encoding(), TextEncoding::Ansi);
    EXPECT_EQ(IniFile().encoding(), TextEncoding::Ansi);
    TempDir dir;
    // A file that is not there has no encoding to keep, so it starts out like a new one.
    EXPECT_EQ(IniFile::load(dir / "missing.ini").encoding(), TextEncoding::Ansi);
}

TEST(AppSettings, ThirteenKeysInFileOrderAndBack) {
    AppSettings s;
    // A negative position is valid and has to keep its sign through writing and reading.
    s.left = -1500;
    s.top = 20;
    s.width = 640;
    s.height = 480;
    s.progId = "ZWCAD.Application";
    s.cadName = "ZWCAD 2024";
    s.zoomCenter = true;
    s.drawArrow = false;
    s.degStep = "";
    s.xyStep = "0.25";
    s.lineColor = rgbToColor({0x40, 0x80, 0xFF});
    s.zcadSleep = 350;
    s.acadSleep = 150;
    IniFile ini;
    writeAppSettings(ini, s);
    // Into an empty file the keys go in the order they are written, so this text fixes both the
    // order of the sections and the form of each value: booleans as 1 or 0, the colour in hex.
    EXPECT_EQ(ini.serialize(),
              "[Form]\r\nLeft=-1500\r\nTop=20\r\nWidth=640\r\nHeight=480\r\n"
              "[TargetCAD]\r\nProgID=ZWCAD.Application\r\nName=ZWCAD 2024\r\n"
              "[Zoom]\r\nCenter=1\r\n"
              "[Draw]\r\nArrow=0\r\n"
              "[Deg]\r\nStep=\r\n"
              "[XY]\r\nStep=0.25\r\n"
              "[Color]\r\nLine=$00FF8040\r\n"
              "[Zcad]\r\nSleep=350\r\n"
              "[Acad]\r\nSleep=150\r\n");
    const AppSettings back = readAppSettings(IniFile::parse(ini.serialize()), kDefaults);
    EXPECT_EQ(back.left, s.left);
    EXPECT_EQ(back.top, s.top);
    EXPECT_EQ(back.width, s.width);
    EXPECT_EQ(back.height, s.height);
    EXPECT_EQ(back.progId, s.progId);
    EXPECT_EQ(back.cadName, s.cadName);
    EXPECT_EQ(back.zoomCenter, s.zoomCenter);
    EXPECT_EQ(back.drawArrow, s.drawArrow);
    EXPECT_EQ(back.degStep, "");  // empty stays empty: the default is only for a missing key
    EXPECT_EQ(back.xyStep, s.xyStep);
    EXPECT_EQ(back.lineColor, s.lineColor);
    EXPECT_EQ(back.zcadSleep, s.zcadSleep);
    EXPECT_EQ(back.acadSleep, s.acadSleep);
}

// A sleep outside the range is moved to the nearer bound and not replaced by the default: -1
// becomes 0, and 5001 becomes kMaxCadSleepMs. Hex values are bounded in the same way.
TEST(AppSettings, CadSleepsAreBounded) {
    struct Case {
        const char* value;
        int32_t read;
    };
    const Case cases[] = {{"0", 0},  {"5000", 5000},     {"5001", kMaxCadSleepMs},      {"86400000", kMaxCadSleepMs},
                          {"-1", 0}, {"-2147483648", 0}, {"0x7FFFFFFF", kMaxCadSleepMs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        const AppSettings s =
            readAppSettings(IniFile::parse("[Zcad]\r\nSleep=" + v + "\r\n[Acad]\r\nSleep=" + v + "\r\n"), kDefaults);
        EXPECT_EQ(s.zcadSleep, c.read);
        EXPECT_EQ(s.acadSleep, c.read);
    }
}

TEST(AppSettings, UnparsableValuesTakeDefaults) {
    // Mixes values that cannot be read with unusual ones that can: $64 is 100, and 5 counts as
    // true. An empty Top takes its default because an integer needs digits, whereas an empty text
    // setting stays empty.
    const IniFile ini = IniFile::parse(
        "[Form]\r\nLeft=abc\r\nTop=\r\n"
        "[Color]\r\nLine=not a colour\r\n"
        "[Zcad]\r\nSleep=fast\r\n"
        "[Acad]\r\nsleep=$64\r\n"
        "[zoom]\r\ncenter=5\r\n");
    const AppSettings s = readAppSettings(ini, kDefaults);
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.top, 50);
    EXPECT_EQ(s.lineColor, kClLime);
    EXPECT_EQ(s.zcadSleep, 300);
    EXPECT_EQ(s.acadSleep, 100);
    EXPECT_TRUE(s.zoomCenter);
}

}  // namespace
}  // namespace vorlix
