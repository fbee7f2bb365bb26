#include "app/main_window.h"

#include "base/image.h"
#include "base/settings.h"

namespace vorlix {

namespace {

// Read once at each capture, so that a changed choice counts without a restart; never written.
std::string ocrProgramSetting(const fs::path& settingsFile) { return chosenOcrProgram(IniFile::load(settingsFile)); }

// Far beyond any page or line an OCR program recognises. A result this large is the OCR
// program's fault, and an edit field given a line of megabytes stops the window for minutes.
constexpr uintmax_t kMaxResultFileBytes = uintmax_t(64) << 20;
constexpr size_t kMaxResultLineBytes = size_t(64) << 10;

}  // namespace

// Capture of a drawing region and its recognition.
void TForm102::Button2Click() {
    // The OCR wait handles messages: a second click then must not start a second capture.
    if (refusedWhileBusy()) return;
    BusyScope scope(*this);
    Memo1->clear();
    captureOcrProgram_ = ocrProgramSetting(env_.settingsFile);
    if (!checkOcrEngineFiles()) return;
    Button1->setEnabled(false);
    if (ResultLines) ResultLines->clear();
    captureRegionToSource();
}

bool TForm102::checkOcrEngineFiles() {
    const EngineFileCheck check = checkOcrProgram(env_.programFolder, captureOcrProgram_);
    for (const std::string& line : check.logLines) Memo1->appendLine(line);
    if (check.boxText.empty()) return true;
    platform_.messageBox(check.boxText, ui::kMbOk);
    return false;
}

bool TForm102::execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode,
                           ProcessEnd& end) {
    if (!env_.processRunner) {
        errorCode = 0;
        return false;
    }
    ProcessWait wait;
    wait.onEscape = [this] { OcrEscape(); };
    wait.cancelRequested = [this] { return ocrCancelRequested_; };
    ocrWaiting_ = true;
    ocrCancelRequested_ = false;
    const bool started = env_.processRunner->execAndWait(program, arguments, errorCode, end, wait);
    ocrWaiting_ = false;
    return started;
}

bool TForm102::askToCancelOcr() {
    if (!ocrWaiting_) return false;
    // The box's own loop may bring another ESC or close: one question at a time.
    if (ocrCancelRequested_ || askingToCancel_) return ocrCancelRequested_;
    askingToCancel_ = true;
    const int answer = platform_.messageBox("OCR を中止しますか?", ui::kMbYesNo | ui::kMbIconQuestion);
    askingToCancel_ = false;
    if (answer == ui::kResultYes) ocrCancelRequested_ = true;
    return ocrCancelRequested_;
}

void TForm102::OcrEscape() { askToCancelOcr(); }

void TForm102::captureRegionToSource() {
    Desktop& desktop = *env_.desktop;
    {
        cad::ObjectPtr cad;
        if (!connectCad(cad, true)) return;

        const fs::path source = env_.programFolder / kSourceImage;
        // The rows stay until this capture has a result: so does the image they came from.
        if (!tableImage_ && ResultTable.rowCount() > 1 && fileExists(source)) {
            try {
                tableImage_ = previewSource_.load(source);
            } catch (const std::exception&) {
                tableImage_ = Image();  // no preview for the old rows
            }
        }
        // An earlier image that cannot go would be taken for this capture's: stop here.
        if (!deleteFileIfExists(source)) {
            Memo1->appendLine(pathToUtf8(source) + " に書き込めません");
            return;
        }
        desktop.minimizeMainWindow();
        const auto log = [this](const std::string& line) { Memo1->appendLine(line); };
        const std::optional<Image> image =
            captureRegion(*cad, {TargetCad.progId, env_.bmpExportFile}, desktop, CaptureGeometry, log);
        if (image) {
            try {
                Image1->setPicture(*image);
                savePng(*image, source);
                // The first row's preview crops this image: no need to decode it again.
                previewSource_.keep(source, *image);
            } catch (const FileError& e) {
                // Why there is no source.png (a full or read-only folder); the OCR step
                // then reports the missing image.
                Memo1->appendLine(e.what());
            } catch (const std::exception&) {
                // No source.png: the OCR step says so.
            }
        }
        desktop.restoreMainWindow();
    }
    recognizeSource();
}

void TForm102::recognizeSource() {
    const fs::path source = env_.programFolder / kSourceImage;
    if (!fileExists(source)) {
        Memo1->appendLine("PNG ファイルが見つかりません.");
        return;
    }
    Memo1->appendLine("OCR を起動中 ...");
    const fs::path result = env_.programFolder / kResultFile;
    // A result that cannot go would be read as this run's.
    if (!deleteFileIfExists(result)) {
        Memo1->appendLine(pathToUtf8(result) + " に書き込めません");
        return;
    }
    // Nor may an earlier run's account of a failure be taken for this run's.
    const fs::path failureLog = env_.programFolder / kOcrFailureLog;
    deleteFileIfExists(failureLog);
    uint32_t code = 0;
    ProcessEnd end;
    const fs::path program = ocrProgramPath(env_.programFolder, captureOcrProgram_);
    const bool started = execAndWait(program, pathToUtf8(source), code, end);
    if (!started) Memo1->appendLine(pathToUtf8(program.filename()) + " の起動に失敗しました. " + std::to_string(code));
    if (end.cancelled || ocrCancelRequested_) {
        // Whatever it left is no result of this capture.
        deleteFileIfExists(result);
        Memo1->appendLine("OCR を中止しました.");
        return;
    }
    // A failing program may still leave a result.txt: it is read, but the failure is shown.
    if (started && end.exitCode != 0) Memo1->appendLine(ocrExitLine(end.exitCode, failureLog));
    env_.desktop->sleepMs(100);
    if (!fileExists(result)) {
        Memo1->appendLine("OCR 結果ファイル(result.txt) が見つかりません.");
        return;
    }
    Memo1->appendLine("OCR 結果を読み込み中 ...");
    std::error_code ec;
    if (fs::file_size(result, ec) > kMaxResultFileBytes && !ec) {
        Memo1->appendLine("OCR 結果ファイル(result.txt) が大きすぎます.");
        return;
    }
    std::vector<std::string> lines;
    bool cut = false;
    try {
        lines = loadResultLines(result, kMaxResultLines, cut);
    } catch (const FileError& e) {
        Memo1->appendLine(e.what());
        return;
    }
    if (cut)
        Memo1->appendLine("OCR 結果ファイル(result.txt) の行数が上限を超えています. 先頭の " +
                          std::to_string(kMaxResultLines) + " 行だけを読み込みます.");
    for (const std::string& line : lines) {
        if (line.size() <= kMaxResultLineBytes) continue;
        Memo1->appendLine("OCR 結果ファイル(result.txt) の行が長すぎます.");
        return;
    }
    ResultLines = std::move(lines);
    tableImage_.reset();
    const std::optional<int32_t> n = readResultSL();
    if (!n) return;  // the snapshot could not be written: reported, and the reading ends there
    Button1->setEnabled(true);
    StringGrid1->setRow(1);
    StringGrid1->setCol(1);
    StringGrid1Click();
    Memo1->appendLine(std::to_string(*n) + " データを読み込みました.");
}

}  // namespace vorlix
