#include "ocrengine/ocr_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/text.h"

namespace vorlix::ocrengine {

namespace {

struct Rect {
    int left, top, right, bottom;
    long long area() const { return (long long)std::max(0, right - left) * std::max(0, bottom - top); }
};

Rect boundsOf(const std::array<Corner, 4>& c) {
    Rect r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Corner& p : c) {
        r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

bool sameText(const Rect& a, const Rect& b) {
    const Rect common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    if (common.right <= common.left || common.bottom <= common.top) return false;
    const long long smaller = std::min(a.area(), b.area());
    return smaller > 0 && double(common.area()) >= kSameTextOverlap * double(smaller);
}

// A long reading at a given confidence is less likely chance than a short one: a column of
// single kana each read alone must not outvote the column read whole.
// Lettering stands upright far more often than turned, and a turned page read across
// upright lettering still yields confident short garbage (the half turn most of all), so a
// turned reading must be clearly better to replace an upright one.
double score(const RecognizedLine& line) {
    const double turned = line.turn == Turn::None ? 1.0 : line.turn == Turn::HalfTurn ? 0.7 : 0.85;
    return turned * line.confidence * std::sqrt(double(std::max<size_t>(1, countLetters(line.text))));
}

// Ink strength 0 to 255 per pixel: how far its brightness lies from the image's most
// common one, stretched so that lettering darker than the background and lettering
// lighter than it both reach 255.
std::vector<uint8_t> inkLevels(const Image& image) {
    const int w = image.width(), h = image.height();
    std::vector<uint8_t> lum(size_t(w) * size_t(h));
    int histogram[256] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = image.pixel(x, y);
            const int l = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
            lum[size_t(y) * size_t(w) + size_t(x)] = uint8_t(l);
            ++histogram[l];
        }
    const int background = int(std::max_element(histogram, histogram + 256) - histogram);
    const int span = std::max(std::max(background, 255 - background), 1);
    for (uint8_t& v : lum) v = uint8_t(std::min(255, std::abs(int(v) - background) * 255 / span));
    return lum;
}

}  // namespace

Image turnImage(const Image& image, Turn turn) {
    const int w = image.width(), h = image.height();
    if (turn == Turn::None) return image;
    Image out = turn == Turn::HalfTurn ? Image(w, h) : Image(h, w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = image.pixel(x, y);
            switch (turn) {
                case Turn::Clockwise:
                    out.setPixel(h - 1 - y, x, c);
                    break;
                case Turn::HalfTurn:
                    out.setPixel(w - 1 - x, h - 1 - y, c);
                    break;
                case Turn::CounterClockwise:
                    out.setPixel(y, w - 1 - x, c);
                    break;
                case Turn::None:
                    break;
            }
        }
    }
    return out;
}

Image enlargeImage(const Image& image, int factor) {
    if (factor <= 1 || image.empty()) return image;
    const int w = image.width(), h = image.height();
    Image out(w * factor, h * factor);
    for (int y = 0; y < out.height(); ++y) {
        // Pixel centres line up: the centre of output pixel y lies at (y + 0.5) / factor.
        const double sy = std::clamp((y + 0.5) / factor - 0.5, 0.0, double(h - 1));
        const int y0 = int(sy), y1 = std::min(y0 + 1, h - 1);
        const double fy = sy - y0;
        for (int x = 0; x < out.width(); ++x) {
            const double sx = std::clamp((x + 0.5) / factor - 0.5, 0.0, double(w - 1));
            const int x0 = int(sx), x1 = std::min(x0 + 1, w - 1);
            const double fx = sx - x0;
            const Rgb a = image.pixel(x0, y0), b = image.pixel(x1, y0), c = image.pixel(x0, y1),
                      d = image.pixel(x1, y1);
            const auto mix = [&](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
                const double top = pa + (pb - pa) * fx, bottom = pc + (pd - pc) * fx;
                return uint8_t(std::lround(top + (bottom - top) * fy));
            };
            out.setPixel(x, y, {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b)});
        }
    }
    return out;
}

