/*
 * A click on Button2 runs capture and recognition in sequence: the engine files are checked, the
 * old lines dropped, the region captured from the CAD saved as source.png, the OCR program run on
 * it, and its result file read into the table. The stages hand over through files whose old copies
 * are deleted first, so a failed stage shows as a missing file and ends the run with a log line
 * instead of reusing stale data.
 */
#include "app/vorlix_unit.h"

#include "base/image.h"

namespace vorlix {

// Capture of a drawing region and its recognition.
void TForm102::Button2Click() {
    // The OCR wait handles messages: a second click then must not start a second capture.
    if (busy()) return;
    BusyScope scope(*this);
    Memo1->clear();
    if (!checkOcrEngineFiles()) return;
    // Comes after the engine check, so a refusal there leaves the button as it was. From here it
    // stays disabled until recognizeSource has read a result; the early returns on the way leave
    // it so.
    Button1->setEnabled(false);
    if (ResultLines) ResultLines->clear();
    captureRegionToSource();
}

bool TForm102::checkOcrEngineFiles() {
    const EngineFileCheck check = checkEngineFiles(env_.programFolder);
    for (const std::string& line : check.logLines) Memo1->appendLine(line);
    if (check.boxText.empty()) return true;
    platform_.messageBox(check.boxText, ui::kMbOk);
    return false;
}

bool TForm102::execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode) {
    if (!env_.processRunner) {
        // Without a runner the start counts as failed with code 0; recognizeSource logs that and
        // still looks for the result file.
        errorCode = 0;
        return false;
    }
    return env_.processRunner->execAndWait(program, arguments, errorCode);
}

void TForm102::captureRegionToSource() {
    if (!env_.captureDesktop) return;
    CaptureDesktop& desktop = *env_.captureDesktop;
    {
        cad::ObjectPtr cad;
        if (!connectCad(cad, true)) return;

        const fs::path source = env_.programFolder / kSourceImage;
        // Deleted only once the CAD is attached, so a failed connection keeps the previous image.
        deleteFileIfExists(source);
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
    deleteFileIfExists(result);
    uint32_t code = 0;
    if (!execAndWait(env_.programFolder / kOcrProgram, pathToUtf8(source), code))
        Memo1->appendLine("SnippingToolOcrText.exe の起動に失敗しました. " + std::to_string(code));
    platform_.sleepMs(100);
    if (!fileExists(result)) {
        Memo1->appendLine("OCR 結果ファイル(result.txt) が見つかりません.");
        return;
    }
    Memo1->appendLine("OCR 結果を読み込み中 ...");
    try {
        ResultLines = loadResultLines(result);
    } catch (const FileError& e) {
        Memo1->appendLine(e.what());
        return;
    }
    const std::optional<int32_t> n = readResultSL();
    if (!n) return;  // the snapshot could not be written: reported, and the reading ends there
    Button1->setEnabled(true);
    StringGrid1->setRow(1);
    StringGrid1->setCol(1);
    StringGrid1Click();
    Memo1->appendLine(std::to_string(*n) + " データを読み込みました.");
}

}  // namespace vorlix
