#include "ocrengine/engine.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "base/files.h"
#include "base/text.h"
#include "ocrengine/corrections.h"
#include "ocrengine/ink.h"
#include "ocrengine/lines.h"
#include "ocrengine/linework.h"
#include "ocrengine/reading.h"
#include "ocrengine/words.h"

namespace vorlix::ocrengine {
namespace {

// Tesseract opens its model files with the C library's ANSI fopen, which cannot open a
// folder with Japanese characters on Windows. Its files are read here instead, through
// the project's own file functions, which take the UTF-8 path Tesseract builds.
bool readModelFile(const char* filename, std::vector<char>* data) {
    try {
        const std::string bytes = readFileBytes(pathFromUtf8(filename));
        data->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// One thread's Tesseracts: one per model, loaded once.
struct Worker {
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> lines;  // per language of the settings
    std::unique_ptr<tesseract::TessBaseAPI> columns;             // null without a vertical model
};

std::unique_ptr<tesseract::TessBaseAPI> loadModel(const std::string& dir, const std::string& language) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (initTesseract(*api, dir, language) != 0)
        throw EngineError("言語データ " + language + " を読み込めません (" + (dir.empty() ? "tessdata" : dir) + ").");
    return api;
}

struct Candidate {
    Reading reading;
    LineFrame frame;
    tesseract::TessBaseAPI* model = nullptr;
    // The cut-out it was read from (see Cut): where its characters lie along the frame.
    double scale = 1;
    int margin = kReadMargin;
};

constexpr double kUpsideDownHandicap = 4;
// Drawings are lettered in capitals and digits: small letters alone are mostly a value read
// upside down ("φ50" as "gon" at 97), so read so they lose this much more.
constexpr double kSmallLettersUpsideDown = 10;
// And a reading upside down that is neither words nor values of drawings loses this much
// more: lettering turned over reads as confident kanji and kana ("製図" as "回確").
constexpr double kStrangeUpsideDown = 8;
constexpr double kTurnedWideHandicap = 4;
// Values turned a quarter (dimensions on vertical dimension lines, levels) are written to
// be read from the right of the sheet, upward. Digits read the wrong way round often come
// out as digits again ("90" as "06"), so a reading mostly of digits, upward, is taken
// unless the other way reads clearly better.
constexpr double kUpwardValuePreference = 3;
// Japanese on a steep line stands as a column of upright characters; read turned, the
// stacked characters still come out as confident kanji, though wrong ones. (Turned Latin
// read as a column comes out as kana and signs, not as kanji.)
constexpr double kColumnPreference = 10;
// And a column as dense as kanji more: the Latin model reads the turned kanji as confident
// letters of both cases ("si Si AF" for 柱鋼板 at 94, where the column read 87).
constexpr double kDenseColumnPreference = 10;
// A reading with the model of the line's script is preferred by this much (see readLine).
// The Latin model reads small kanji as confident Latin ("尺度" as "RE"), so a line the
// Japanese model reads as kanji is taken as such unless the Latin reading is far surer; one
// it reads as kana may be Latin read the wrong way round; a line of Latin and digits mostly
// goes by the models' confidences, near ties of digits being the models' coin flips.
constexpr double kKanjiScriptPreference = 15;
constexpr double kKanaScriptPreference = 4;
constexpr double kLatinScriptPreference = 2;
// A line as dense as kanji (see densestStretch) that the Japanese model reads as kanji is
// kanji, however sure the Latin model is of the few capitals it reads there: "RE" at 99 for
// a title block's 尺度, read right at 64 to 80. (Columns have their own preference.)
constexpr double kDenseKanjiPreference = 30;
// A reading whose Japanese is words of drawings through and through (see
// madeOfDrawingWords) is preferred by this much, and more where it was read so without a
// slip mended: the models read the small kanji of a title block as other kanji or as Latin
// ("尺度" as "見度", or as "RE" at 99 where the Japanese model reads it right at 60 to 80).
constexpr double kDrawingWordsPreference = 12;
constexpr double kWordsAsReadPreference = 20;
// A value turned a quarter, read as a column, may come out as a word of one or two kanji
// ("GL+2450" as 居室): a column is preferred for its words from this many characters.
constexpr size_t kLeastWordsColumn = 3;
// A line whose best reading scores under this is read again, with a wider margin and
// smaller (see readLine and supportAgreeing).
constexpr double kSureReading = 97;
constexpr int kWideMargin = 24;
constexpr double kSmallerScale = 0.8;
constexpr double kAgreement = 3;
// What a reading loses for lettering it leaves unread, per whole line: "400" for
// "GL+2400" loses half of it.
constexpr double kUncoveredCost = 40;

// Lettering at 90 and 270 degrees is read both ways alike, and the wrong way round often
// reads as confident letters and digits ("SS-9327" as "LZE63SS"): a steep line's reading
// in the forms drawings write values in (see madeOfDrawingForms) is preferred by this much.
constexpr double kDrawingFormsPreference = 8;
// (Not a value of one or two characters: a column of two kanji turned reads as "45".)
constexpr size_t kLeastFormsCharacters = 3;

// Tesseract reads a cut-out as the line it is (see CutAs) right in many places where it
// slips finding the line in it ("割村石" for 割栗石, "235" for 2350 at 90 degrees), but
// drops a stop or a colon the other way keeps ("DWG NO", "110" for 1:10): read so, a
// reading must win by this much.
constexpr double kRawLineHandicap = 2;

// The ways a cut-out is read (see readLine).
constexpr CutAs kBothWays[] = {CutAs::foundLine, CutAs::rawLine};
constexpr CutAs kFoundLineOnly[] = {CutAs::foundLine};

// Numbers on drawings do not start with a nought before a digit, but digits read the wrong
// way round often do: "GL+900" at 270 degrees reads "006919" upward, as surely. Where a
// steep line is read both ways alike, such a reading loses this much.
constexpr double kLeadingZeroHandicap = 5;

bool startsWithNought(const Reading& r) {
    for (size_t i = 0; i + 1 < r.symbols.size(); ++i)
        if ((i == 0 || r.symbols[i].startsWord) && r.symbols[i].text == "0" && r.symbols[i + 1].text.size() == 1 &&
            r.symbols[i + 1].text[0] >= '0' && r.symbols[i + 1].text[0] <= '9')
            return true;
    return false;
}

bool smallLettersOnly(const Reading& r) {
    size_t small = 0;
    for (const Symbol& s : r.symbols) {
        if (s.text.size() != 1 || !std::islower(static_cast<unsigned char>(s.text[0]))) return false;
        ++small;
    }
    return small >= 2;
}

// Whether `frame` reads the flat `line` the other way round.
bool upsideDown(const TextLine& line, const LineFrame& frame) {
    return !line.steep && frame.dx * line.frame.dx + frame.dy * line.frame.dy < 0;
}

bool loneKanji(const Reading& r) {
    return r.symbols.size() == 1 && isKanji(r.symbols[0]) && r.symbols[0].confidence >= kConfidentJapanese;
}

// う, ら and ア: the kana the Japanese model reads for 3, 5 and 7.
bool digitShapedKana(const Reading& r) {
    return !r.symbols.empty() && std::all_of(r.symbols.begin(), r.symbols.end(), [](const Symbol& s) {
        return s.text == "う" || s.text == "ら" || s.text == "ア";
    });
}

bool mostlyDigits(const Reading& r) {
    const auto digits = std::count_if(r.symbols.begin(), r.symbols.end(), [](const Symbol& s) {
        return s.text.size() == 1 && s.text[0] >= '0' && s.text[0] <= '9';
    });
    return digits > 0 && 2 * size_t(digits) >= r.symbols.size();
}

// Upward along the image: lettering at 90 degrees.
bool upward(const LineFrame& frame) { return frame.dx == 0 && frame.dy < 0; }

bool isJapaneseModel(const std::string& language) { return language.rfind("jpn", 0) == 0; }

bool touchesLineWork(const PageInk& page, const TextLine& line) {
    return std::any_of(line.pieces.begin(), line.pieces.end(),
                       [&](int id) { return page.pieces[size_t(id)].touchesLineWork; });
}

struct Scored {
    Candidate candidate;
    double score = 0;
    bool drawingWords = false;  // see madeOfDrawingWords
    bool wordsAsRead = false;   // and no slip mended
    bool drawingForms = false;  // see madeOfDrawingForms
    bool strangeUpsideDown = false;
};

// Readings that agree (as corrected, blanks aside) support one another: each other reading
// of the same text adds kAgreement to a reading's score.
void supportAgreeing(std::vector<Scored>& all) {
    std::vector<std::string> texts;
    for (const Scored& c : all) {
        std::string text = correctReading(c.candidate.reading.text);
        std::erase(text, ' ');
        texts.push_back(std::move(text));
    }
    for (size_t i = 0; i < all.size(); ++i)
        all[i].score += kAgreement * double(std::count(texts.begin(), texts.end(), texts[i]) - 1);
}

// A cut-out read as one line, with what its ink says of the marks and digits the models
// misread (see withDiameterMarks, withDigitShapes, withPlusMinus); `onLine`: the cut-out
// took a line along the lettering's foot; `lineTaken`: line work the lettering touches was
// taken out of it.
Reading readOnInk(tesseract::TessBaseAPI& api, const GreyImage& image, const std::vector<InkMark>& marks, bool onLine,
                  bool lineTaken = false, CutAs as = CutAs::foundLine) {
    return withPlusMinus(
        withDigitShapes(withDiameterMarks(readCut(api, image, false, as), marks), image, onLine, lineTaken), image,
        onLine);
}

// The Japanese model reads the Latin lettering after Japanese ("窓天井 1/50") worse than the
// Latin model does ("1/59"), or not at all ("No.5" of "仕様番号 No.5"): the ink beyond the
// line's last Japanese character is read again with the Latin model, which stands where it
// reads Latin at least about as surely.
constexpr double kBlank = 0.25;       // of the line's height: the least gap between words
constexpr double kTailReach = 1;      // how far from the model's end of the Japanese the gap may lie
constexpr double kTailInside = 0.25;  // how far inside it the tail may start
// A tail the Japanese model did not read at all stands where the Latin model reads it this
// surely: "A-A" of "番号詳細階段 A-A" at 93.
constexpr double kNewTail = 90;
void readLatinTail(tesseract::TessBaseAPI& latinModel, const InkMap& ink, const PageInk& page, const TextLine& line,
                   Candidate* c) {
    const std::optional<LatinTail> tail = latinTailOf(c->reading);
    if (!tail) return;
    const LineFrame& frame = c->frame;
    // The model's character boxes are rough: the tail begins at the widest gap between the
    // ink's pieces, a blank wide at least, near where the model ends the Japanese.
    const double from = frame.s0 + (tail->column + 1 - c->margin) / c->scale;
    struct Extent {
        double s0, s1;
        int id;
    };
    std::vector<Extent> extents;
    for (int id : line.pieces) {
        const LineFrame f = frameOf(page, {id}, frame.dx, frame.dy);
        extents.push_back({f.s0, f.s1, id});
    }
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.s0 < b.s0; });
    // Where the tail starts: the first piece after that gap.
    std::optional<size_t> start;
    double widest = kBlank * frame.height();
    for (size_t i = 1, reach = 0; i < extents.size(); ++i) {
        if (extents[i - 1].s1 > extents[reach].s1) reach = i - 1;
        const double gapFrom = extents[reach].s1, gapTo = extents[i].s0;
        if (std::abs((gapFrom + gapTo) / 2 - from) > kTailReach * frame.height()) continue;
        // Nor within the last Japanese character: the gap between the strokes of ル or し
        // leaves one that Latin reads as "L".
        if (gapTo < from - kTailInside * frame.height()) continue;
        if (gapTo - gapFrom >= widest) widest = gapTo - gapFrom, start = i;
    }
    if (!start) return;
    std::vector<int> pieces;
    for (size_t i = *start; i < extents.size(); ++i) pieces.push_back(extents[i].id);
    if (pieces.empty() || pieces.size() == line.pieces.size()) return;
    const LineFrame at = frameOf(page, pieces, frame.dx, frame.dy);
    const Cut cut = cutLine(ink, page, pieces, at, readScale(at.height()));
    Reading read = readOnInk(latinModel, cut.image, diameterMarks(cut.image), false);
    if (read.symbols.empty() || !hasLetterOrDigit(read) ||
        std::any_of(read.symbols.begin(), read.symbols.end(), [](const Symbol& s) { return isJapaneseText(s.text); }))
        return;
    std::vector<Symbol> symbols(c->reading.symbols.begin(), c->reading.symbols.begin() + ptrdiff_t(tail->first));
    const Reading had =
        makeReading({c->reading.symbols.begin() + ptrdiff_t(tail->first), c->reading.symbols.end()}, true);
    const double needed = had.symbols.empty() ? kNewTail : choiceScore(had);
    if (choiceScore(read) < needed) return;
    read.symbols.front().startsWord = true;
    symbols.insert(symbols.end(), read.symbols.begin(), read.symbols.end());
    c->reading = makeReading(std::move(symbols), true);
}

// The line read each way its axis allows and with the models its ink suits; the candidate
// whose characters are the most confident, with the model of its script first.
std::optional<Candidate> readLine(Worker& worker, const std::vector<std::string>& languages, const InkMap& ink,
                                  const PageInk& page, const TextLine& line) {
    // Every model reads every line: katakana is as sparse as Latin lettering, and digits
    // as dense as kanji; the script of the Japanese model's reading decides between them.
    std::vector<tesseract::TessBaseAPI*> models;
    for (auto& api : worker.lines) models.push_back(api.get());
    const auto isJapaneseApi = [&](tesseract::TessBaseAPI* api) {
        for (size_t i = 0; i < languages.size(); ++i)
            if (worker.lines[i].get() == api) return isJapaneseModel(languages[i]);
        return false;
    };
    // Whether the line touches line work: then a line drawn along its foot may be in its cut-outs.
    const bool onLineWork = touchesLineWork(page, line);
    std::vector<Scored> all;
    const auto best = [&](auto&& among) -> Scored* {
        Scored* b = nullptr;
        for (Scored& c : all)
            if (among(c) && (!b || c.score > b->score)) b = &c;
        return b;
    };
    const auto any = [](const Scored&) { return true; };
    const auto consider = [&](Reading reading, const LineFrame& frame, tesseract::TessBaseAPI* api,
                              double uncovered = 0, const Cut* cut = nullptr) {
        if (reading.symbols.empty()) return;
        // Short lettering is read turned for the values a quarter turn hides; turned, a kanji
        // or two read as confident letters ("BK" for 梁, "She" for 窓) are not such a value.
        if (line.turnable && frame.dx == 0 && !mostlyDigits(reading)) return;
        double score = choiceScore(reading) - kUncoveredCost * uncovered;
        // Judged as read, taken as mended by the words of drawings; a reading that is such
        // words through and through is the likelier.
        const std::string text = reading.text;
        reading = withDrawingWords(reading);
        const bool words =
            madeOfDrawingWords(reading) && (api != worker.columns.get() || reading.symbols.size() >= kLeastWordsColumn);
        const bool asRead = words && reading.text == text;
        if (upward(frame) && mostlyDigits(reading)) score += kUpwardValuePreference;
        if (line.steep && startsWithNought(reading)) score -= kLeadingZeroHandicap;
        if (upsideDown(line, frame) && smallLettersOnly(reading)) score -= kSmallLettersUpsideDown;
        if (api == worker.columns.get() && line.density >= kLatinStretch && mostlyKanji(reading))
            score += kColumnPreference + (line.density >= kKanjiStretch ? kDenseColumnPreference : 0);
        const bool forms = line.steep && reading.symbols.size() >= kLeastFormsCharacters && madeOfDrawingForms(reading);
        const bool strange = upsideDown(line, frame) && !words && !madeOfDrawingForms(reading);
        all.push_back({Candidate{std::move(reading), frame, api, cut ? cut->scale : 1, cut ? cut->margin : kReadMargin},
                       score, words, asRead, forms, strange});
    };
    // `cutAs`: the ways Tesseract takes the cut-out, each reading a candidate. (Turned a
    // quarter, with the feet of slanted lettering changed, or flat and upside down, the
    // raw line reads no more right.)
    const auto readWith = [&](const std::vector<tesseract::TessBaseAPI*>& apis, const LineFrame& frame, double handicap,
                              int margin = kReadMargin, double scaleBy = 1, Feet feet = Feet::under,
                              std::span<const CutAs> cutAs = kBothWays) {
        const Cut cut = cutLine(ink, page, line.pieces, frame, scaleBy * readScale(frame.height()), margin, feet);
        const bool feetIn = feet != Feet::none && takesFeet(frame) && onLineWork;
        const std::vector<InkMark> marks = diameterMarks(cut.image, onLineWork && !feetIn);
        for (tesseract::TessBaseAPI* api : apis)
            for (CutAs as : cutAs) {
                Reading r = readOnInk(*api, cut.image, marks, feetIn, onLineWork && !feetIn, as);
                r.confidence -= handicap + (as == CutAs::rawLine ? kRawLineHandicap : 0);
                const double uncovered = uncoveredShare(r, cut.image, cut.margin);
                consider(std::move(r), frame, api, uncovered, &cut);
            }
    };
    readWith(models, line.frame, 0);
    // The feet the line along slanted lettering took come with the whole line under the
    // lettering, which a model may read as lettering too or take for the end of the line:
    // read without them too.
    if (takesFeet(line.frame) && onLineWork) {
        readWith(models, line.frame, 0, kReadMargin, 1, Feet::none, kFoundLineOnly);
        readWith(models, line.frame, 0, kReadMargin, 1, Feet::all, kFoundLineOnly);
    }
    // A value of one or two digits turned a quarter reads as confident letters flat ("25"
    // as "wi"): it is read turned both ways too, for digits.
    if (line.turnable) {
        const LineFrame turned = frameOf(page, line.pieces, 0, -1);
        // Ink far wider than high ("C10" of round letters, its direction unclear) lies flat
        // more often than not.
        const double handicap = line.frame.length() > 1.5 * line.frame.height() ? kTurnedWideHandicap : 0;
        readWith(models, turned, handicap, kReadMargin, 1, Feet::under, kFoundLineOnly);
        readWith(models, reversed(turned), handicap, kReadMargin, 1, Feet::under, kFoundLineOnly);
    }
    // Read the other way round too: a reading of lettering upside down still comes out
    // confident. Flat lettering upside down is rare, so that reading, with the model that
    // read best, must win clearly; lettering at 90 and 270 degrees is read both ways alike.
    if (line.steep)
        readWith(models, reversed(line.frame), 0);
    else if (const Scored* first = best(any))
        readWith({first->candidate.model}, reversed(line.frame), kUpsideDownHandicap, kReadMargin, 1, Feet::under,
                 kFoundLineOnly);
    if (line.steep && worker.columns && line.density >= kLatinStretch) {
        // Upright characters stacked: the column read as it stands, scaled by its width; a
        // column not sure of itself is read again wider and smaller, as a line is.
        const LineFrame upright = frameOf(page, line.pieces, 1, 0);
        std::vector<Reading> columns;
        const auto readColumn = [&](int margin, double scaleBy) {
            const Cut cut = cutLine(ink, page, line.pieces, upright, scaleBy * readScale(upright.length()), margin);
            columns.push_back(readCut(*worker.columns, cut.image, true));
            return choiceScore(columns.back()) >= kSureReading;
        };
        // (A value turned a quarter reads as confident digits the way it lies.)
        const Scored* flat = best(any);
        const bool value = flat && mostlyDigits(flat->candidate.reading) && flat->score >= kSureReading;
        if (!readColumn(kReadMargin, 1) && line.density >= kKanjiStretch && !value) {
            readColumn(kWideMargin, 1);
            readColumn(kReadMargin, kSmallerScale);
        }
        // The column's readings made into one, character by character, compete beside them.
        std::optional<Reading> agreed = consensus(columns);
        for (Reading& column : columns) consider(std::move(column), upright, worker.columns.get());
        if (agreed) consider(std::move(*agreed), upright, worker.columns.get());
    }
    // A reading not sure of itself is looked at again, the way it lies, with every model
    // that read the line: the models' readings change with the cut's margin and scale, the
    // right ones less than the wrong ones. So is a line of which nothing was read.
    if (const Scored* first = best(any); !first || first->score < kSureReading) {
        const LineFrame frame = first ? first->candidate.frame : line.frame;
        // Flat lettering upside down must still win clearly, read again as it was.
        const double handicap = upsideDown(line, frame) ? kUpsideDownHandicap : 0;
        if (!first || first->candidate.model != worker.columns.get()) {
            readWith(models, frame, handicap, kWideMargin);
            readWith(models, frame, handicap, kReadMargin, kSmallerScale);
        }
    }
    // The Japanese model reads Latin lettering as Latin and Japanese as Japanese, where the
    // Latin model reads katakana and small kanji as confident Latin ("モルタル" as "EIL FIL",
    // "尺度" as "RE"): its best reading tells the line's script, whose model is preferred.
    const auto japaneseModel = [&](const Scored& c) {
        return c.candidate.model != worker.columns.get() && isJapaneseApi(c.candidate.model);
    };
    const auto latinModel = [&](const Scored& c) {
        return c.candidate.model != worker.columns.get() && !isJapaneseApi(c.candidate.model);
    };
    // Where the models slip on different letters of a Latin line, the Latin reading takes
    // each letter as the surer model read it (in its place: a copy beside it would count as
    // a reading that agrees with it).
    if (const Scored* japanese = best(japaneseModel);
        japanese && scriptOf(japanese->candidate.reading) == Script::latin)
        if (Scored* latin = best(latinModel))
            if (std::optional<Reading> merged = surerLetters(latin->candidate.reading, japanese->candidate.reading)) {
                latin->score += choiceScore(*merged) - choiceScore(latin->candidate.reading);
                latin->candidate.reading = std::move(*merged);
            }
    if (const Scored* japanese = best(japaneseModel); japanese && best(latinModel)) {
        Script script = scriptOf(japanese->candidate.reading);
        // Kana that are all shapes of digits ("うら アア" for 3577) are digits the wrong model read.
        if (script == Script::kana && digitShapedKana(japanese->candidate.reading)) script = Script::latin;
        // A lone kanji among Latin lettering is mostly a sign misread, but a kanji alone,
        // dense as kanji are, is a word of one character ("梁", "壁"), where the Latin
        // model reads two confident capitals ("BE").
        if (script == Script::latin && loneKanji(japanese->candidate.reading) && line.density >= kKanjiStretch)
            script = Script::kanji;
        const bool denseAsKanji = !line.steep && line.density >= kKanjiStretch;
        for (Scored& c : all)
            if (script == Script::latin ? latinModel(c) : japaneseModel(c))
                c.score += script == Script::kanji ? kKanjiScriptPreference + (denseAsKanji ? kDenseKanjiPreference : 0)
                           : script == Script::kana ? kKanaScriptPreference
                                                    : kLatinScriptPreference;
    }
    // (Only now: the words and forms of drawings do not make a reading sure enough to skip
    // the second looks above, nor does a strange reading upside down keep that way round
    // from being looked at again; read so once more, the models often read it right.)
    for (Scored& c : all) {
        if (c.drawingWords) c.score += c.wordsAsRead ? kWordsAsReadPreference : kDrawingWordsPreference;
        if (c.drawingForms) c.score += kDrawingFormsPreference;
        if (c.strangeUpsideDown) c.score -= kStrangeUpsideDown;
    }
    supportAgreeing(all);
    const Scored* chosen = best(any);
    if (!chosen) return std::nullopt;
    Candidate result = chosen->candidate;
    if (japaneseModel(*chosen) && scriptOf(result.reading) != Script::latin) {
        const auto latin = std::find_if(models.begin(), models.end(), [&](auto* api) { return !isJapaneseApi(api); });
        if (latin != models.end()) readLatinTail(**latin, ink, page, line, &result);
    }
    return result;
}

}  // namespace