Image thickenInk(const Image& image) {
    const int w = image.width(), h = image.height();
    if (image.empty()) return image;
    const std::vector<uint8_t> ink = inkLevels(image);
    // The 3 x 3 maximum, as a row pass then a column pass.
    std::vector<uint8_t> across(ink.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i)
                m = std::max(m, ink[size_t(y) * size_t(w) + size_t(i)]);
            across[size_t(y) * size_t(w) + size_t(x)] = m;
        }
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                m = std::max(m, across[size_t(j) * size_t(w) + size_t(x)]);
            const uint8_t v = uint8_t(255 - m);
            out.setPixel(x, y, {v, v, v});
        }
    return out;
}

std::vector<InkColumn> findInkColumns(const Image& image) {
    const int w = image.width(), h = image.height();
    if (image.empty()) return {};
    const std::vector<uint8_t> ink = inkLevels(image);
    // A pixel is ink when it is at least a quarter as strong as the strongest lettering:
    // the faint edges of smoothed lettering do not join neighbouring characters.
    constexpr uint8_t kInk = 64;
    std::vector<int> label(ink.size(), -1);
    std::vector<Rect> pieces;
    std::vector<size_t> stack;
    for (size_t start = 0; start < ink.size(); ++start) {
        if (ink[start] < kInk || label[start] >= 0) continue;
        if (pieces.size() >= kMaxInkPieces) return {};
        const int id = int(pieces.size());
        Rect r{int(start % size_t(w)), int(start / size_t(w)), int(start % size_t(w)) + 1, int(start / size_t(w)) + 1};
        label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const int x = int(i % size_t(w)), y = int(i / size_t(w));
            r.left = std::min(r.left, x), r.right = std::max(r.right, x + 1);
            r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y + 1);
            for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                    const size_t n = size_t(ny) * size_t(w) + size_t(nx);
                    if (ink[n] >= kInk && label[n] < 0) {
                        label[n] = id;
                        stack.push_back(n);
                    }
                }
        }
        pieces.push_back(r);
    }
    // Pieces one under the other join, and so do the groups they make, until none is
    // left to join: the strokes of a character first, then the characters of a column,
    // whose gaps are measured against the characters' width, not a stroke's.
    std::vector<int> parent(pieces.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = int(i);
    const auto root = [&](int i) {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    std::vector<Rect> groups = pieces;
    std::vector<int> count(pieces.size(), 1);
    std::vector<size_t> alive(pieces.size());
    for (size_t i = 0; i < alive.size(); ++i) alive[i] = i;
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t ai = 0; ai < alive.size(); ++ai)
            for (size_t bi = ai + 1; bi < alive.size(); ++bi) {
                Rect &a = groups[alive[ai]], &b = groups[alive[bi]];
                if (std::min(a.right, b.right) <= std::max(a.left, b.left)) continue;
                const int gap = std::max(a.top, b.top) - std::min(a.bottom, b.bottom);
                const int widest = std::max(a.right - a.left, b.right - b.left);
                if (gap > std::max(2, widest * 3 / 5)) continue;
                a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
                count[alive[ai]] += count[alive[bi]];
                count[alive[bi]] = 0;
                parent[alive[bi]] = int(alive[ai]);
                alive.erase(alive.begin() + std::ptrdiff_t(bi));
                --bi;
                joined = true;
            }
    }
    std::vector<InkColumn> out;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (count[g] < 2) continue;
        const Rect& c = groups[g];
        const int cw = c.right - c.left, ch = c.bottom - c.top;
        if (cw < kMinColumnWidth || cw > kMaxColumnWidth || ch < kTallBoxRatio * cw) continue;
        // Lettering beside it, within half its width, makes it part of something wider: a
        // character of a line that happens to stand over one of the next line.
        const Rect beside{c.left - cw / 2, c.top, c.right + cw / 2, c.bottom};
        bool alone = true;
        for (size_t o = 0; o < groups.size() && alone; ++o)
            if (o != g && count[o] > 0 &&
                std::max(beside.left, groups[o].left) < std::min(beside.right, groups[o].right) &&
                std::max(beside.top, groups[o].top) < std::min(beside.bottom, groups[o].bottom))
                alone = false;
        if (!alone) continue;
        const int margin = std::max(6, cw);
        InkColumn column{{c.left, c.top, cw, ch}, Image(cw + 2 * margin, ch + 2 * margin, Rgb{255, 255, 255})};
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                if (label[i] < 0 || root(label[i]) != int(g)) continue;
                const uint8_t v = uint8_t(255 - ink[i]);
                column.image.setPixel(x - c.left + margin, y - c.top + margin, {v, v, v});
            }
        out.push_back(std::move(column));
    }
    return out;
}

