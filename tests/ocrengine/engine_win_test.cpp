// vorlix-tesseract.exe as a user has it and as VORLIX starts it: the exe and tessdata\ in a
// program folder whose path holds blanks and Japanese characters, TEMP and TMP under a
// Japanese user folder, the program quoted, the image path unquoted (blanks and all), the
// program folder as working directory.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/image.h"
#include "base/text.h"
#include "child_process_win.h"
#include "engine_folder.h"
#include "ocrengine/program.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using namespace ocrengine;

struct EngineRun {
    DWORD exitCode = 0;
    std::string standardError;
};

// The light pixels' box within rows [top, bottom): where the lettering of the capture is.
struct Box {
    int left, top, right, bottom;  // right and bottom one past the last pixel
};
std::optional<Box> lightInk(const Image& image, int top, int bottom) {
    std::optional<Box> box;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgb p = image.pixel(x, y);
            if (p.r + p.g + p.b < 3 * 128) continue;
            if (!box) box = Box{x, y, x + 1, y + 1};
            box->left = std::min(box->left, x), box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1), box->bottom = std::max(box->bottom, y + 1);
        }
    return box;
}

// The corners of a result line "N: TEXT, (x,y),(x,y),(x,y),(x,y)" and its text.
struct ResultLine {
    std::string text;
    int c[8] = {};
};
std::optional<ResultLine> parseLine(const std::string& line) {
    const size_t colon = line.find(": "), corners = line.rfind(", (");
    if (colon == std::string::npos || corners == std::string::npos || corners < colon) return std::nullopt;
    ResultLine r;
    r.text = line.substr(colon + 2, corners - colon - 2);
    if (std::sscanf(line.c_str() + corners + 2, "(%d,%d),(%d,%d),(%d,%d),(%d,%d)", &r.c[0], &r.c[1], &r.c[2], &r.c[3],
                    &r.c[4], &r.c[5], &r.c[6], &r.c[7]) != 8)
        return std::nullopt;
    return r;
}

bool hasJapanese(const std::string& utf8) {
    for (char16_t u : toUtf16(utf8))
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF)) return true;
    return false;
}

class EngineProgramTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(userTemp); }

    // Starts the exe as VORLIX does, with a result and a reason of an earlier run left over.
    EngineRun run(const std::wstring& args) { return runIn(folder, args); }
    EngineRun runIn(const fs::path& work, const std::wstring& args) {
        replaceFileAtomically(work / "result.txt", "1: OLD, (0,0),(1,0),(1,1),(0,1)\r\n");
        replaceFileAtomically(work / "vorlix-tesseract.log", "an earlier run's reason\r\n");
        const fs::path errFile = temp.file("stderr.txt");
        testing::ChildProcess engine;
        EngineRun r;
        if (!engine.start(folder / "vorlix-tesseract.exe",
                          {.args = args,
                           .folder = work,
                           .show = SW_SHOWMINIMIZED,
                           .environment = {{L"TEMP", userTemp.wstring()}, {L"TMP", userTemp.wstring()}},
                           .standardErrorFile = errFile})) {
            ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
            return r;
        }
        // Tesseract on a loaded machine: minutes, not seconds, before calling it hung.
        EXPECT_TRUE(engine.waitForExit(240000));
        r.exitCode = engine.exitCode();
        r.standardError = readFileBytes(errFile);
        return r;
    }

    // What the program folder holds besides tessdata's contents.
    std::set<std::string> folderNames() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(pathToUtf8(e.path().filename()));
        return names;
    }

    // A failure as the user meets it: one Japanese line on standard error, the same in the
    // log, no result.txt, and nothing written anywhere else.
    void expectFailure(const EngineRun& r, DWORD code, const std::string& says) {
        EXPECT_EQ(r.exitCode, code) << r.standardError;
        EXPECT_FALSE(fileExists(result));
        ASSERT_TRUE(fileExists(log));
        const std::vector<std::string> logLines = splitLines(readFileBytes(log));
        ASSERT_EQ(logLines.size(), 1u) << readFileBytes(log);
        EXPECT_EQ(splitLines(r.standardError), logLines);
        EXPECT_TRUE(hasJapanese(logLines[0])) << logLines[0];
        EXPECT_NE(logLines[0].find(says), std::string::npos) << logLines[0];
        EXPECT_TRUE(fs::is_empty(userTemp));
    }

    testing::TempDir temp;
    fs::path folder = (temp / "設計部 図面/VORLIX ツール").make_preferred();
    fs::path userTemp = (temp / "Users/設計部/AppData/Local/Temp").make_preferred();
    fs::path result = folder / "result.txt";
    fs::path log = folder / "vorlix-tesseract.log";
    fs::path source = folder / "source.png";
    const Image capture = loadPng(programFolder() / "testdata" / "engine" / "capture.png");
};

