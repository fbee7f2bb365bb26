// The Tesseract engine behind the OCR program's contract: the image read in several
// turns (for lettering at 90, 180 and 270 degrees) and with the vertical Japanese model,
// the boxes mapped back to the image as given, the readings merged and weeded, and the
// lines of result.txt written in the grammar the capture reads.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/image.h"
#include "base/settings.h"
#include "ocrengine/tesseract_tsv.h"

namespace vorlix::ocrengine {

inline constexpr const char* kEngineProgramName = "vorlix-tesseract.exe";
inline constexpr const char* kEngineSettingsFile = "vorlix-tesseract.ini";
inline constexpr const char* kEngineSection = "Tesseract";
// Readings whose mean character confidence (0 to 100) lies below this are dropped: what
// hatching, arrows and dimension ticks read as comes out far below real lettering.
inline constexpr double kDefaultMinConfidence = 60.0;
// Two readings of different passes are one text when their common area is at least this
// share of the smaller box.
inline constexpr double kSameTextOverlap = 0.5;
// The tall-box ratio of the capture's reader: a line at least this much taller than wide
// is taken as written downward.
inline constexpr double kTallBoxRatio = 1.4;

// A failure of the engine that ends the run: no result, one line on standard error.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the image is turned before Tesseract reads it. Clockwise makes lettering at 90
// degrees (written upward) upright; CounterClockwise does so for 270 degrees.
enum class Turn { None, Clockwise, HalfTurn, CounterClockwise };

Image turnImage(const Image& image, Turn turn);

// Tesseract reads small lettering far better enlarged: capitals of 9 pixels come out as
// noise, the same three times larger come out right. Bilinear, by a whole factor.
Image enlargeImage(const Image& image, int factor);
// The enlargements an image is read at: those of the setting (1 to 8) whose longer side
// stays within kMaxScaledSide pixels; at least 1. Each lettering size reads best at some
// of them, and the merge keeps the most confident reading.
inline constexpr int kMaxScaledSide = 4000;
// Enlarging is for small lettering; a reading of an enlarged page whose line is thicker
// than this (in original pixels) is left to the page at scale 1, which reads such
// lettering well: enlarged, hatching reads as confident "NN" and kanji go wrong.
inline constexpr int kMaxEnlargedLineSize = 48;
inline constexpr int kMaxEnlargedColumnWidth = 24;
std::vector<int> scalesFor(int width, int height, const std::vector<int>& setting);
// Lettering drawn with a CAD stroke font is one pixel wide whatever its size, and an
// enlarged copy makes those strokes faint and thin: Tesseract reads them far better
// dark and a few pixels wide. This gives the ink (what differs from the image's most
// common brightness, so light lettering on a dark view counts too) as dark grey on white,
// each pixel as dark as the darkest ink of its 3 x 3 neighbourhood.
Image thickenInk(const Image& image);
// A box on the enlarged image in the pixels of the image before enlarging.
PixelBox shrinkBox(const PixelBox& box, int factor);

struct Corner {
    int x = 0, y = 0;
    bool operator==(const Corner&) const = default;
};

// The corners of a box read on the turned image, in the original image of the given
// size: the box's top-left, top-right, bottom-right and bottom-left as the text stands
// upright, so the first corner is the start-top corner of the text.
std::array<Corner, 4> mapBoxBack(const PixelBox& box, Turn turn, int width, int height);

struct RecognizedLine {
    std::string text;
    double confidence = 0;
    std::array<Corner, 4> corners;  // C1 top-left, C2 top-right, C3 bottom-right, C4 bottom-left, as read
    Turn turn = Turn::None;
    bool vertical = false;   // read by the vertical model: a tall box, written downward
    bool ownColumn = false;  // read from a column's own ink alone (findInkColumns)
};

// A column of lettering standing by itself in the image: its box and an image of its own
// ink only (dark on white, with a margin). Read as a page of its own, the vertical model
// reads columns whole that it splits or misses on the whole image, where neighbouring
// columns and lines run into them.
struct InkColumn {
    PixelBox box;  // in the image's pixels
    Image image;
};
// Ink pieces (8-connected) that stand one under the other, overlapping across and apart
// by less than most of their width, make a column; one at least kTallBoxRatio times taller
// than wide, of at least two pieces, kMinColumnWidth to kMaxColumnWidth pixels wide and
// with no other ink within half its width to either side, is one. A busy image (more than
// kMaxInkPieces pieces: hatching, a full plan) gives none.
inline constexpr int kMinColumnWidth = 6;
inline constexpr int kMaxColumnWidth = 160;
inline constexpr size_t kMaxInkPieces = 6000;
std::vector<InkColumn> findInkColumns(const Image& image);

struct EngineSettings {
    std::string program;      // Tesseract's executable; empty: the platform's default
    std::string tessdataDir;  // --tessdata-dir; empty: Tesseract's own
    std::string languages = "eng+jpn";
    // Upright pages read once more with the Japanese model alone: the mixed model takes small
    // Japanese for Latin. Empty: no such pass.
    std::string uprightLanguages = "jpn";
    std::string verticalLanguages = "jpn_vert";  // empty: no vertical pass
    int pageSegmentation = 11;                   // sparse text: drawings have no paragraphs
    // One block of vertically aligned text: with layout analysis (3) the vertical model
    // splits columns into single characters; as one block it reads them whole.
    int verticalPageSegmentation = 5;
    double minConfidence = kDefaultMinConfidence;
    std::vector<int> scales = {1, 3};  // enlargements before reading (scalesFor); enlarged pages are thickened
    unsigned workers = 0;              // reading threads, one Tesseract each; 0: one per core
    int timeLimitSeconds = 60;         // the program ends itself after this long, without a result
};

// [Tesseract] Program, TessdataDir, Languages, UprightLanguages, VerticalLanguages, PageSegmentation,
// VerticalPageSegmentation, MinConfidence, Scales (a list like 1,2), Workers, TimeLimit (seconds, 1 to 3600);
// anything missing or unparsable keeps its default.
EngineSettings readEngineSettings(const IniFile& ini);

// Runs Tesseract on one platform.
class TesseractRunner {
public:
    virtual ~TesseractRunner() = default;
    // A path as the Tesseract program must be given it (a Unix path under Wine).
    virtual std::string enginePath(const fs::path& path) = 0;
    // Runs the program with these arguments, its output and messages going to logFile;
    // returns its exit code. Throws EngineError when it cannot be started.
    virtual int run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& logFile) = 0;
};

