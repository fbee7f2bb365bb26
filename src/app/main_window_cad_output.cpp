#include <exception>

#include "app/main_window.h"
#include "base/encoding.h"
#include "base/numtext.h"
#include "base/text.h"
#include "dxf/insertion.h"

namespace vorlix {

// Row highlight in the preview and on the CAD screen, and text insertion into the drawing.
void TForm102::StringGrid1Click() {
    // Runs from a window procedure: nothing may escape it.
    try {
        const int r = StringGrid1->row();
        if (r <= 0 || r >= ResultTable.rowCount()) return;
        const ResultRowView row(ResultTable, r);
        // A row the reader rejected has no height and angle, and no highlight.
        if (!row.placed()) return;
        // Edit2Change writes the text back into the cell; copy it before.
        const std::string text = row.text();
        Edit2->setText(text);
        const std::array<double, 3> P{row.x(), row.y(), 0.0};

        cad::ObjectPtr cad;
        if (!connectCad(cad, false)) return;
        if (CheckBox1->checked()) showPointOnCad(*cad, P, CheckBox2->checked());
        showRowPreview(r);
    } catch (const std::exception& e) {
        platform().messageBox(e.what(), ui::kMbOk | ui::kMbIconError);
    }
}

void TForm102::showPointOnCad(cad::Object& application, const std::array<double, 3>& P, bool drawArrow) {
    vorlix::showPointOnCad(application, P[0], P[1], drawArrow, {TargetCad.progId, ZcadSleep, AcadSleep}, *env_.desktop);
}

bool TForm102::showRowPreview(int r) {
    const fs::path source = env_.programFolder / kSourceImage;
    if (!tableImage_ && !fileExists(source)) return false;
    // The row may have changed under a modal call; read the cell afresh.
    if (r >= ResultTable.rowCount()) return false;
    const std::optional<PixelQuad> box = ResultRowView(ResultTable, r).pixelBox();
    if (!box) return false;
    // An unreadable image, or one too large for memory, leaves the previous preview.
    try {
        const Image& image = tableImage_ ? *tableImage_ : previewSource_.load(source);
        if (image.width() == 0) return false;
        Image1->setPicture(makeHighlightPreview(image, *box, resolveColor(FrameColor)));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TForm102::Button1Click() {
    // The CAD's calls handle messages while the CAD is busy: nothing may change the table
    // under the insertion, nor start a capture.
    if (refusedWhileBusy()) return;
    BusyScope scope(*this);
    // Errors of the CAD and of the file end the click with their text in a message box,
    // as the application's default error handling shows them.
    try {
        cad::ObjectPtr cad;
        if (!connectCad(cad, false)) return;
        const fs::path path = env_.programFolder / kInsertFileName;
        const size_t lineCount = ResultLines ? ResultLines->size() : 0;
        ui::GridUpdate update(*StringGrid1);
        insertResultTable(*cad, ResultTable, lineCount, path, ansiCodePage());
    } catch (const std::exception& e) {
        platform().messageBox(e.what(), ui::kMbOk | ui::kMbIconError);
    }
}

}  // namespace vorlix
