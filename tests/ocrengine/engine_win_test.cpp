// vorlix-tesseract.exe started the way VORLIX starts an OCR program: the program quoted,
// the image path unquoted (blanks and all), the program folder as working directory.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/image.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "child_process_win.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

struct EngineRun {
    DWORD exitCode = 0;
    std::string standardError;
};

class EngineProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        fs::copy_file(programFolder() / "vorlix-tesseract.exe", folder / "vorlix-tesseract.exe");
    }

    EngineRun run(const fs::path& image) {
        const fs::path errFile = temp.file("stderr.txt");
        testing::ChildProcess engine;
        EngineRun result;
        if (!engine.start(
                folder / "vorlix-tesseract.exe",
                {.args = image.wstring(), .folder = folder, .show = SW_SHOWMINIMIZED, .standardErrorFile = errFile})) {
            ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
            return result;
        }
        // Tesseract on a loaded machine: minutes, not seconds, before calling it hung.
        EXPECT_TRUE(engine.waitForExit(240000));
        result.exitCode = engine.exitCode();
        result.standardError = readFileBytes(errFile);
        return result;
    }

    testing::TempDir temp;
    fs::path folder = temp.path() / "engine folder";
    fs::path result = folder / "result.txt";
};

TEST_F(EngineProgramTest, BlankImageGivesAnEmptyResultAndExitCodeZero) {
    const fs::path image = folder / "source.png";
    savePng(Image(300, 120, {255, 255, 255}), image);
    replaceFileAtomically(result, "1: OLD, (0,0),(1,0),(1,1),(0,1)\r\n");
    const EngineRun r = run(image);
    EXPECT_EQ(r.exitCode, 0u) << r.standardError;
    EXPECT_EQ(r.standardError, "");
    ASSERT_TRUE(fileExists(result));
    EXPECT_EQ(readFileBytes(result), "");
}

TEST_F(EngineProgramTest, FailuresLeaveAnEmptyResultAndOneLineOnStandardError) {
    struct Case {
        const char* name;
        std::string imageBytes;  // written as source.png ("" = no file)
        std::string ini;         // vorlix-tesseract.ini beside the program
        const char* says;        // part of the message
    };
    const std::string png = encodePng(Image(200, 80, {255, 255, 255}));
    const Case cases[] = {
        {"missing image", "", "", "cannot read the image"},
        {"not a PNG", "plain text", "", "cannot read the image"},
        {"no such Tesseract", png, "[Tesseract]\r\nProgram=/nonexistent/tesseract\r\n", "Tesseract failed"},
        {"unknown language", png, "[Tesseract]\r\nLanguages=xyz\r\n", "Tesseract failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path image = folder / "source.png";
        deleteFileIfExists(image);
        if (!c.imageBytes.empty()) replaceFileAtomically(image, c.imageBytes);
        deleteFileIfExists(folder / "vorlix-tesseract.ini");
        if (!c.ini.empty()) replaceFileAtomically(folder / "vorlix-tesseract.ini", c.ini);
        replaceFileAtomically(result, "1: OLD, (0,0),(1,0),(1,1),(0,1)\r\n");
        const EngineRun r = run(image);
        EXPECT_NE(r.exitCode, 0u);
        ASSERT_TRUE(fileExists(result));
        EXPECT_EQ(readFileBytes(result), "");
        EXPECT_EQ(splitLines(r.standardError).size(), 1u) << r.standardError;
        EXPECT_NE(r.standardError.find(c.says), std::string::npos) << r.standardError;
    }
}

}  // namespace
}  // namespace vorlix
