/*
 * Runs the batch commands on UTF-8 arguments and collects their printed text in a CliOutput.
 * runCli picks the command, and each command parses its own options into Args, reads its input
 * files and produces its result. The table and dxf commands share one path: set the decimal
 * separator, read the geometry, read the result lines, then build the table with readTable. The
 * separator is program-wide state, so it has to be set before any number of a snapshot or a table
 * is read. Failures travel as exceptions up to runCli, which turns them into error text and exit
 * code 2.
 */
#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/colors.h"
#include "base/encoding.h"
#include "base/files.h"
#include "base/image.h"
#include "base/numtext.h"
#include "base/text.h"
#include "capture/result_reader.h"
#include "dxf/result_dxf.h"
#include "review/erased_image.h"
#include "review/table_ops.h"

namespace vorlix {
namespace {

// Printed as it stands for --help. The option lists passed to parseArgs, the defaults and the exit
// codes are stated here a second time, so a change to one of them needs the same change in this
// text.
constexpr std::string_view kHelp = R"(vorlix-cli: OCR results of drawings to table rows, DXF text and erased images.

Usage:
  vorlix-cli table RESULT.txt (--geometry UPP,OX,OY [--size W,H] | --geometry-from SNAPSHOT.tsv)
                   [--decimal SEP] [--snapshot OUT.tsv]
  vorlix-cli dxf RESULT.txt (--geometry UPP,OX,OY | --geometry-from SNAPSHOT.tsv)
                 [--sort COL] [--angle-step S] [--xy-step S] [--decimal SEP] [--codepage N] [--dwgcodepage] -o OUT.dxf
  vorlix-cli erase SOURCE.png RESULT.txt --mode LN|BK|WH [--color COLOUR] -o OUT.png
  vorlix-cli --help

Commands:
  table   Prints every data row of the result table as the reader leaves it (numbers
          padded): the eight cells joined by TAB, one row a line, no header, UTF-8.
  dxf     Writes the TEXT entities of the table as the insertion file (R12 DXF): layer
          VORLIX, colour 6, style StanDard, middle-left, width factor 0.8. Rows with an
          empty text are left out. An empty RESULT.txt gives a file without entities.
  erase   Writes a copy of SOURCE.png with every line of RESULT.txt struck through (LN, in
          COLOUR) or painted over (BK black, WH white; scaled down to 2048 pixels on the
          longer side when larger), as a 24-bit PNG.

Options:
  --geometry UPP,OX,OY   drawing units per pixel and the drawing coordinates of the image's
                         top-left corner ("." as decimal point here, whatever --decimal says)
  --size W,H             image size in pixels, written into the snapshot only (default 0,0)
  --geometry-from FILE   takes UPP, OX, OY, W and H from the first line of a snapshot file
  --decimal SEP          decimal separator of the table's numbers (default: the regional
                         setting on Windows, "." elsewhere)
  --snapshot FILE        also writes the snapshot file (tab-separated text and boxes, ANSI
                         code page, CR LF) there
  --sort COL             sorts as a click on header COL does (0 No., 1 text, 2 height,
                         3 angle, 4 X then Y, 5 Y then X), ascending
  --angle-step S         rounds the angles to multiples of S (as typed in the angle field;
                         a step that is not a number greater than 0 changes nothing)
  --xy-step S            rounds X and Y to multiples of S (same rule), after --angle-step
  --codepage N           code page of the DXF file (default: the ANSI code page on Windows,
                         932 elsewhere); 65001 writes UTF-8 with a byte-order mark
  --dwgcodepage          also names the code page in the DXF header ($DWGCODEPAGE, such as
                         ANSI_932), so that other programs read the text right; only for
                         the Windows ANSI code pages (874, 932, 936, 949, 950, 1250-1258)
  --mode LN|BK|WH        erase mode: line through each box, black fill or white fill
  --color COLOUR         line colour of the LN mode as the settings file writes it: a name
                         such as clLime (the default), clRed or clHighlight, or $00BBGGRR
  -o FILE                the output file, replaced as a whole (never left half-written)

RESULT.txt is read as UTF-8 unless a byte-order mark says otherwise. Exit codes: 0 done,
2 bad input (one line on stderr, no output file written).
)";

