#include <stdexcept>

#include "app/main_window.h"
#include "base/encoding.h"
#include "base/image.h"
#include "base/numtext.h"
#include "base/text.h"
#include "review/erased_image.h"
#include "review/table_ops.h"

namespace vorlix {

// Review of the result table: sorting, stepping, editing, reload, rounding, erased images.

void TForm102::StringGrid1FixedCellClick(int col, int row) {
    const auto sort = sortForHeaderClick(col, row);
    if (!sort) return;
    if (refusedWhileBusy()) return;
    // The rows change under the grid's current row on purpose: the index stays, the line moves.
    ui::GridUpdate update(*StringGrid1);
    sortResultTable(ResultTable, sort->key, sort->secondKey, sort->numeric);
}

void TForm102::stepRow(bool backwards) {
    const int last = ResultTable.rowCount() - 1;
    const int row = StringGrid1->row();
    int next = 0;
    if (backwards)
        next = row > 1 ? row - 1 : last;
    else
        next = row < last ? row + 1 : 1;
    // An empty table has no row to go to and nothing to highlight.
    if (!StringGrid1->setRow(next)) return;
    StringGrid1Click();
}

void TForm102::StringGrid1KeyDown(int& key, unsigned shift) {
    if (key != ui::kKeyReturn) return;
    key = 0;
    stepRow((shift & ui::kShiftKey) != 0);
}

void TForm102::Edit2KeyDown(int& key, unsigned shift) { StringGrid1KeyDown(key, shift); }

void TForm102::Edit2Change() {
    const int row = StringGrid1->row();
    if (row < 1 || row >= ResultTable.rowCount()) return;
    ResultTable.cell(kColText, row) = Edit2->text();
    StringGrid1->tableChanged();
}

void TForm102::Memo1DblClick() {
    const int caret = Memo1->caretLine();
    const std::vector<std::string> lines = Memo1->lines();
    if (caret < 0 || caret >= int(lines.size())) return;
    const std::string& line = lines[size_t(caret)];
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    const int32_t number = parseInt32(trimBlanks(std::string_view(line).substr(0, colon))).value_or(0);
    if (number <= 0) return;
    // A number beyond the last row names no row: the grid refuses it and nothing follows.
    if (!StringGrid1->setRow(number)) return;
    StringGrid1Click();
}

void TForm102::Button5Click() {
    if (refusedWhileBusy()) return;
    readResultSL();
}

void TForm102::Button3Click() {
    if (refusedWhileBusy()) return;
    ui::GridUpdate update(*StringGrid1);
    roundResultAngles(ResultTable, Edit1->text());
}

void TForm102::Button7Click() {
    if (refusedWhileBusy()) return;
    ui::GridUpdate update(*StringGrid1);
    roundResultCoordinates(ResultTable, Edit3->text());
}

// Enter in the step fields runs their rounding; the character itself never reaches the field.
void TForm102::Edit1KeyPress(char16_t& key) {
    if (key != ui::kKeyReturn) return;
    key = 0;
    Button3Click();
}

void TForm102::Edit3KeyPress(char16_t& key) {
    if (key != ui::kKeyReturn) return;
    key = 0;
    Button7Click();
}

void TForm102::OCRsource1png1Click() { makeErasedImage(FrameColor, true, "LN"); }
void TForm102::N2OCR1Click() { makeErasedImage(0x00000000, false, "BK"); }
void TForm102::OCRsource2png1Click() { makeErasedImage(0x00FFFFFF, false, "WH"); }

bool TForm102::makeErasedImage(ColorValue colour, bool lineKind, const std::string& suffix) {
    // The fill handles messages between lines: the menu must not start another image then.
    if (refusedWhileBusy()) return false;
    BusyScope scope(*this);
    const fs::path textPath = env_.programFolder / kResultFile;
    const fs::path imagePath = env_.programFolder / kSourceImage;
    const fs::path outputPath = env_.programFolder / erasedImageFileName(suffix);

    if (!fileExists(imagePath)) {
        platform_.messageBox(pathToUtf8(imagePath) + "\nファイルが見つかりません。", ui::kMbOk);
        Label2->setCaption("");
        return false;
    }

    bool saved = false;
    try {
        Image image = loadPng(imagePath);
        if (fileExists(textPath)) {
            const std::vector<std::string> lines =
                splitLines(decodeText(readFileBytes(textPath), TextEncoding::Utf8).utf8);
            const EraseProgress progress = [this](int i, int n) {
                Label2->setCaption(fillProgressCaption(i, n));
                env_.desktop->processMessages();
            };
            const Image output = vorlix::makeErasedImage(
                std::move(image), lines, lineKind ? EraseKind::Line : EraseKind::Fill, resolveColor(colour), progress);
            savePng(output, outputPath);
            saved = true;
        } else {
            // No new image; an older one of this mode is still opened below.
            platform_.messageBox(pathToUtf8(textPath) + "\nが、見つかりません｡ ", ui::kMbOk);
        }
    } catch (const std::exception& e) {
        // An unreadable image or an unwritable output ends the run: nothing is opened and
        // the progress caption stays as it was.
        platform_.messageBox(e.what(), ui::kMbOk | ui::kMbIconError);
        return false;
    }

    if (fileExists(outputPath))
        platform_.shellOpen(pathToUtf8(outputPath), "");
    else
        platform_.messageBox(pathToUtf8(outputPath) + "\nファイルが見つかりません。", ui::kMbOk);
    Label2->setCaption("");
    return saved;
}

}  // namespace vorlix
