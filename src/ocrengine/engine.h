// The engine as the OCR program uses it: Tesseract's models loaded once, then any number of
// images read into text lines. Everything runs in this process on pixels in memory: no
// program is started and no file is written.
//
// An image is read in stages, each in its own file: the ink told from the background
// (ink.h), line work set aside (linework.h), text lines found at any angle (lines.h), each
// line cut out and read upright with each model (reading.h), the readings corrected
// (corrections.h) and given as four corners (output.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/image.h"
#include "ocrengine/ocr_engine.h"

namespace tesseract {
class TessBaseAPI;
}

namespace vorlix::ocrengine {

class Engine {
public:
    // Loads the models of the settings from settings.tessdataDir (a folder holding
    // eng.traineddata, jpn.traineddata, jpn_vert.traineddata), once per worker. Throws
    // EngineError, with a message for the user, when a model is missing or cannot be loaded.
    explicit Engine(const EngineSettings& settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The text lines of an image in reading order, C1 the start-top corner of each.
    std::vector<RecognizedLine> recognize(const Image& image);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Init of one Tesseract with its files read through readFileBytes (Unicode paths on
// Windows); languages like "eng+jpn". Returns Tesseract's code, 0 on success.
int initTesseract(tesseract::TessBaseAPI& api, const std::string& tessdataDir, const std::string& languages);

// The worker count for a setting: 0 means one per core, at most kDefaultWorkersAtMost. Each
// worker loads its own copy of the models (about 80 MB, and their load time); on a
// drawing's fifty or so lines, a third worker's load costs about what its reading saves,
// and under Wine, whose heap serialises the loads, far more (a 1280 x 800 sheet: 0.7 s with
// two workers, 1.1 s with four, 13 s with fifteen on a machine of fifteen cores).
inline constexpr unsigned kDefaultWorkersAtMost = 2;
unsigned workerCount(unsigned setting);

}  // namespace vorlix::ocrengine
