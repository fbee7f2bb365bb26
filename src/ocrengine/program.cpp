#include "ocrengine/program.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "ocrengine/engine.h"

namespace vorlix::ocrengine {
namespace {

class TesseractProgramEngine : public ProgramEngine {
public:
    void load(const EngineSettings& settings) override { engine_ = std::make_unique<Engine>(settings); }
    std::string read(const Image& image) override { return formatResult(engine_->recognize(image)); }

private:
    std::unique_ptr<Engine> engine_;
};

// The one end of a run, whichever comes first: the result written, or a failure reported.
// The time limit ends a run from its own thread while the engine still works, and what the
// engine then brings must not become a result.
class RunEnd {
public:
    explicit RunEnd(const ProgramRun& run) : run_(run) {}

    // Reports the failure unless the run has ended; true when this call ended it.
    bool fail(int code, const std::string& reason) {
        std::lock_guard lock(mutex_);
        if (code_) return false;
        failLocked(code, reason);
        return true;
    }

    void succeed(const std::string& result) {
        std::lock_guard lock(mutex_);
        if (code_) return;
        const fs::path file = run_.workFolder / kResultFileName;
        try {
            replaceFileAtomically(file, result);
        } catch (const std::exception&) {
            failLocked(kExitFailure, "OCR 結果ファイル " + pathToUtf8(file) + " に書き込めません.");
            return;
        }
        code_ = kExitSuccess;
        deleteFileIfExists(run_.workFolder / kEngineLogFile);
    }

    int code() {
        std::lock_guard lock(mutex_);
        return code_.value_or(kExitFailure);
    }

private:
    void failLocked(int code, const std::string& reason) {
        code_ = code;
        try {
            std::string line = reason;
            for (char& c : line)
                if (c == '\r' || c == '\n') c = ' ';
            if (run_.reportError) run_.reportError(line);
            replaceFileAtomically(run_.workFolder / kEngineLogFile, line + "\r\n");
        } catch (...) {
            // The exit code still tells the failure.
        }
    }

    const ProgramRun& run_;
    std::mutex mutex_;
    std::optional<int> code_;
};

// Calls onExpiry from a thread of its own once the time has passed, unless destroyed first.
class TimeLimit {
public:
    TimeLimit(std::chrono::seconds limit, std::function<void()> onExpiry)
        : thread_([this, deadline = std::chrono::steady_clock::now() + limit, onExpiry = std::move(onExpiry)] {
              std::unique_lock lock(mutex_);
              if (!stopped_.wait_until(lock, deadline, [this] { return stop_; })) {
                  lock.unlock();
                  onExpiry();
              }
          }) {}
    ~TimeLimit() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;  // last: it uses the members above
};

// The models of the settings, each once: "eng+jpn" and "jpn_vert" give eng, jpn and jpn_vert.
std::vector<std::string> modelsNeeded(const EngineSettings& settings) {
    std::vector<std::string> names;
    for (const std::string& list : {settings.languages, settings.verticalLanguages}) {
        for (std::string_view rest = list; !rest.empty();) {
            const size_t plus = rest.find('+');
            const std::string name(trimBlanks(rest.substr(0, plus)));
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
        }
    }
    return names;
}

void runSteps(const ProgramRun& run, RunEnd& end) {
    // A result or a reason left by an earlier run would be taken for this run's.
    deleteFileIfExists(run.workFolder / kEngineLogFile);
    const fs::path result = run.workFolder / kResultFileName;
    if (!deleteFileIfExists(result)) {
        end.fail(kExitFailure, "以前の OCR 結果ファイル " + pathToUtf8(result) + " を削除できません.");
        return;
    }
    EngineSettings settings = readEngineSettings(IniFile::load(run.programFolder / kEngineSettingsFile));
    const int seconds = settings.timeLimitSeconds;
    TimeLimit limit(std::chrono::seconds(seconds), [&run, &end, seconds] {
        if (end.fail(kExitTimeLimit,
                     "文字認識が制限時間 (" + std::to_string(seconds) + " 秒) を過ぎたため打ち切りました.") &&
            run.endProcess)
            run.endProcess(kExitTimeLimit);
    });

    if (run.imagePath.empty()) {
        end.fail(kExitUsage, "画像ファイルが指定されていません. 使い方: vorlix-tesseract.exe 画像ファイル");
        return;
    }
    const std::string imageName = pathToUtf8(run.imagePath);
    Image image;
    try {
        image = loadPng(run.imagePath);
    } catch (const ImageError&) {
        end.fail(kExitImage, "画像ファイル " + imageName + " は PNG 画像として読み込めません.");
        return;
    } catch (const FileError&) {
        end.fail(kExitImage, "画像ファイル " + imageName +
                                 (fileExists(run.imagePath) ? " を読み込めません." : " が見つかりません."));
        return;
    }

    const fs::path models = tessdataFolder(settings, run.programFolder);
    std::error_code ec;
    if (!fs::is_directory(models, ec)) {
        end.fail(kExitLanguageData, "言語データのフォルダ " + pathToUtf8(models) + " が見つかりません.");
        return;
    }
    // Tesseract loads what it finds of "eng+jpn" and reads on with less: a missing model
    // would go unnoticed but for the poorer readings.
    for (const std::string& language : modelsNeeded(settings)) {
        const fs::path file = models / pathFromUtf8(language + ".traineddata");
        if (!fileExists(file)) {
            end.fail(kExitLanguageData, "言語データ " + pathToUtf8(file) + " が見つかりません.");
            return;
        }
    }
    settings.tessdataDir = pathToUtf8(models);
    std::unique_ptr<ProgramEngine> engine = run.makeEngine();
    try {
        engine->load(settings);
    } catch (const EngineError& e) {
        end.fail(kExitLanguageData, e.what());
        return;
    }
    std::string text;
    try {
        text = engine->read(image);
    } catch (const EngineError& e) {
        end.fail(kExitFailure, e.what());
        return;
    }
    end.succeed(text);
}

}  // namespace

fs::path tessdataFolder(const EngineSettings& settings, const fs::path& programFolder) {
    const std::string_view set = trimBlanks(settings.tessdataDir);
    if (set.empty()) return (programFolder / kTessdataFolderName).lexically_normal();
    const fs::path dir = pathFromUtf8(set);
    return (dir.is_absolute() ? dir : programFolder / dir).lexically_normal();
}

std::unique_ptr<ProgramEngine> makeTesseractEngine() { return std::make_unique<TesseractProgramEngine>(); }

int runProgram(const ProgramRun& run) {
    RunEnd end(run);
    try {
        runSteps(run, end);
    } catch (const std::bad_alloc&) {
        end.fail(kExitOutOfMemory, "メモリが足りません.");
    } catch (const std::exception& e) {
        end.fail(kExitFailure, std::string("文字認識に失敗しました (") + e.what() + ").");
    } catch (...) {
        end.fail(kExitFailure, "文字認識に失敗しました.");
    }
    return end.code();
}

void silenceLibraryMessages() {
    setMsgSeverity(L_SEVERITY_NONE);
    // debug_file is one of Tesseract's global parameters: set through any instance, it holds
    // for those the engine makes. "/dev/null" is Tesseract's own word for no output, also on
    // Windows.
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
}

}  // namespace vorlix::ocrengine
