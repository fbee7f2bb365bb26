#include "app/main_window.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "base/settings.h"
#include "capture/result_reader.h"
#include "targetcad/target_cad_form.h"

namespace vorlix {

PixelRect clampToScreen(PixelRect b, PixelPoint screen) {
    if (b.left + b.width > screen.x) b.left = screen.x - b.width;
    if (b.top + b.height > screen.y) b.top = screen.y - b.height;
    return b;
}

PixelRect moveOntoWorkArea(PixelRect b, const PixelRect& area) {
    b.left = std::max(area.left, std::min(b.left, area.left + area.width - b.width));
    b.top = std::max(area.top, std::min(b.top, area.top + area.height - b.height));
    return b;
}

TForm102::TForm102(const MainFormComponents& components, ui::Platform& platform, MainFormEnvironment environment)
    : MainFormComponents(components), platform_(platform), env_(std::move(environment)) {
    if (!env_.desktop) throw std::invalid_argument("the main window needs a desktop");
    StringGrid1->setCells(&tableCells_);
    Button1->onClick = [this] { Button1Click(); };
    Button2->onClick = [this] { Button2Click(); };
    Button3->onClick = [this] { Button3Click(); };
    Button4->onClick = [this] { Button4Click(); };
    Button5->onClick = [this] { Button5Click(); };
    Button6->onClick = [this] { Button6Click(); };
    Button7->onClick = [this] { Button7Click(); };
    Button8->onClick = [this] { Button8Click(); };
    CheckBox1->onClick = [this] { CheckBox1Click(); };
    CheckBox2->onClick = [this] { CheckBox1Click(); };
    Edit1->onKeyPress = [this](char16_t& key) { Edit1KeyPress(key); };
    Edit3->onKeyPress = [this](char16_t& key) { Edit3KeyPress(key); };
    Edit2->onChange = [this] { Edit2Change(); };
    Edit2->onKeyDown = [this](int& key, unsigned shift) { Edit2KeyDown(key, shift); };
    StringGrid1->onClick = [this] { StringGrid1Click(); };
    StringGrid1->onFixedCellClick = [this](int col, int row) { StringGrid1FixedCellClick(col, row); };
    StringGrid1->onKeyDown = [this](int& key, unsigned shift) { StringGrid1KeyDown(key, shift); };
    Memo1->onDblClick = [this] { Memo1DblClick(); };
    N1->onClick = [this] { N1Click(); };
    OCRsource1png1->onClick = [this] { OCRsource1png1Click(); };
    N2OCR1->onClick = [this] { N2OCR1Click(); };
    OCRsource2png1->onClick = [this] { OCRsource2png1Click(); };
    VORLIXexe1->onClick = [this] { VORLIXexe1Click(); };
}

std::string TForm102::windowCaption() const { return std::string(kApplicationTitle) + " [ " + TargetCad.name + " ]"; }

void TForm102::FormCreate() {
    Label2->setCaption("");
    TargetCad.progId = kDefaultProgId;
    FrameColor = kClLime;

    const IniFile ini = IniFile::load(env_.settingsFile);
    const PixelPoint screen = env_.desktop->screenSize();
    PixelRect current = Form->bounds();

    // The default position centres the size the window has now, before a saved size applies.
    SettingsDefaults defaults;
    defaults.left = (screen.x - current.width) / 2;
    defaults.top = (screen.y - current.height) / 2;
    defaults.width = current.width;
    defaults.height = current.height;
    defaults.progId = TargetCad.progId;
    defaults.lineColor = FrameColor;
    const AppSettings s = readAppSettings(ini, defaults);

    // The system may not take the size as saved (a window is held to its maximum tracking
    // size, about the screen's): the pull back to the screen's edges uses the size it has now.
    Form->setBounds({s.left, s.top, s.width, s.height});
    const PixelRect placed = Form->bounds();
    const PixelRect clamped = clampToScreen(placed, screen);
    if (clamped != placed) Form->setBounds(clamped);
    // A position saved on a monitor that is gone would open the window where nobody sees it.
    // A window on a monitor left of or above the primary one is where the user put it.
    if (const auto area = env_.desktop->workAreaIfOffScreen({clamped.left, clamped.top, clamped.width, clamped.height}))
        Form->setBounds(moveOntoWorkArea(clamped, *area));
    TargetCad.progId = s.progId;
    TargetCad.name = s.cadName;
    CheckBox1->setChecked(s.zoomCenter);
    CheckBox2->setChecked(s.drawArrow);
    Edit1->setText(s.degStep);
    Edit3->setText(s.xyStep);
    FrameColor = s.lineColor;
    Shape1->setBrushColor(FrameColor);
    ZcadSleep = s.zcadSleep;
    AcadSleep = s.acadSleep;

    Form->setCaption(windowCaption());

    {
        ui::GridUpdate update(*StringGrid1);
        ResultTable.rows.front() = resultHeaderRow();
        StringGrid1->setColWidth(kColDrawingBox, 0);
        StringGrid1->setColWidth(kColPixelBox, 0);
    }

    Button1->setEnabled(false);
    Edit2->setText("");
    ResultLines.emplace();

    if (env_.registerMessageFilter) env_.registerMessageFilter();
}

void TForm102::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    ResultLines.reset();