// Bad usage or bad input found by the commands themselves. The message needs no program name,
// since runCli puts "vorlix-cli: " in front and adds the line end.
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One parsed command line. Option and flag names keep their dashes, so lookups use "--sort" and
// "-o", and positional holds the file names without the command.
struct Args {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::vector<std::string> flags;

    // Looks at the stand-alone flags only; an option that takes a value is found with get.
    bool has(const std::string& flag) const {
        for (const auto& f : flags)
            if (f == flag) return true;
        return false;
    }

    // Tells a missing option (nullopt) from one given with an empty value (an empty string).
    // Callers for which an empty value makes no sense test for it themselves, as outputPath does.
    std::optional<std::string> get(const std::string& name) const {
        auto it = options.find(name);
        if (it == options.end()) return std::nullopt;
        return it->second;
    }
    std::string require(const std::string& name) const {
        auto v = get(name);
        if (!v) throw CliError("missing option " + name);
        return *v;
    }
};

// Options in `allowed` take a value; those in `allowedFlags` stand alone.
Args parseArgs(const std::vector<std::string>& raw, const std::vector<std::string>& allowed, size_t positionalCount,
               const std::vector<std::string>& allowedFlags = {}) {
    // raw[0] has to exist; runCli turns an empty argument list away before a command is called.
    Args a;
    a.command = raw[0];
    for (size_t i = 1; i < raw.size(); ++i) {
        const std::string& s = raw[i];
        // Flags are tested first because they begin with "-" too and would otherwise be refused as
        // unknown options.
        if (std::find(allowedFlags.begin(), allowedFlags.end(), s) != allowedFlags.end()) {
            if (a.has(s)) throw CliError("option " + s + " given twice");
            a.flags.push_back(s);
        } else if (s.size() > 1 && s[0] == '-') {
            // A single "-" does not get here: it is too short to be an option and counts as a file
            // name.
            bool known = false;
            for (const auto& name : allowed) known = known || name == s;
            if (!known) throw CliError("unknown option " + s + " for " + a.command);
            if (i + 1 >= raw.size()) throw CliError("option " + s + " needs a value");
            if (a.options.count(s)) throw CliError("option " + s + " given twice");
            // The next argument is taken as the value whatever it looks like, so a negative number
            // such as "-5" works. Moving i on keeps the value from being read again as an option
            // or a file name.
            a.options[s] = raw[++i];
        } else {
            a.positional.push_back(s);
        }
    }
    // Counted after the loop, since file names may stand before, between or after the options.
    if (a.positional.size() != positionalCount)
        throw CliError(a.command + " takes " + std::to_string(positionalCount) + " file name(s), got " +
                       std::to_string(a.positional.size()));
    return a;
}

// A plain number with "." as decimal point.
double cliNumber(std::string_view text, const std::string& what) {
    // Uses the dot format whatever separator is set, so --geometry reads the same on every
    // machine. The name in `what` tells the user which option held the bad number.
    const std::optional<double> v = parseDotNumber(text);
    if (!v) throw CliError("malformed number \"" + std::string(text) + "\" in " + what);
    return *v;
}

int32_t cliInteger(std::string_view text, const std::string& what) {
    const auto v = parseInt32(text);
    if (!v) throw CliError("malformed integer \"" + std::string(text) + "\" in " + what);
    return *v;
}

