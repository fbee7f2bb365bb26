#include "ocrengine/engine.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <thread>

#include "base/files.h"

namespace vorlix::ocrengine {
namespace {

struct PixDeleter {
    void operator()(Pix* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// The image as 8-bit grey, dark ink on a light ground: Tesseract's LSTM models are
// trained on dark text.
PixPtr toGreyPix(const Image& image) {
    PixPtr pix(pixCreate(image.width(), image.height(), 8));
    if (!pix) throw EngineError("画像のメモリを確保できません.");
    // The most common brightness is the background; light lettering on a dark view is
    // turned over.
    std::vector<size_t> histogram(256);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x, p += 3) ++histogram[(p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8];
    }
    const bool darkGround = std::max_element(histogram.begin(), histogram.end()) - histogram.begin() < 128;
    l_uint32* data = pixGetData(pix.get());
    const l_int32 wpl = pixGetWpl(pix.get());
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* p = image.row(y);
        l_uint32* line = data + size_t(y) * wpl;
        for (int x = 0; x < image.width(); ++x, p += 3) {
            int v = (p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8;
            if (darkGround) v = 255 - v;
            SET_DATA_BYTE(line, x, v);
        }
    }
    return pix;
}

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

}  // namespace

int initTesseract(tesseract::TessBaseAPI& api, const std::string& tessdataDir, const std::string& languages) {
    std::string dir = tessdataDir;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return api.Init(dir.c_str(), 0, languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, nullptr, nullptr, false,
                    &readModelFile);
}

unsigned workerCount(unsigned setting) {
    if (setting > 0) return setting;
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Engine::Impl {
    EngineSettings settings;
    tesseract::TessBaseAPI api;
};

Engine::Engine(const EngineSettings& settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = settings;
    const std::string dir = settings.tessdataDir;
    if (initTesseract(impl_->api, dir, settings.languages) != 0)
        throw EngineError("言語データ " + settings.languages + " を読み込めません (" + dir + ").");
}

Engine::~Engine() = default;

std::vector<RecognizedLine> Engine::recognize(const Image& image) {
    std::vector<RecognizedLine> lines;
    if (image.empty()) return lines;
    PixPtr pix = toGreyPix(image);
    tesseract::TessBaseAPI& api = impl_->api;
    api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    api.SetImage(pix.get());
    if (api.Recognize(nullptr) != 0) throw EngineError("文字認識に失敗しました.");
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text) continue;
            std::string t(text.get());
            while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
            if (t.empty()) continue;
            int l = 0, tp = 0, r = 0, b = 0;
            if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &tp, &r, &b)) continue;
            RecognizedLine line;
            line.text = t;
            line.confidence = it->Confidence(tesseract::RIL_TEXTLINE);
            line.corners = {Corner{l, tp}, Corner{r, tp}, Corner{r, b}, Corner{l, b}};
            if (line.confidence >= impl_->settings.minConfidence) lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    return lines;
}

}  // namespace vorlix::ocrengine
