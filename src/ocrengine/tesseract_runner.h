// The platform's way to run Tesseract: posix_spawn natively; on Windows tesseract.exe
// through CreateProcess, or under Wine Debian's /usr/bin/tesseract through Wine's own
// spawn (a Linux program started through CreateProcess gives no usable process handle).
#pragma once

#include <memory>

#include "ocrengine/ocr_engine.h"

namespace vorlix::ocrengine {

// Fills in settings.program when it is empty (the platform's default, or what PATH
// holds) and returns the runner for it. Throws EngineError when there is no Tesseract.
std::unique_ptr<TesseractRunner> makeTesseractRunner(EngineSettings& settings);

}  // namespace vorlix::ocrengine