// Gives one field more than there are commas and keeps empty ones: "1,,2" gives "1", "" and "2",
// and an empty text gives one empty field. Callers can therefore check the field count first and
// leave an empty field to the number parser.
std::vector<std::string> splitComma(std::string_view text) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The first line of a snapshot: "UPP\tW,H\tOX,OY", numbers with the table's separator (with
// a "," separator the origin field holds three commas).
void geometryFromSnapshot(const std::string& path, CaptureGeometry& g) {
    // Snapshots are written in the ANSI code page, unlike result files, hence the different
    // default encoding here.
    const auto lines = splitLines(decodeText(readFileBytes(pathFromUtf8(path)), TextEncoding::Ansi).utf8);
    const std::string what = "the first line of " + path;
    if (lines.empty()) throw CliError(path + " is empty");
    std::vector<std::string> fields(1);
    for (char c : lines[0]) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields.size() != 3) throw CliError(what + " is not a snapshot geometry line");
    // Reads with the current table separator, not with the dot format of --geometry, so
    // applyDecimal must have run and must match the separator the snapshot was written with.
    const auto number = [&](std::string_view s) {
        const auto v = parseNumber(s);
        if (!v) throw CliError("malformed number \"" + std::string(s) + "\" in " + what);
        return *v;
    };
    g.unitsPerPixel = number(fields[0]);
    const auto size = splitComma(fields[1]);
    if (size.size() != 2) throw CliError(what + " has no W,H field");
    g.width = cliInteger(size[0], what);
    g.height = cliInteger(size[1], what);
    const auto origin = splitComma(fields[2]);
    // With "." as separator, "100.5,200.5" splits into two fields. With ",", the same point is
    // "100,5,200,5" and splits into four, which are joined in pairs to "100,5" and "200,5". Three
    // fields are refused, because it would be unclear which number the middle one belongs to.
    if (origin.size() == 2) {
        g.originX = number(origin[0]);
        g.originY = number(origin[1]);
    } else if (origin.size() == 4 && decimalSeparator() == ",") {
        g.originX = number(origin[0] + "," + origin[1]);
        g.originY = number(origin[2] + "," + origin[3]);
    } else {
        throw CliError(what + " has no OX,OY field");
    }
}

// Takes the geometry from exactly one of the two sources. sizeAllowed is false for dxf, whose
// option list has no --size; the image size then keeps the defaults of CaptureGeometry unless a
// snapshot supplies it.
CaptureGeometry readGeometry(const Args& a, bool sizeAllowed) {
    CaptureGeometry g;
    const auto direct = a.get("--geometry");
    const auto from = a.get("--geometry-from");
    if (direct && from) throw CliError("give --geometry or --geometry-from, not both");
    if (from) {
        // The snapshot has its own W,H field, so a second size is refused rather than one silently
        // winning.
        if (a.get("--size")) throw CliError("--size comes from the snapshot with --geometry-from");
        geometryFromSnapshot(*from, g);
        return g;
    }
    if (!direct) throw CliError("missing option --geometry (or --geometry-from)");
    const auto parts = splitComma(*direct);
    if (parts.size() != 3) throw CliError("--geometry needs UPP,OX,OY");
    g.unitsPerPixel = cliNumber(parts[0], "--geometry");
    g.originX = cliNumber(parts[1], "--geometry");
    g.originY = cliNumber(parts[2], "--geometry");
    if (sizeAllowed) {
        if (const auto size = a.get("--size")) {
            const auto wh = splitComma(*size);
            if (wh.size() != 2) throw CliError("--size needs W,H");
            g.width = cliInteger(wh[0], "--size");
            g.height = cliInteger(wh[1], "--size");
        }
    }
    return g;
}

// Sets the separator in both branches, so that a second runCli call in the same process does not
// inherit the one from the call before.
void applyDecimal(const Args& a) {
    if (const auto sep = a.get("--decimal")) {
        // The empty test comes first because the later ones look at the first byte. Length is
        // counted in UTF-16 units, so one non-ASCII character of several bytes is accepted. Digits
        // and signs are refused since they would make a number ambiguous.
        if (sep->empty() || utf16Length(*sep) != 1 || (*sep)[0] == '-' || (*sep)[0] == '+' ||
            ((*sep)[0] >= '0' && (*sep)[0] <= '9') || isBlank(*sep))
            throw CliError("--decimal needs one character that is not a digit, sign or blank");
        setDecimalSeparator(*sep);
    } else {
        setDecimalSeparator(systemDecimalSeparator());
    }
}

