/*
 * Keeps a list box of CAD applications in step with its text file. FormShow loads the file and
 * preselects a line, ListBox1Click copies the selected line into the two fields, and the speed
 * buttons change the list and save it at once through writeList. Cancel therefore drops only the
 * choice, not the list edits. encoding_ links loading and saving, so a file goes back in the
 * encoding it was read in.
 */
#include "targetcad/target_cad_form.h"

#include <cstdio>

#include "base/text.h"

namespace vorlix {

TargetList parseTargetList(std::string_view bytes) {
    DecodedText decoded = decodeText(bytes, TextEncoding::Ansi);
    return {splitLines(decoded.utf8), decoded.encoding};
}

std::string serializeTargetList(const std::vector<std::string>& lines, TextEncoding encoding) {
    return encodeText(joinLinesCrLf(lines), encoding);
}

// Only the first TAB divides: A TAB B TAB C gives "A" and "B TAB C". Without one, the whole line
// is the ProgID.
std::pair<std::string, std::string> splitTargetLine(const std::string& line) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return {std::string(), line};
    return {line.substr(0, tab), line.substr(tab + 1)};
}

TTargetCADForm::TTargetCADForm(const TargetCadComponents& components, ui::Platform& platform, fs::path programFolder)
    : TargetCadComponents(components), platform_(platform), programFolder_(std::move(programFolder)) {
    Form->onShow = [this] { FormShow(); };
    ListBox1->onClick = [this] { ListBox1Click(); };
    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    Edit1->onKeyPress = [this](char16_t& key) { Edit1KeyPress(key); };
    Edit2->onKeyPress = [this](char16_t& key) { Edit1KeyPress(key); };
    Button1->onClick = [this] { Button1Click(); };
    Button2->onClick = [this] { Button2Click(); };
}

std::optional<TargetCadState> TTargetCADForm::showModal() {
    Form->setTopmost(true);
    std::optional<TargetCadState> chosen;
    if (Form->showModal() == ui::kResultOk) chosen = TargetCadState{Edit1->text(), Edit2->text()};
    Form->setTopmost(false);
    return chosen;
}

void TTargetCADForm::FormShow() {
    const fs::path path = listFile();
    if (!fileExists(path)) return;
    TargetList list;
    try {
        list = parseTargetList(readFileBytes(path));
    } catch (const FileError&) {
        // The list keeps the lines it has; the user learns why it was not refreshed.
        platform_.messageBox(pathToUtf8(path) + "\nファイルを読み込めません。", ui::kMbOk | ui::kMbIconError);
        return;
    }
    encoding_ = list.encoding;
    ListBox1->setItems(list.lines);

    // The leading TAB ties the match to the start of the ProgID, but its end stays open: "Cad.App"
    // also finds "Cad.App.2". The first match wins.
    const std::string wanted = "\t" + PreselectProgID;
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i).find(wanted) != std::string::npos) {
            ListBox1->setItemIndex(i);
            // setItemIndex does not run onClick, so the fields are filled by a direct call.
            ListBox1Click();
            return;
        }
    }
}

void TTargetCADForm::ListBox1Click() {
    const int index = ListBox1->itemIndex();
    if (index < 0) return;
    auto [name, progId] = splitTargetLine(ListBox1->item(index));
    Edit1->setText(name);
    Edit2->setText(progId);
}

std::string TTargetCADForm::fieldsLine() const { return Edit1->text() + "\t" + Edit2->text(); }

void TTargetCADForm::SpeedButton1Click() {
    const std::string line = fieldsLine();
    ListBox1->add(line);
    // Sorting decides where the new line lands, so it is looked up with the list's own comparison;
    // among lines equal but for case the first is selected.
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ui::compareListText(ListBox1->item(i), line) == 0) {
            ListBox1->setItemIndex(i);
            ListBox1Click();
            break;
        }
    }
    writeList();
}

void TTargetCADForm::SpeedButton2Click() {
    const int index = ListBox1->itemIndex();
    if (index < 0) return;  // nothing selected: the list and the file stay as they are
    ListBox1->remove(index);
    Edit1->setText("");
    Edit2->setText("");
    // The line that moved up into the gap is selected, else the new last one: of three lines,
    // removing index 0 selects 0 and removing index 2 selects 1. Removing the only line leaves -1
    // and empty fields.
    int next = -1;
    if (index < ListBox1->count())
        next = index;
    else if (index > 0)
        next = index - 1;
    if (next >= 0) {
        ListBox1->setItemIndex(next);
        ListBox1Click();
    }
    writeList();
}

void TTargetCADForm::SpeedButton3Click() {
    const int index = ListBox1->itemIndex();
    if (index < 0) {
        char text[128];
        std::snprintf(text, sizeof text, "リストのインデックスが範囲を超えています (%d)", index);
        platform_.messageBox(text, ui::kMbOk | ui::kMbIconError);
        return;
    }
    // setItem does not re-sort, so index still names this line; setItems sorts it when FormShow
    // next loads the file.
    ListBox1->setItem(index, fieldsLine());
    ListBox1->setItemIndex(index);
    writeList();
}

void TTargetCADForm::Edit1KeyPress(char16_t& key) {
    if (key != ui::kKeyReturn) return;
    // 0 swallows the character; Enter in either field then acts as the Change button.
    key = 0;
    SpeedButton3Click();
}

void TTargetCADForm::Button1Click() { Form->setModalResult(ui::kResultOk); }

void TTargetCADForm::Button2Click() { Form->setModalResult(ui::kResultCancel); }

void TTargetCADForm::writeList() {
    const fs::path path = listFile();
    // A failed write is only reported: the list box keeps the edit, and the next change writes the
    // whole list again.
    try {
        replaceFileAtomically(path, serializeTargetList(ListBox1->items(), encoding_));
    } catch (const FileError&) {
        platform_.messageBox(pathToUtf8(path) + " に書き込めません", ui::kMbOk | ui::kMbIconError);
    }
}

}  // namespace vorlix