int initTesseract(tesseract::TessBaseAPI& api, const std::string& tessdataDir, const std::string& languages) {
    std::string dir = tessdataDir;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return api.Init(dir.c_str(), 0, languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, nullptr, nullptr, false,
                    &readModelFile);
}

unsigned workerCount(unsigned setting) {
    if (setting > 0) return setting;
    return std::clamp(std::thread::hardware_concurrency(), 1u, kDefaultWorkersAtMost);
}

struct Engine::Impl {
    EngineSettings settings;
    std::vector<std::string> languages;
    std::vector<Worker> workers;
};

Engine::Engine(const EngineSettings& settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = settings;
    const std::vector<std::string> languages = splitLanguages(settings.languages);
    if (languages.empty()) throw EngineError("言語データが指定されていません.");
    impl_->languages = languages;
    impl_->workers.resize(workerCount(settings.workers));
    // Loaded side by side: each worker's models are its own.
    std::vector<std::exception_ptr> failures(impl_->workers.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < impl_->workers.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                Worker& w = impl_->workers[i];
                for (const std::string& language : languages)
                    w.lines.push_back(loadModel(settings.tessdataDir, language));
                if (!settings.verticalLanguages.empty())
                    w.columns = loadModel(settings.tessdataDir, settings.verticalLanguages);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

Engine::~Engine() = default;

std::vector<RecognizedLine> Engine::recognize(const Image& image) {
    if (image.empty()) return {};
    const InkMap ink = inkOf(image);
    const PageInk page = separateLineWork(ink);
    const std::vector<TextLine> lines = findLines(page);
    std::vector<std::optional<RecognizedLine>> read(lines.size());
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&](Worker& worker) {
        try {
            for (size_t i; (i = next++) < lines.size();) {
                std::optional<Candidate> c = readLine(worker, impl_->languages, ink, page, lines[i]);
                if (!c || !keepReading(c->reading, impl_->settings.minConfidence)) continue;
                if (lines[i].density < kMinLetteringStretch && !sparseLineStands(c->reading)) continue;
                RecognizedLine r;
                r.text =
                    c->model == worker.columns.get() ? correctColumn(c->reading.text) : correctReading(c->reading.text);
                r.confidence = c->reading.confidence;
                r.corners = cornersOf(c->frame);
                read[i] = std::move(r);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < impl_->workers.size() && w < lines.size(); ++w)
        threads.emplace_back(work, std::ref(impl_->workers[w]));
    work(impl_->workers.front());
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    std::vector<RecognizedLine> out;
    for (std::optional<RecognizedLine>& r : read)
        if (r) out.push_back(std::move(*r));
    return out;
}

}  // namespace vorlix::ocrengine
