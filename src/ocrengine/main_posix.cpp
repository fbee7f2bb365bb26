// vorlix-tesseract built natively: the same engine and contract as the Windows program
// (the image path as the arguments, result.txt in the working folder), for the native
// tests and for measuring the engine without Wine.
#include <cstdio>
#include <exception>
#include <string>

#include "base/files.h"
#include "base/image.h"
#include "base/settings.h"
#include "ocrengine/engine.h"

int main(int argc, char** argv) {
    using namespace vorlix;
    using namespace vorlix::ocrengine;
    if (argc < 2) {
        std::fputs("usage: vorlix-tesseract IMAGE-PATH\n", stderr);
        return 2;
    }
    std::string imagePath = argv[1];
    for (int i = 2; i < argc; ++i) imagePath += std::string(" ") + argv[i];
    try {
        EngineSettings settings = readEngineSettings(IniFile::load(programFolder() / kEngineSettingsFile));
        const Image image = loadPng(fs::path(imagePath));
        Engine engine(settings);
        replaceFileAtomically(fs::current_path() / "result.txt", formatResult(engine.recognize(image)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlix-tesseract: %s\n", e.what());
        return 1;
    }
    return 0;
}