// The OCR result file as the capture reads it: UTF-8 unless a byte-order mark says otherwise.
std::vector<std::string> readResultFile(const std::string& path) {
    return splitLines(decodeText(readFileBytes(pathFromUtf8(path)), TextEncoding::Utf8).utf8);
}

// Only checks and converts the name; the file itself is not touched. The commands call this before
// they read their input files, so a forgotten -o is reported before that work is done.
fs::path outputPath(const Args& a) {
    const std::string o = a.require("-o");
    if (o.empty()) throw CliError("-o needs a file name");
    return pathFromUtf8(o);
}

// Builds the table that both table and dxf work on. An empty `snapshot` path means that none is
// wanted, and without result lines none is written either.
ResultTable readTable(const std::vector<std::string>& lines, const CaptureGeometry& g, const fs::path& snapshot) {
    ResultTable table;
    table.rows[0] = resultHeaderRow();
    // The fixed-width measurer is used on Windows as well, so a batch run does not depend on the
    // fonts installed.
    FixedWidthMeasurer measurer;
    readResultRows(lines, g, table, measurer);
    // Has to come before alignNumericColumns, so that the snapshot holds the cells as the reader
    // wrote them and not the padded ones.
    if (!lines.empty() && !snapshot.empty()) writeSnapshot(snapshot, table, g);
    alignNumericColumns(table);
    return table;
}

// Fills output.out and writes a file only for --snapshot. The decimal separator goes first because
// readGeometry may parse a snapshot with it.
int runTable(const std::vector<std::string>& raw, CliOutput& output) {
    const Args a = parseArgs(raw, {"--geometry", "--size", "--geometry-from", "--decimal", "--snapshot"}, 1);
    applyDecimal(a);
    const CaptureGeometry g = readGeometry(a, true);
    const auto lines = readResultFile(a.positional[0]);
    fs::path snapshot;
    if (const auto s = a.get("--snapshot")) {
        // Without this check readTable would take the empty path to mean that no snapshot was
        // asked for.
        if (s->empty()) throw CliError("--snapshot needs a file name");
        snapshot = pathFromUtf8(*s);
    }
    const ResultTable table = readTable(lines, g, snapshot);
    // Starts at 1 because row 0 is the header. The TAB goes in front of each cell but the first,
    // so a row has seven of them and none at its end.
    for (int r = 1; r < table.rowCount(); ++r) {
        for (int c = 0; c < kResultColumns; ++c) {
            if (c) output.out += '\t';
            output.out += table.cell(c, r);
        }
        output.out += '\n';
    }
    return 0;
}

// Checks all options but the two rounding steps before the result file is read. Prints nothing on
// success, so the output parameter has no name.
int runDxf(const std::vector<std::string>& raw, CliOutput&) {
    const Args a = parseArgs(
        raw, {"--geometry", "--geometry-from", "--sort", "--angle-step", "--xy-step", "--decimal", "--codepage", "-o"},
        1, {"--dwgcodepage"});
    applyDecimal(a);
    const CaptureGeometry g = readGeometry(a, false);
    unsigned codePage = ansiCodePage();
    if (const auto cp = a.get("--codepage")) {
        const int32_t n = cliInteger(*cp, "--codepage");
        // The sign is tested before the cast, since -1 would turn into 4294967295 as an unsigned
        // number.
        if (n <= 0 || !codePageAvailable(unsigned(n))) throw CliError("unknown code page " + *cp);
        codePage = unsigned(n);
    }
    // Stays empty without the flag, and addDxfHeader then leaves $DWGCODEPAGE out. The name comes
    // from the code page chosen above, so header and encoding agree.
    std::string dwgCodePage;
    if (a.has("--dwgcodepage")) {
        dwgCodePage = dwgCodePageName(codePage);
        if (dwgCodePage.empty())
            throw CliError("--dwgcodepage: code page " + std::to_string(codePage) +
                           " has no name in an R12 DXF header; use a Windows ANSI code page such as 932");
    }
    std::optional<TableSort> sort;
    if (const auto col = a.get("--sort")) {
        const int32_t c = cliInteger(*col, "--sort");
        // Columns 6 and 7 hold corner lists, not sortable values, so 5 is the last one accepted.
        if (c < 0 || c > 5) throw CliError("--sort needs a column from 0 to 5");
        sort = sortForHeaderClick(c, 0);
    }
    const fs::path out = outputPath(a);
    const auto lines = readResultFile(a.positional[0]);

    ResultTable table = readTable(lines, g, {});
    // Sorting comes before rounding, so rows are ordered by the values as read. With an X step of
    // 10, rows at 12 and 9 are sorted as 9 and 12 although both then round to 10.
    if (sort) sortResultTable(table, sort->key, sort->secondKey, sort->numeric);
    if (const auto s = a.get("--angle-step")) roundResultAngles(table, *s);
    if (const auto s = a.get("--xy-step")) roundResultCoordinates(table, *s);
    // A file without lines still gives a complete DXF, only without entities. In the other branch
    // the count passed is that of the lines read, not the table's row count, which includes the
    // header.
    if (lines.empty())
        saveDxfLines(resultTableDxfLines(table, dwgCodePage), out, codePage);
    else
        writeResultTableDxf(table, int(lines.size()), out, codePage, dwgCodePage);
    return 0;
}