    AppSettings s;
    const PixelRect b = Form->bounds();
    s.left = b.left;
    s.top = b.top;
    s.width = b.width;
    s.height = b.height;
    s.progId = TargetCad.progId;
    s.cadName = TargetCad.name;
    s.zoomCenter = CheckBox1->checked();
    s.drawArrow = CheckBox2->checked();
    s.degStep = Edit1->text();
    s.xyStep = Edit3->text();
    s.lineColor = FrameColor;
    s.zcadSleep = ZcadSleep;
    s.acadSleep = AcadSleep;
    // Lines of the file that are not ours are kept; the whole file is replaced at once,
    // so a failed write leaves the previous file as it was.
    IniFile ini = IniFile::load(env_.settingsFile);
    writeAppSettings(ini, s);
    try {
        ini.save(env_.settingsFile);
    } catch (const FileError&) {
        platform_.messageBox(pathToUtf8(env_.settingsFile) + " に書き込めません", ui::kMbOk | ui::kMbIconError);
    }

    if (env_.revokeMessageFilter) env_.revokeMessageFilter();
}

std::optional<int32_t> TForm102::readResultSL() {
    static const FixedWidthMeasurer fallbackMeasurer;
    const TextMeasurer& measurer = env_.gridMeasurer ? *env_.gridMeasurer : fallbackMeasurer;
    const std::vector<std::string> noLines;
    const std::vector<std::string>& lines = ResultLines ? *ResultLines : noLines;
    std::optional<int32_t> count;
    std::string failure;
    {
        ui::GridUpdate update(*StringGrid1);
        ResultColumnWidths widths{StringGrid1->colWidth(kColNo), StringGrid1->colWidth(kColText)};
        try {
            const int32_t n = readResultRows(lines, CaptureGeometry, ResultTable, measurer, &widths);
            // Written over the rows before their padding; a failure leaves them unpadded.
            if (!lines.empty() && !env_.snapshotFile.empty())
                writeSnapshot(env_.snapshotFile, ResultTable, CaptureGeometry);
            alignNumericColumns(ResultTable);
            count = n;
        } catch (const FileError& e) {
            failure = e.what();
        }
        StringGrid1->setColWidth(kColNo, widths.number);
        StringGrid1->setColWidth(kColText, widths.text);
    }
    if (!failure.empty()) platform_.messageBox(failure, ui::kMbOk | ui::kMbIconError);
    return count;
}

bool TForm102::FormCloseQuery() {
    if (!busy()) return true;
    // The OCR program may never end: the user decides whether it is ended for the close.
    if (ocrWaiting_ && !askToCancelOcr()) return false;
    closePending_ = true;
    return false;
}

void TForm102::FormEndSession() {
    // The wait would go on after the process is gone; its program goes with the session.
    if (ocrWaiting_) ocrCancelRequested_ = true;
    FormDestroy();
}

bool TForm102::refusedWhileBusy() {
    if (!busy()) return false;
    Memo1->appendLine("処理中です.");
    return true;
}

TForm102::BusyScope::~BusyScope() {
    if (--form_.busy_ == 0 && form_.closePending_) {
        form_.closePending_ = false;
        form_.Form->close();
    }
}

bool TForm102::connectCad(cad::ObjectPtr& cad, bool bringToFront) {
    if (!env_.runningObjects || !env_.desktop) return false;
    return cad::connectCad(cad, bringToFront, TargetCad.progId, *env_.runningObjects, *env_.desktop);
}

void TForm102::Button4Click() {
    // Its modal loop would hold up a capture until the dialog is closed.
    if (refusedWhileBusy()) return;
    if (!TargetCADForm) return;
    TargetCADForm->PreselectProgID = TargetCad.progId;
    Form->setTopmost(false);
    if (std::optional<TargetCadState> chosen = TargetCADForm->showModal()) {
        TargetCad = *chosen;
        Form->setCaption(windowCaption());
    }
    Form->setTopmost(true);
}

void TForm102::Button6Click() {
    if (auto chosen = platform_.chooseColor(FrameColor)) {
        FrameColor = *chosen;
        Shape1->setBrushColor(FrameColor);
    }
}

void TForm102::Button8Click() {
    // Every entry of the menu but the folder reads the files a capture is replacing.
    if (refusedWhileBusy()) return;
    const PixelRect b = Button8->screenBounds();
    PopupMenu1->popup({b.left, b.top + b.height});
}

void TForm102::N1Click() {
    const fs::path path = env_.programFolder / kSourceImage;
    if (fileExists(path)) {
        platform_.shellOpen(pathToUtf8(path), "");
        return;
    }
    platform_.messageBox(pathToUtf8(path) + "\nファイルが見つかりません。", ui::kMbOk);
}

void TForm102::VORLIXexe1Click() { platform_.shellOpen("explorer.exe", pathToUtf8(env_.programFolder)); }

void TForm102::CheckBox1Click() {
    if (!CheckBox1->checked()) return;
    StringGrid1->setCol(1);
    StringGrid1Click();
}

}  // namespace vorlix
