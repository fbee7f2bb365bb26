// The target CAD dialog TTargetCADForm and its list file TargetCAD_APIVersion.txt: one
// "name TAB ProgID" line per known CAD application. The dialog edits the list and its two
// fields; the main window's Button4Click applies the fields after OK.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/files.h"
#include "ui/components.h"

namespace vorlix {

inline constexpr const char* kTargetListFileName = "TargetCAD_APIVersion.txt";

// A CAD application as the user names it and the ProgID its automation object runs under.
struct TargetCadState {
    std::string name;
    std::string progId;
};

struct TargetCadComponents {
    ui::Form* Form = nullptr;
    ui::ListBox* ListBox1 = nullptr;
    ui::Edit* Edit1 = nullptr;  // name
    ui::Edit* Edit2 = nullptr;  // ProgID
    ui::Button* SpeedButton1 = nullptr;
    ui::Button* SpeedButton2 = nullptr;
    ui::Button* SpeedButton3 = nullptr;
    ui::Button* Button1 = nullptr;
    ui::Button* Button2 = nullptr;
};

// The list file's lines and the encoding they were read in.
struct TargetList {
    std::vector<std::string> lines;
    TextEncoding encoding = TextEncoding::Ansi;
};
// Decodes the file bytes: a byte-order mark decides, else the ANSI code page.
TargetList parseTargetList(std::string_view bytes);
// Every line followed by CR LF, in `encoding` with its mark.
std::string serializeTargetList(const std::vector<std::string>& lines, TextEncoding encoding);
// The name before the first TAB and the ProgID after it; without a TAB the name is empty.
std::pair<std::string, std::string> splitTargetLine(const std::string& line);

class TTargetCADForm : private TargetCadComponents {
public:
    TTargetCADForm(const TargetCadComponents& components, ui::Platform& platform, fs::path programFolder);
    TTargetCADForm(const TTargetCADForm&) = delete;
    TTargetCADForm& operator=(const TTargetCADForm&) = delete;

    void FormShow();
    void ListBox1Click();
    void SpeedButton1Click();  // Add
    void SpeedButton2Click();  // Delete
    void SpeedButton3Click();  // Change
    void Edit1KeyPress(char16_t& key);
    void Button1Click();
    void Button2Click();

    fs::path listFile() const { return programFolder_ / kTargetListFileName; }

    // Shows the dialog modally, in front of every other window while it is open; the
    // fields' name and ProgID when the user leaves it with OK.
    std::optional<TargetCadState> showModal();

    // The target ProgID to select when the dialog is shown; set by Button4Click.
    std::string PreselectProgID;

private:
    std::string fieldsLine() const;
    void writeList();

    ui::Platform& platform_;
    fs::path programFolder_;
    TextEncoding encoding_ = TextEncoding::Ansi;  // until the file has been read
};

}  // namespace vorlix