std::vector<int> scalesFor(int width, int height, const std::vector<int>& setting) {
    std::vector<int> out;
    for (int s : setting) {
        if (s < 1 || s > 8 || std::find(out.begin(), out.end(), s) != out.end()) continue;
        if (s == 1 || std::max(width, height) * s <= kMaxScaledSide) out.push_back(s);
    }
    if (out.empty()) out.push_back(1);
    return out;
}

PixelBox shrinkBox(const PixelBox& box, int factor) {
    if (factor <= 1) return box;
    const auto edge = [&](int v) { return int(std::lround(double(v) / factor)); };
    const int left = edge(box.left), top = edge(box.top);
    return {left, top, edge(box.right()) - left, edge(box.bottom()) - top};
}

std::array<Corner, 4> mapBoxBack(const PixelBox& box, Turn turn, int width, int height) {
    // Box edges are pixel boundaries, so the turn maps them as lines, not as pixel indices.
    const auto back = [&](int x, int y) -> Corner {
        switch (turn) {
            case Turn::Clockwise:
                return {y, height - x};
            case Turn::HalfTurn:
                return {width - x, height - y};
            case Turn::CounterClockwise:
                return {width - y, x};
            case Turn::None:
                break;
        }
        return {x, y};
    };
    return {back(box.left, box.top), back(box.right(), box.top), back(box.right(), box.bottom()),
            back(box.left, box.bottom())};
}

EngineSettings readEngineSettings(const IniFile& ini) {
    EngineSettings s;
    s.program = std::string(trimBlanks(ini.readString(kEngineSection, "Program", "")));
    s.tessdataDir = std::string(trimBlanks(ini.readString(kEngineSection, "TessdataDir", "")));
    if (auto v = ini.readString(kEngineSection, "Languages")) s.languages = std::string(trimBlanks(*v));
    if (auto v = ini.readString(kEngineSection, "UprightLanguages")) s.uprightLanguages = std::string(trimBlanks(*v));
    if (auto v = ini.readString(kEngineSection, "VerticalLanguages")) s.verticalLanguages = std::string(trimBlanks(*v));
    s.pageSegmentation = ini.readInteger(kEngineSection, "PageSegmentation", s.pageSegmentation);
    s.verticalPageSegmentation =
        ini.readInteger(kEngineSection, "VerticalPageSegmentation", s.verticalPageSegmentation);
    if (auto v = ini.readString(kEngineSection, "Scales")) {
        std::vector<int> scales;
        for (std::string_view rest = *v; !rest.empty();) {
            const size_t comma = rest.find(',');
            const std::string_view item = trimBlanks(rest.substr(0, comma));
            int n = 0;
            const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), n);
            if (ec == std::errc() && end == item.data() + item.size()) scales.push_back(n);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        if (!scales.empty()) s.scales = scales;
    }
    if (auto v = ini.readString(kEngineSection, "MinConfidence")) {
        const std::string_view t = trimBlanks(*v);
        double d = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (ec == std::errc() && end == t.data() + t.size() && std::isfinite(d)) s.minConfidence = d;
    }
    const int workers = ini.readInteger(kEngineSection, "Workers", 0);
    if (workers >= 0 && workers <= 64) s.workers = unsigned(workers);
    const int limit = ini.readInteger(kEngineSection, "TimeLimit", s.timeLimitSeconds);
    if (limit >= 1 && limit <= 3600) s.timeLimitSeconds = limit;
    return s;
}