TEST_F(EngineProgramTest, ReadsACaptureWithNothingButItsModelsBesideIt) {
    testing::installTesseractEngine(folder);
    savePng(capture, source);
    const EngineRun r = run(source.wstring());
    EXPECT_EQ(r.exitCode, DWORD(kExitSuccess)) << r.standardError;
    EXPECT_EQ(r.standardError, "");
    EXPECT_FALSE(fileExists(log));
    EXPECT_EQ(folderNames(), (std::set<std::string>{"vorlix-tesseract.exe", "tessdata", "source.png", "result.txt"}));
    EXPECT_TRUE(fs::is_empty(userTemp));

    ASSERT_TRUE(fileExists(result));
    const std::string text = readFileBytes(result);
    SCOPED_TRACE(text);
    // capture.png: "DRAWING 4711" in its upper half, "SCALE 1:50" in its lower half.
    const struct {
        const char* text;
        int top, bottom;
    } expected[] = {{"DRAWING 4711", 0, 100}, {"SCALE 1:50", 100, 200}};
    const std::vector<std::string> lines = splitLines(text);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            const auto parsed = parseLine(l);
            return parsed && parsed->text == e.text;
        });
        ASSERT_NE(line, lines.end());
        const ResultLine read = *parseLine(*line);
        const std::optional<Box> ink = lightInk(capture, e.top, e.bottom);
        ASSERT_TRUE(ink);
        EXPECT_NEAR(read.c[0], ink->left, 4);  // C1 top-left
        EXPECT_NEAR(read.c[1], ink->top, 4);
        EXPECT_NEAR(read.c[4], ink->right, 4);  // C3 bottom-right
        EXPECT_NEAR(read.c[5], ink->bottom, 4);
    }
}

// The models are found beside the exe, not in the working folder, which gets the result.
TEST_F(EngineProgramTest, WorkingFolderElsewhereGetsTheResult) {
    testing::installTesseractEngine(folder);
    const fs::path work = (temp / "作業 フォルダ").make_preferred();
    fs::create_directories(work);
    savePng(capture, work / "source.png");
    const EngineRun r = runIn(work, (work / "source.png").wstring());
    EXPECT_EQ(r.exitCode, DWORD(kExitSuccess)) << r.standardError;
    EXPECT_NE(readFileBytes(work / "result.txt").find("DRAWING 4711"), std::string::npos);
    EXPECT_FALSE(fileExists(work / "vorlix-tesseract.log"));
    EXPECT_EQ(folderNames(), (std::set<std::string>{"vorlix-tesseract.exe", "tessdata"}));
}

TEST_F(EngineProgramTest, FailuresLeaveNoResultButTheirReason) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> models;
        std::optional<std::string> imageBytes;  // source.png; none: no such file
        bool giveImage;                         // the path on the command line
        DWORD code;
        const char* says;
        const char* ini = nullptr;          // vorlix-tesseract.ini
        const char* brokenModel = nullptr;  // a file in tessdata that is no model
    };
    const std::string png = encodePng(capture);
    const Case cases[] = {
        {"no tessdata folder", {}, png, true, kExitLanguageData, "tessdata が見つかりません."},
        {"jpn missing", {"eng", "jpn_vert"}, png, true, kExitLanguageData, "jpn.traineddata が見つかりません."},
        {"not a PNG", {"eng", "jpn", "jpn_vert"}, "plain text", true, kExitImage, "読み込めません."},
        {"image missing", {"eng", "jpn", "jpn_vert"}, std::nullopt, true, kExitImage, "source.png が見つかりません."},
        {"no image given", {"eng", "jpn", "jpn_vert"}, png, false, kExitUsage, "画像ファイルが指定されていません."},
        // Tesseract's own complaints about the file stay off standard error.
        {"a model Tesseract cannot load",
         {"eng"},
         png,
         true,
         kExitLanguageData,
         "eng",
         "[Tesseract]\r\nLanguages=eng\r\nUprightLanguages=\r\nVerticalLanguages=\r\n",
         "eng.traineddata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        testing::installTesseractEngine(folder, c.models);
        if (c.ini) replaceFileAtomically(folder / "vorlix-tesseract.ini", c.ini);
        if (c.brokenModel) replaceFileAtomically(folder / "tessdata" / c.brokenModel, "not a model");
        if (c.imageBytes) replaceFileAtomically(source, *c.imageBytes);
        expectFailure(run(c.giveImage ? source.wstring() : L""), c.code, c.says);
    }
}

TEST_F(EngineProgramTest, EndsItselfAtTheTimeLimitWithoutAResult) {
    testing::installTesseractEngine(folder);
    replaceFileAtomically(folder / "vorlix-tesseract.ini", "[Tesseract]\r\nTimeLimit=1\r\n");
    // The capture many times over: far more than a second's reading.
    constexpr int across = 6, down = 16;
    Image big(capture.width() * across, capture.height() * down, {0, 0, 0});
    for (int i = 0; i < across * down; ++i)
        copyRect(capture, {0, 0, capture.width(), capture.height()}, big,
                 {i % across * capture.width(), i / across * capture.height()});
    savePng(big, source);
    expectFailure(run(source.wstring()), kExitTimeLimit, "制限時間 (1 秒)");
}

}  // namespace
}  // namespace vorlix
