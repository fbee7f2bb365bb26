// vorlix-tesseract built natively: the same run and contract as the Windows program (the
// image path as the arguments, tessdata/ beside the program, result.txt or
// vorlix-tesseract.log in the working folder), for the native tests and for measuring the
// engine without Wine.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "base/files.h"
#include "ocrengine/program.h"

int main(int argc, char** argv) {
    using namespace vorlix;
    using namespace vorlix::ocrengine;
    try {
        silenceLibraryMessages();
        std::string image;
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of +.
        for (int i = 1; i < argc; ++i) {
            if (i > 1) image.append(" ");
            image.append(argv[i]);
        }
        std::error_code ec;
        fs::path work = fs::current_path(ec);
        if (ec) work = ".";
        ProgramRun run{
            .imagePath = pathFromUtf8(image),
            .programFolder = programFolder(),
            .workFolder = work,
            .reportError = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); },
            .endProcess = [](int code) { std::_Exit(code); },
        };
        return runProgram(run);
    } catch (...) {
        std::fputs("vorlix-tesseract を開始できません.\n", stderr);
        return kExitFailure;
    }
}