std::vector<std::string> tesseractArguments(const std::string& input, const std::string& outputBase,
                                            const std::string& languages, int pageSegmentation,
                                            const std::string& tessdataDir) {
    std::vector<std::string> args{input, outputBase};
    if (!tessdataDir.empty()) {
        args.push_back("--tessdata-dir");
        args.push_back(tessdataDir);
    }
    args.insert(args.end(), {"-l", languages, "--psm", std::to_string(pageSegmentation), "tsv"});
    return args;
}

std::string readTsv(TesseractRunner& runner, const EngineSettings& settings, const std::vector<fs::path>& images,
                    const std::string& languages, int pageSegmentation, const fs::path& workFolder,
                    const std::string& name) {
    std::string input;
    if (images.size() == 1) {
        input = runner.enginePath(images.front());
    } else {
        std::string list;
        for (const fs::path& image : images) list.append(runner.enginePath(image)).append("\n");
        const fs::path listFile = workFolder / (name + "-images.txt");
        replaceFileAtomically(listFile, list);
        input = runner.enginePath(listFile);
    }
    const fs::path base = workFolder / name;
    const fs::path tsvFile = workFolder / (name + ".tsv");
    const fs::path logFile = workFolder / (name + ".log");
    deleteFileIfExists(tsvFile);
    const int code = runner.run(
        settings.program,
        tesseractArguments(input, runner.enginePath(base), languages, pageSegmentation, settings.tessdataDir), logFile);
    if (code != 0 || !fileExists(tsvFile)) {
        std::string last;
        try {
            for (const std::string& line : splitLines(readFileBytes(logFile)))
                if (!isBlank(line)) last = line;
        } catch (const FileError&) {
        }
        std::string message = "Tesseract failed (" + languages + ", exit code " + std::to_string(code) + ")";
        if (!last.empty()) message += ": " + sanitizeUtf8(last);
        throw EngineError(message);
    }
    return readFileBytes(tsvFile);
}