// Needs no geometry and no decimal separator, as it works on the image and the result lines
// without building a table.
int runErase(const std::vector<std::string>& raw, CliOutput&) {
    const Args a = parseArgs(raw, {"--mode", "--color", "-o"}, 2);
    const std::string mode = a.require("--mode");
    ColorValue frame = kClLime;
    // Checked in every mode, so an unknown colour is an error even with BK or WH, where the fill
    // colour is fixed by the mode.
    if (const auto text = a.get("--color")) {
        const auto c = colorFromText(*text);
        if (!c) throw CliError("unknown colour \"" + *text + "\"");
        frame = *c;
    }
    EraseKind kind;
    Rgb colour;
    if (mode == "LN") {
        kind = EraseKind::Line;
        colour = resolveColor(frame);
    } else if (mode == "BK" || mode == "WH") {
        kind = EraseKind::Fill;
        colour = mode == "BK" ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    } else {
        throw CliError("unknown mode \"" + mode + "\" (LN, BK or WH)");
    }
    const fs::path out = outputPath(a);
    Image source;
    // Only ImageError is rewritten, to put the file name in the message; other exceptions pass to
    // runCli as they are.
    try {
        source = loadPng(pathFromUtf8(a.positional[0]));
    } catch (const ImageError& e) {
        throw CliError(a.positional[0] + ": not a readable PNG (" + e.what() + ")");
    }
    const auto lines = readResultFile(a.positional[1]);
    // The image is moved, not copied, so `source` must not be used after this line.
    savePng(makeErasedImage(std::move(source), lines, kind, colour), out);
    return 0;
}

}  // namespace

// Help is looked for in every argument before anything is parsed, so it works after a command and
// next to bad options. It also wins where "-h" was meant as an option's value.
int runCli(const std::vector<std::string>& args, CliOutput& output) {
    for (const auto& s : args) {
        if (s == "--help" || s == "-h") {
            output.out = std::string(kHelp);
            return 0;
        }
    }
    try {
        if (args.empty()) throw CliError("no command given (table, dxf or erase); see --help");
        if (args[0] == "table") return runTable(args, output);
        if (args[0] == "dxf") return runDxf(args, output);
        if (args[0] == "erase") return runErase(args, output);
        throw CliError("unknown command \"" + args[0] + "\" (table, dxf or erase)");
    } catch (const std::exception& e) {
        // Catches std::exception and not just CliError, so errors from file access or memory also
        // end as a message and exit code 2.
        output.err += std::string("vorlix-cli: ") + e.what() + "\n";
    }
    // Drops rows already collected, so a failed run never shows part of a table on stdout.
    output.out.clear();
    return 2;
}

}  // namespace vorlix