// Tesseract's command-line arguments (after the program) to read `input` (an image or a
// list of images) into outputBase.tsv.
std::vector<std::string> tesseractArguments(const std::string& input, const std::string& outputBase,
                                            const std::string& languages, int pageSegmentation,
                                            const std::string& tessdataDir);

// Reads the images (in one run of Tesseract, through an image list when there are several)
// and returns the TSV text; page n of it belongs to images[n - 1]. `name` names the files
// in workFolder. Throws EngineError with Tesseract's last message when it fails.
std::string readTsv(TesseractRunner& runner, const EngineSettings& settings, const std::vector<fs::path>& images,
                    const std::string& languages, int pageSegmentation, const fs::path& workFolder,
                    const std::string& name);

// The lines of one page of a pass, weeded: blank and letterless lines and, for the
// vertical model, lines that are not tall go; confidence is not looked at here.
// Boxes are on pageImage, the turned image enlarged by `scale` (null: not at hand);
// width and height are the original's.
std::vector<RecognizedLine> linesOfPage(const std::vector<TsvLine>& lines, int page, Turn turn, bool vertical,
                                        int scale, int width, int height, const Image* pageImage = nullptr);

// One reading per text: the readings below the confidence threshold go, then of readings
// that overlap, the one with the best score (confidence, favouring longer readings) stays.
// The result is in reading order (top to bottom, then left to right).
std::vector<RecognizedLine> mergeReadings(std::vector<RecognizedLine> readings, double minConfidence);

// The columns read with the vertical model, each image a page of its own (thickened, and
// enlarged too when narrow), as readings with the columns' boxes.
inline constexpr int kColumnReadWidth = 48;
// A column's reading is dropped when its characters would stand closer than this share of
// the column's width one under the other.
inline constexpr double kMinColumnPitch = 0.8;
std::vector<RecognizedLine> readInkColumns(const std::vector<InkColumn>& columns, TesseractRunner& runner,
                                           const EngineSettings& settings, const fs::path& workFolder, int width,
                                           int height);

// The whole recognition of an image: turned copies written to workFolder, the passes,
// the merge.
std::vector<RecognizedLine> recognizeImage(const Image& image, TesseractRunner& runner, const EngineSettings& settings,
                                           const fs::path& workFolder);

// result.txt: per line the number, ": ", the text, ", " and the corners "(x,y)" joined by
// ",", each line ended by CR LF; UTF-8 without a byte-order mark.
std::string formatResult(const std::vector<RecognizedLine>& lines);

}  // namespace vorlix::ocrengine