std::vector<RecognizedLine> linesOfPage(const std::vector<TsvLine>& lines, int page, Turn turn, bool vertical,
                                        int scale, int width, int height, const Image* pageImage) {
    std::vector<RecognizedLine> out;
    for (const TsvLine& line : lines) {
        if (line.page != page) continue;
        const PixelBox box = shrinkBox(line.box, scale);
        // Columns read enlarged go wrong sooner than lines do.
        if (scale > 1 && std::min(box.width, box.height) > (vertical ? kMaxEnlargedColumnWidth : kMaxEnlargedLineSize))
            continue;
        RecognizedLine r;
        r.text = joinWords(line, pageImage);
        if (countLetters(r.text) == 0) continue;
        r.confidence = lineConfidence(line);
        r.turn = turn;
        r.vertical = vertical;
        if (vertical) {
            // The vertical model reads horizontal lines too, worse than the horizontal
            // passes do; only its columns are its own.
            if (box.height < kTallBoxRatio * box.width || utf16Length(r.text) < 2) continue;
            // Words of a column stand one under the other: no blanks between them.
            r.text.clear();
            for (const TsvWord& word : line.words) r.text += word.text;
        }
        r.corners = mapBoxBack(box, turn, width, height);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<RecognizedLine> mergeReadings(std::vector<RecognizedLine> readings, double minConfidence) {
    std::erase_if(readings, [&](const RecognizedLine& r) { return r.confidence < minConfidence; });
    // Read as one block, the vertical model also strings characters of lines one above the
    // other into a column: a column that crosses two lines of the other passes, lines that
    // reach out of it to the side, is such. (Characters of a real column read one by one
    // stay within it.)
    std::vector<Rect> across;
    for (const RecognizedLine& r : readings)
        if (!r.vertical) across.push_back(boundsOf(r.corners));
    std::erase_if(readings, [&](const RecognizedLine& r) {
        if (!r.vertical || r.ownColumn) return false;
        const Rect b = boundsOf(r.corners);
        const int reach = (b.right - b.left) / 2;
        return std::count_if(across.begin(), across.end(), [&](const Rect& a) {
                   return std::max(a.left, b.left) < std::min(a.right, b.right) &&
                          std::max(a.top, b.top) < std::min(a.bottom, b.bottom) &&
                          (a.left < b.left - reach || a.right > b.right + reach);
               }) >= 2;
    });
    // A column standing alone in the ink, read whole, is one text: a reading of a part of
    // it (a character read upright, a piece read turned) does not stand for it.
    std::vector<Rect> columns;
    for (const RecognizedLine& r : readings)
        if (r.ownColumn) columns.push_back(boundsOf(r.corners));
    std::erase_if(readings, [&](const RecognizedLine& r) {
        if (r.ownColumn) return false;
        const Rect b = boundsOf(r.corners);
        return std::any_of(columns.begin(), columns.end(), [&](const Rect& c) {
            return b.left >= c.left - 2 && b.right <= c.right + 2 && b.top >= c.top - 2 && b.bottom <= c.bottom + 2 &&
                   2 * b.area() < c.area();
        });
    });
    std::stable_sort(readings.begin(), readings.end(),
                     [](const RecognizedLine& a, const RecognizedLine& b) { return score(a) > score(b); });
    std::vector<RecognizedLine> kept;
    std::vector<Rect> keptBounds;
    for (RecognizedLine& r : readings) {
        const Rect b = boundsOf(r.corners);
        if (std::any_of(keptBounds.begin(), keptBounds.end(), [&](const Rect& k) { return sameText(b, k); })) continue;
        keptBounds.push_back(b);
        kept.push_back(std::move(r));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const RecognizedLine& a, const RecognizedLine& b) {
        const Rect ra = boundsOf(a.corners), rb = boundsOf(b.corners);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return kept;
}

std::vector<RecognizedLine> readInkColumns(const std::vector<InkColumn>& columns, TesseractRunner& runner,
                                           const EngineSettings& settings, const fs::path& workFolder, int width,
                                           int height) {
    // The vertical model reads strokes a few pixels wide on characters some 20 to 50
    // pixels wide best: each column is read thickened, and enlarged by 2 and 3 as long as
    // it stays within kColumnReadWidth; the merge keeps the best reading.
    std::vector<fs::path> images;
    std::vector<size_t> of;  // the column of each image
    for (size_t c = 0; c < columns.size(); ++c) {
        for (int scale = 1; scale <= 3 && (scale == 1 || scale * columns[c].box.width <= kColumnReadWidth); ++scale) {
            std::string name = "column";
            name.append(std::to_string(c)).append("-x").append(std::to_string(scale)).append(".png");
            images.push_back(workFolder / name);
            savePng(thickenInk(enlargeImage(columns[c].image, scale)), images.back());
            of.push_back(c);
        }
    }
    if (images.empty()) return {};
    const std::vector<TsvLine> lines =
        parseTesseractTsv(readTsv(runner, settings, images, settings.verticalLanguages,
                                  settings.verticalPageSegmentation, workFolder, "columns"));
    std::vector<RecognizedLine> out;
    for (size_t i = 0; i < images.size(); ++i) {
        // The page holds the column alone: all its words, in order, are its text.
        TsvLine all;
        for (const TsvLine& line : lines)
            if (line.page == int(i) + 1) all.words.insert(all.words.end(), line.words.begin(), line.words.end());
        RecognizedLine r;
        for (const TsvWord& word : all.words) r.text += word.text;
        // The vertical model reads a turned Latin line, which stands alone as a column too,
        // as short Latin garbage: a column is Japanese lettering.
        if (utf16Length(r.text) < 2 || 2 * countJapanese(r.text) <= countCharacters(r.text)) continue;
        // Japanese characters are about as tall as wide: more of them than the column holds
        // is what the vertical model makes of narrower Latin letters.
        const PixelBox& box = columns[of[i]].box;
        if (double(box.height) < kMinColumnPitch * box.width * double(countCharacters(r.text))) continue;
        r.confidence = lineConfidence(all);
        r.vertical = true;
        r.ownColumn = true;
        r.corners = mapBoxBack(box, Turn::None, width, height);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<RecognizedLine> recognizeImage(const Image& image, TesseractRunner& runner, const EngineSettings& settings,
                                           const fs::path& workFolder) {
    static constexpr std::array<Turn, 4> kTurns = {Turn::None, Turn::Clockwise, Turn::HalfTurn, Turn::CounterClockwise};
    static constexpr std::array<int, 4> kDegrees = {0, 90, 180, 270};
    struct Page {
        Turn turn;
        int scale;
        size_t image;  // index in pageImages
    };
    // One run of Tesseract per model over all pages: it loads its model once.
    std::vector<Page> pages, columnPages;
    std::vector<fs::path> images, columnImages;
    std::vector<Image> pageImages;  // kept for the gaps between words
    for (int scale : scalesFor(image.width(), image.height(), settings.scales)) {
        // The gaps between words are measured on the lettering as drawn: thickened ink
        // narrows them.
        const Image enlarged = enlargeImage(image, scale);
        const Image read = scale > 1 ? thickenInk(enlarged) : enlarged;
        for (size_t i = 0; i < kTurns.size(); ++i) {
            // Appended, not concatenated: GCC 12 at -O3 warns falsely (-Wrestrict) on "x" + string.
            std::string name = "x";
            name.append(std::to_string(scale)).append("-turn").append(std::to_string(kDegrees[i])).append(".png");
            images.push_back(workFolder / name);
            pageImages.push_back(turnImage(enlarged, kTurns[i]));
            savePng(scale > 1 ? turnImage(read, kTurns[i]) : pageImages.back(), images.back());
            pages.push_back({kTurns[i], scale, pageImages.size() - 1});
            if (kTurns[i] == Turn::None) {
                columnImages.push_back(images.back());
                columnPages.push_back(pages.back());
            }
        }
    }
    std::vector<RecognizedLine> readings;
    const auto collect = [&](const std::vector<TsvLine>& lines, const std::vector<Page>& of, bool vertical) {
        for (size_t i = 0; i < of.size(); ++i) {
            std::vector<RecognizedLine> page = linesOfPage(lines, int(i) + 1, of[i].turn, vertical, of[i].scale,
                                                           image.width(), image.height(), &pageImages[of[i].image]);
            readings.insert(readings.end(), page.begin(), page.end());
        }
    };
    collect(parseTesseractTsv(readTsv(runner, settings, images, settings.languages, settings.pageSegmentation,
                                      workFolder, "horizontal")),
            pages, false);
    if (!settings.uprightLanguages.empty())
        collect(parseTesseractTsv(readTsv(runner, settings, columnImages, settings.uprightLanguages,
                                          settings.pageSegmentation, workFolder, "upright")),
                columnPages, false);
    if (!settings.verticalLanguages.empty()) {
        collect(parseTesseractTsv(readTsv(runner, settings, columnImages, settings.verticalLanguages,
                                          settings.verticalPageSegmentation, workFolder, "vertical")),
                columnPages, true);
        std::vector<RecognizedLine> columns =
            readInkColumns(findInkColumns(image), runner, settings, workFolder, image.width(), image.height());
        readings.insert(readings.end(), columns.begin(), columns.end());
    }
    return mergeReadings(std::move(readings), settings.minConfidence);
}

std::string formatResult(const std::vector<RecognizedLine>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out.append(std::to_string(i + 1)).append(": ").append(lines[i].text).append(", ");
        for (size_t k = 0; k < 4; ++k) {
            if (k) out += ',';
            out.append("(").append(std::to_string(lines[i].corners[k].x)).append(",");
            out.append(std::to_string(lines[i].corners[k].y)).append(")");
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace vorlix::ocrengine
