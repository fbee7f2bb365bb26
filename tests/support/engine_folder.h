// The Tesseract engine put into a program folder the way a user has it there:
// vorlix-tesseract.exe and tessdata\ with its models, copied from the build tree beside
// the test (the build puts the models there), and nothing else.
#pragma once

#include <initializer_list>
#include <string>

#include "base/files.h"

namespace vorlix::testing {

// No models: no tessdata folder either.
inline void installTesseractEngine(const fs::path& folder,
                                   std::initializer_list<const char*> models = {"eng", "jpn", "jpn_vert"}) {
    constexpr auto overwrite = fs::copy_options::overwrite_existing;
    fs::create_directories(folder);
    fs::copy_file(programFolder() / "vorlix-tesseract.exe", folder / "vorlix-tesseract.exe", overwrite);
    if (models.size() == 0) return;
    fs::create_directories(folder / "tessdata");
    for (const char* model : models) {
        const std::string file = std::string(model) + ".traineddata";
        fs::copy_file(programFolder() / "tessdata" / file, folder / "tessdata" / file, overwrite);
    }
}

}  // namespace vorlix::testing
