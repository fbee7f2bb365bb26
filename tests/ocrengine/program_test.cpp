// The OCR program's run: where it finds its models, and that every failure leaves no
// result.txt but one line in vorlix-tesseract.log and the same line reported. The rules of
// the run are checked with a fake engine where the real one cannot be made to fail on
// demand (time limit, memory); the language data with Debian's Tesseract.
#include "ocrengine/program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "base/files.h"
#include "base/image.h"
#include "base/text.h"
#include "temp_dir.h"

namespace vorlix::ocrengine {
namespace {

// Runs runProgram in a scratch program folder and work folder per test, then compares its exit
// code, result.txt, the log and the lines reported. A test first lays out model files and, where
// needed, vorlix-tesseract.ini, because the run looks these up itself; then it calls runReal, or
// runWith with a FakeEngine. Both leave traces of an earlier run in place first, so a success has
// to replace them and a failure has to clear them. Failing runs mostly end in expectFailure, which
// ties the log to what was reported. The folder named here holds the real models that useModels
// links to.
const fs::path kSystemModels = "/usr/share/tesseract-ocr/5/tessdata";

TEST(TessdataFolderTest, BesideTheProgramUnlessTheSettingNamesOne) {
    const fs::path program = "/opt/vorlix/";
    struct Case {
        const char* setting;
        fs::path folder;
    };
    // A blank setting counts as none. A relative one is trimmed and joined to the program folder
    // with ".." resolved: /opt/vorlix/ and " ../shared/tessdata " give /opt/shared/tessdata. Paths
    // compare element by element, so a result still holding ".." would not match. Blanks inside a
    // name stay.
    const Case cases[] = {
        {"", "/opt/vorlix/tessdata"},       {"  ", "/opt/vorlix/tessdata"},
        {"models", "/opt/vorlix/models"},   {" ../shared/tessdata ", "/opt/shared/tessdata"},
        {"/srv/tessdata", "/srv/tessdata"}, {"/srv/モデル データ/", "/srv/モデル データ/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EngineSettings settings;
        settings.tessdataDir = c.setting;
        EXPECT_EQ(tessdataFolder(settings, program), c.folder);
    }
}

// Calls `onRead` for each image; tells the folder it was loaded from.
class FakeEngine : public ProgramEngine {
public:
    // loadedFrom is borrowed and may be null; the string must outlive the engine.
    explicit FakeEngine(std::function<std::string()> onRead, std::string* loadedFrom = nullptr)
        : onRead_(std::move(onRead)), loadedFrom_(loadedFrom) {}
    // Keeps the folder as the run hands it over, so a test can see whether a relative setting was
    // resolved before it got here.
    void load(const EngineSettings& settings) override {
        if (loadedFrom_) *loadedFrom_ = settings.tessdataDir;
    }
    // Whatever onRead_ throws passes straight to the run; that is how the tests bring about engine
    // errors and lack of memory.
    std::string read(const Image&) override { return onRead_(); }

private:
    std::function<std::string()> onRead_;
    std::string* loadedFrom_;
};

class ProgramRunTest : public ::testing::Test {
public:
    void SetUp() override {
        fs::create_directories(program);
        // The work folder has to exist before the next step, which saves the blank white image
        // into it.
        fs::create_directories(work);
        savePng(Image(120, 40, {255, 255, 255}), image);
    }

    // Runs the program as a user would, with a result and a log of an earlier run left over.
    int runWith(ProgramRun run) {
        // The leftovers make the checks count: without them, a run that never touched an old
        // result.txt or log would pass as well.
        replaceFileAtomically(result, "1: OLD, (0,0),(1,0),(1,1),(0,1)\r\n");
        replaceFileAtomically(log, "an earlier run's reason\r\n");
        run.programFolder = program;
        run.workFolder = work;
        // The time limit works on a thread of its own, so a line may be reported from outside the
        // test's thread; hence the lock.
        run.reportError = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            reported.push_back(line);
        };
        // A run that should not be ended fails its test here instead of killing the test process.
        // A test that expects the ending passes its own handler, which is kept.
        if (!run.endProcess) run.endProcess = [](int) { ADD_FAILURE() << "the process was ended"; };
        return runProgram(run);
    }
    // No makeEngine is set, so the run uses the real engine. An empty path stands for no image
    // given.
    int runReal(const fs::path& imagePath) { return runWith({.imagePath = imagePath}); }

    void useModels(std::initializer_list<const char*> languages) {
        fs::create_directories(program / "tessdata");
        for (const char* l : languages) {
            const std::string file = std::string(l) + ".traineddata";
            // Throws if the link is already there, so call this once per fresh program folder.
            fs::create_symlink(kSystemModels / file, program / "tessdata" / file);
        }
    }

    // Model files for a fake engine, which reads none of them.
    void placeholderModels(const fs::path& folder) {
        // Empty files are enough, since the run checks that the models of its default languages
        // exist before the engine loads them. Callers create the folder first.
        for (const char* l : {"eng", "jpn", "jpn_vert"})
            replaceFileAtomically(folder / (std::string(l) + ".traineddata"), "");
    }

    // A failure: no result.txt, the reason in the log and reported, the same single line.
    void expectFailure(const std::string& says) {
        EXPECT_FALSE(fileExists(result));
        // ASSERT leaves only this helper; the calling test goes on with its next case.
        ASSERT_TRUE(fileExists(log));
        const std::vector<std::string> logLines = splitLines(readFileBytes(log));
        // One line also proves that the old log was replaced: appending would give two, the
        // earlier reason and the new one.
        ASSERT_EQ(logLines.size(), 1u) << readFileBytes(log);
        EXPECT_NE(logLines[0].find(says), std::string::npos) << logLines[0];
        // Compares the whole list, so a test with several runs must clear reported before each.
        EXPECT_EQ(reported, logLines);
    }

    // Members are initialised in the order declared, and each path below is built from one above
    // it; keep that order.
    testing::TempDir temp;
    // The blank and the Japanese letters put each run through a folder name that is not plain
    // ASCII.
    fs::path program = temp / "プログラム 設計部";
    fs::path work = temp / "work";
    fs::path image = work / "source.png";
    fs::path result = work / "result.txt";
    fs::path log = work / "vorlix-tesseract.log";
    std::mutex mutex;
    std::vector<std::string> reported;
};

TEST_F(ProgramRunTest, FailuresBeforeReadingLeaveOnlyTheirReason) {
    struct Case {
        const char* name;
        std::function<void(ProgramRunTest&)> arrange;
        fs::path imagePath;  // relative to the work folder; empty: none given
        int code;
        const char* says;
    };
    // The order of the run's checks shows here: the first three cases have no models either, yet
    // expect the usage or image code, so the image is checked before the language data.
    const Case cases[] = {
        {"no image given", nullptr, "", kExitUsage, "画像ファイルが指定されていません"},
        {"missing image", nullptr, "missing.png", kExitImage, "missing.png が見つかりません."},
        {"not a PNG", [](ProgramRunTest& t) { replaceFileAtomically(t.work / "text.png", "plain text"); }, "text.png",
         kExitImage, "text.png は PNG 画像として読み込めません."},
        {"no tessdata folder", nullptr, "source.png", kExitLanguageData, "言語データのフォルダ "},
        {"TessdataDir names a missing folder",
         [](ProgramRunTest& t) {
             // The default folder is complete, so this fails only if the run does not fall back to
             // it when the named folder is missing.
             t.useModels({"eng", "jpn", "jpn_vert"});
             replaceFileAtomically(t.program / "vorlix-tesseract.ini", "[Tesseract]\r\nTessdataDir=models\r\n");
         },
         "source.png", kExitLanguageData, "models が見つかりません."},
        {"jpn missing",
         [](ProgramRunTest& t) {
             t.useModels({"eng", "jpn_vert"});
         },
         "source.png", kExitLanguageData, "jpn.traineddata が見つかりません."},
        {"jpn_vert missing",
         [](ProgramRunTest& t) {
             t.useModels({"eng", "jpn"});
         },
         "source.png", kExitLanguageData, "jpn_vert.traineddata が見つかりません."},
        {"a model Tesseract cannot load",
         [](ProgramRunTest& t) {
             fs::create_directories(t.program / "tessdata");
             replaceFileAtomically(t.program / "tessdata" / "eng.traineddata", "not a model");
             // With the other language lists empty, eng is the only model needed. Its file exists,
             // so the failure comes from loading it, not from the check for missing files.
             replaceFileAtomically(t.program / "vorlix-tesseract.ini",
                                   "[Tesseract]\r\nLanguages=eng\r\nUprightLanguages=\r\nVerticalLanguages=\r\n");
         },
         "source.png", kExitLanguageData, "eng"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the models and settings of the case before. Links are removed, not the system
        // models they point to.
        fs::remove_all(program);
        fs::create_directories(program);
        reported.clear();
        if (c.arrange) c.arrange(*this);
        // An empty path is passed on as it is; joined to work it would name the work folder and no
        // longer mean "none given".
        EXPECT_EQ(runReal(c.imagePath.empty() ? fs::path() : work / c.imagePath), c.code);
        expectFailure(c.says);
    }
}

TEST_F(ProgramRunTest, BlankImageIsAnEmptyResultAndRemovesTheOldReason) {
    useModels({"eng", "jpn", "jpn_vert"});
    EXPECT_EQ(runReal(image), kExitSuccess);
    ASSERT_TRUE(fileExists(result));
    // The file exists but is empty: nothing to read is a success, and the old line planted by
    // runWith is gone.
    EXPECT_EQ(readFileBytes(result), "");
    EXPECT_FALSE(fileExists(log));
    EXPECT_TRUE(reported.empty());
}

TEST_F(ProgramRunTest, ReadsLetteringWithTheModelsBesideIt) {
    const char* font = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!fileExists("/usr/bin/convert") || !fileExists(font)) GTEST_SKIP() << "needs ImageMagick and IPA Gothic";
    useModels({"eng", "jpn", "jpn_vert"});
    const fs::path drawn = work / "drawn.png";
    const std::string command = std::string("convert -size 640x160 xc:black -font ") + font +
                                " -pointsize 36 -fill white -annotate +20+60 'DRAWING 4711' '" + pathToUtf8(drawn) +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(runReal(drawn), kExitSuccess) << (reported.empty() ? "" : reported[0]);
    const std::vector<std::string> lines = splitLines(readFileBytes(result));
    ASSERT_EQ(lines.size(), 1u) << readFileBytes(result);
    // Only the number, the text and the start of the corners are compared; the coordinates are
    // left open.
    EXPECT_TRUE(lines[0].starts_with("1: DRAWING 4711, (")) << lines[0];
    EXPECT_FALSE(fileExists(log));
}

TEST_F(ProgramRunTest, TheSettingsFolderOfModelsReachesTheEngine) {
    fs::create_directories(program / "models");
    placeholderModels(program / "models");
    replaceFileAtomically(program / "vorlix-tesseract.ini", "[Tesseract]\r\nTessdataDir=models\r\n");
    std::string loadedFrom;
    EXPECT_EQ(runWith({.imagePath = image,
                       .makeEngine =
                           [&] {
                               return std::make_unique<FakeEngine>(
                                   [] { return std::string("1: A, (0,0),(1,0),(1,1),(0,1)\r\n"); }, &loadedFrom);
                           }}),
              kExitSuccess);
    // The settings file says just "models", the engine was given the full path. The setting is
    // UTF-8 text, so it is converted before comparing.
    EXPECT_EQ(pathFromUtf8(loadedFrom), program / "models");
    EXPECT_EQ(readFileBytes(result), "1: A, (0,0),(1,0),(1,1),(0,1)\r\n");
}

TEST_F(ProgramRunTest, FailuresWhileReadingLeaveNoResult) {
    fs::create_directories(program / "tessdata");
    placeholderModels(program / "tessdata");
    struct Case {
        const char* name;
        std::function<std::string()> read;
        int code;
        const char* says;
    };
    // An EngineError's text is reported as it stands, bad_alloc has its own exit code, and another
    // exception's text goes in brackets after the general message. The lambdas only throw, so they
    // must name their return type to fit the std::function.
    const Case cases[] = {
        {"engine error", []() -> std::string { throw EngineError("文字認識に失敗しました."); }, kExitFailure,
         "文字認識に失敗しました."},
        {"out of memory", []() -> std::string { throw std::bad_alloc(); }, kExitOutOfMemory, "メモリが足りません."},
        {"unexpected error", []() -> std::string { throw std::runtime_error("vector too long"); }, kExitFailure,
         "文字認識に失敗しました (vector too long)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        EXPECT_EQ(runWith({.imagePath = image, .makeEngine = [&] { return std::make_unique<FakeEngine>(c.read); }}),
                  c.code);
        expectFailure(c.says);
    }
}

TEST_F(ProgramRunTest, ResultThatCannotGoIsAFailureBeforeAnyReading) {
    fs::create_directories(program / "tessdata");
    placeholderModels(program / "tessdata");
    bool read = false;
    ProgramRun run{.imagePath = image, .makeEngine = [&] {
                       return std::make_unique<FakeEngine>([&] {
                           read = true;
                           return std::string();
                       });
                   }};
    // Filled in by hand because runWith would plant a file at result, where this test needs a
    // folder.
    run.programFolder = program;
    run.workFolder = work;
    run.reportError = [this](const std::string& line) { reported.push_back(line); };
    fs::create_directories(result / "held");  // a folder where result.txt belongs cannot be deleted as a file
    EXPECT_EQ(runProgram(run), kExitFailure);
    // The old result is removed before the engine reads, so a run that cannot remove it stops
    // early.
    EXPECT_FALSE(read);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("を削除できません."), std::string::npos) << reported[0];
    EXPECT_EQ(splitLines(readFileBytes(log)), reported);
}

TEST_F(ProgramRunTest, TimeLimitEndsTheRunAndWhatTheEngineBringsLaterIsDropped) {
    fs::create_directories(program / "tessdata");
    placeholderModels(program / "tessdata");
    replaceFileAtomically(program / "vorlix-tesseract.ini", "[Tesseract]\r\nTimeLimit=1\r\n");
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> endedWith;
    // The engine comes back only after the process was told to end (or after a minute).
    auto slowRead = [&] {
        std::unique_lock lock(m);
        // Waiting releases m, so the handler below can record the code. The condition is tested
        // before waiting too, so an early signal is not lost, and the minute keeps a run that
        // never ends the process from hanging the test.
        cv.wait_for(lock, std::chrono::minutes(1), [&] { return !endedWith.empty(); });
        return std::string("1: LATE, (0,0),(1,0),(1,1),(0,1)\r\n");
    };
    const int code = runWith({.imagePath = image,
                              .endProcess =
                                  [&](int c) {
                                      {
                                          // The inner block frees the lock before notifying, so
                                          // the woken reader can take it at once.
                                          std::lock_guard lock(m);
                                          endedWith.push_back(c);
                                      }
                                      cv.notify_all();
                                  },
                              .makeEngine = [&] { return std::make_unique<FakeEngine>(slowRead); }});
    // This handler returns instead of ending the process, so the run carries on and receives the
    // LATE line; it must still answer with the time limit's code.
    EXPECT_EQ(code, kExitTimeLimit);
    EXPECT_EQ(endedWith, std::vector<int>{kExitTimeLimit});
    expectFailure("制限時間 (1 秒)");
}

TEST_F(ProgramRunTest, RunWithinTheTimeLimitEndsNothing) {
    fs::create_directories(program / "tessdata");
    placeholderModels(program / "tessdata");
    replaceFileAtomically(program / "vorlix-tesseract.ini", "[Tesseract]\r\nTimeLimit=1\r\n");
    EXPECT_EQ(runWith({.imagePath = image,
                       .makeEngine = [] { return std::make_unique<FakeEngine>([] { return std::string(); }); }}),
              kExitSuccess);
    // The limit's thread is gone with the run: nothing reports after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The pause of 1.5 s outlasts the 1 s limit, so a timer left running would have fired by now,
    // adding a line here or tripping the default endProcess.
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(fileExists(result));
}

}  // namespace
}  // namespace vorlix::ocrengine
