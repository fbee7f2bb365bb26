// The main window TForm102: its components, the state the other handlers share, start-up
// (FormCreate) and shut-down (FormDestroy) with the settings file, and the event handlers.
// The handlers work through the component interfaces, so they run natively against
// headless components; main_window_win.cpp builds the real window.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/colors.h"
#include "base/files.h"
#include "base/text_measure.h"
#include "cad/connect.h"
#include "capture/capture_geometry.h"
#include "capture/ocr_runner.h"
#include "capture/region_capture.h"
#include "capture/result_table.h"
#include "review/highlight.h"
#include "targetcad/target_cad_form.h"
#include "ui/components.h"
#include "vorlix_version.h"

namespace vorlix {

inline constexpr const char* kApplicationTitle = "VORLIX " VORLIX_VERSION_TEXT " " VORLIX_VERSION_DATE;
inline constexpr const char* kDefaultProgId = "BricscadApp.AcadApplication";

// The designed client area at 96 DPI.
inline constexpr int kDesignClientWidth = 596;
inline constexpr int kDesignClientHeight = 460;

// The components of the main window, by their designer names. The creator owns them; the
// form keeps them private and works them only through its handlers.
struct MainFormComponents {
    ui::Form* Form = nullptr;
    ui::Button* Button1 = nullptr;
    ui::Button* Button2 = nullptr;
    ui::Button* Button3 = nullptr;
    ui::Button* Button4 = nullptr;
    ui::Button* Button5 = nullptr;
    ui::Button* Button6 = nullptr;
    ui::Button* Button7 = nullptr;
    ui::Button* Button8 = nullptr;
    ui::CheckBox* CheckBox1 = nullptr;
    ui::CheckBox* CheckBox2 = nullptr;
    ui::Edit* Edit1 = nullptr;
    ui::Edit* Edit2 = nullptr;
    ui::Edit* Edit3 = nullptr;
    ui::Label* Label1 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Shape* Shape1 = nullptr;
    ui::ImageView* Image1 = nullptr;
    ui::StringGrid* StringGrid1 = nullptr;
    ui::Memo* Memo1 = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* N1 = nullptr;
    ui::MenuItem* OCRsource1png1 = nullptr;
    ui::MenuItem* N2OCR1 = nullptr;
    ui::MenuItem* OCRsource2png1 = nullptr;
    ui::MenuItem* VORLIXexe1 = nullptr;
};

// Where the main window keeps its files, and the outside things it works through.
struct MainFormEnvironment {
    fs::path programFolder;  // with a trailing delimiter
    fs::path settingsFile;   // VORLIX.ini beside the executable
    fs::path snapshotFile;   // VORLIX.tsv beside the executable
    // Widths of texts in the grid's font (columns 0 and 1 are sized by the reader).
    std::shared_ptr<const TextMeasurer> gridMeasurer;
    // How connectCad finds the running CAD application (the running object table on
    // Windows, a fake in tests).
    std::shared_ptr<cad::RunningObjects> runningObjects;
    // Everything outside the program's own controls: the CAD's windows, the keyboard, the
    // screen, pauses and the message queue. Required.
    std::shared_ptr<Desktop> desktop;
    // The COM message filter: registered as the last step of FormCreate, revoked as the
    // last step of FormDestroy (empty natively).
    std::function<void()> registerMessageFilter;
    std::function<void()> revokeMessageFilter;

    // --- capture and recognition (main_window_capture.cpp) ---
    // The runner of the OCR program (Windows or a fake).
    std::shared_ptr<ProcessRunner> processRunner;
    fs::path bmpExportFile;  // where the CAD exports its view: VORLIX.bmp beside the executable
};

class TForm102 : private MainFormComponents {
public:
    TForm102(const MainFormComponents& components, ui::Platform& platform, MainFormEnvironment environment);
    TForm102(const TForm102&) = delete;
    TForm102& operator=(const TForm102&) = delete;

    // The target dialog, created right after this window; Button4Click opens it.
    void setTargetCadForm(TTargetCADForm* form) { TargetCADForm = form; }

    void FormCreate();
    // Runs once, on whichever comes first: the window's destruction or the end of the session.
    void FormDestroy();
    // Whether the window may close now. Not while a capture, an insertion or a fill runs:
    // they handle messages while they wait, and the window would be destroyed under them;
    // the close then follows when they end. During the OCR wait the user is asked whether
    // to end the OCR program; a no keeps the window open.
    bool FormCloseQuery();
    // The session ends (logoff or shutdown): the process may be ended at any moment after
    // this returns, so the OCR program is ended and the settings written now.
    void FormEndSession();
    // ESC during the OCR wait: the user is asked whether to end the OCR program.
    void OcrEscape();

    // This window's handlers.
    void Button4Click();     // "CAD": the target CAD dialog
    void Button6Click();     // the frame colour, chosen in the colour dialog
    void Button8Click();     // opens the image menu below the button
    void N1Click();          // image menu: opens source.png
    void VORLIXexe1Click();  // image menu: opens the program folder in the Explorer
    void CheckBox1Click();   // checking it jumps to the text column of the current row

    // Handlers whose work belongs to the capture, review and insertion code.
    void Button1Click();  // "TEXT 挿入": inserts the rows into the drawing
    void Button2Click();  // "切り取り": capture and recognition
    void Button3Click();  // rounds the angles to the step in Edit1
    void Button5Click();  // reloads the table from the last result
    void Button7Click();  // rounds the coordinates to the step in Edit3
    void Edit1KeyPress(char16_t& key);
    void Edit3KeyPress(char16_t& key);
    void Edit2Change();
    void Edit2KeyDown(int& key, unsigned shift);
    void StringGrid1Click();
    void StringGrid1FixedCellClick(int col, int row);
    void StringGrid1KeyDown(int& key, unsigned shift);
    void Memo1DblClick();        // goes to the row whose number is under the caret
    void OCRsource1png1Click();  // image menu: text struck through (resultLN.png)
    void N2OCR1Click();          // image menu: text painted black (resultBK.png)
    void OCRsource2png1Click();  // image menu: text painted white (resultWH.png)

    // The state the handlers share. The settings file fills the first four at FormCreate
    // and takes them back at FormDestroy; the target dialog changes TargetCad.
    TargetCadState TargetCad{"", kDefaultProgId};  // the CAD every handler attaches to
    ColorValue FrameColor = kClLime;               // the preview's box and the struck-through image
    int ZcadSleep = 300;                           // ms the highlight waits for a ZWCAD repaint
    int AcadSleep = 200;                           // ms it waits for an "Auto" target's repaint
    // The OCR program's result lines of the last reading (the table's rows point into
    // them); present from FormCreate to FormDestroy.
    std::optional<std::vector<std::string>> ResultLines;
    // Where the last capture lies in the drawing, for turning pixels into drawing units;
    // never saved.
    vorlix::CaptureGeometry CaptureGeometry{};
    // The rows of the last reading as StringGrid1 shows them, with the user's edits.
    vorlix::ResultTable ResultTable;

    // Rebuilds ResultTable from ResultLines and CaptureGeometry, writes the snapshot
    // file and sizes the grid's columns 0 and 1; returns the number of lines (rejected ones too).
    // A snapshot that cannot be written is reported in a message box and gives nullopt:
    // the rows written so far stay, and the caller must not go on as after a reading.
    std::optional<int32_t> readResultSL();

    // Attaches afresh to the CAD application of the target ProgID (read at each call).
    // False on any failure, silently; the caller then must not use cad.
    bool connectCad(cad::ObjectPtr& cad, bool bringToFront);

    const fs::path& programFolder() const { return env_.programFolder; }
    ui::Platform& platform() { return platform_; }
    std::string windowCaption() const;

private:
    // Marks an operation that handles window messages while it waits: the same operation
    // does not start again from a nested message, and a close waits for its end.
    class BusyScope {
    public:
        explicit BusyScope(TForm102& form) : form_(form) { ++form_.busy_; }
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TForm102& form_;
    };
    bool busy() const { return busy_ > 0; }
    // The one rule for commands that change the table or start another long action: while
    // something runs that handles messages, they are refused with a line in the log.
    bool refusedWhileBusy();
    // Asks once per wait; true when the user chose to end the OCR program.
    bool askToCancelOcr();

    // ResultTable as the grid's cells.
    class TableCells final : public ui::GridCells {
    public:
        explicit TableCells(vorlix::ResultTable& table) : table_(table) {}
        int rowCount() const override { return table_.rowCount(); }
        int columnCount() const override { return kResultColumns; }
        const std::string& cell(int col, int row) const override { return table_.cell(col, row); }
        void setCell(int col, int row, const std::string& text) override { table_.cell(col, row) = text; }

    private:
        vorlix::ResultTable& table_;
    };

    ui::Platform& platform_;
    MainFormEnvironment env_;
    TableCells tableCells_{ResultTable};
    TTargetCADForm* TargetCADForm = nullptr;
    int busy_ = 0;
    bool closePending_ = false;
    bool destroyed_ = false;
    // The OCR program runs and the window waits for it.
    bool ocrWaiting_ = false;
    bool ocrCancelRequested_ = false;
    bool askingToCancel_ = false;
    // [OCR] Program= as read when the capture began: the value checked is the value run.
    std::string captureOcrProgram_;

    // --- capture and recognition (main_window_capture.cpp) ---
    // True when every OCR engine file lies in the program folder; else logs and a box.
    bool checkOcrEngineFiles();
    bool execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode, ProcessEnd& end);
    void captureRegionToSource();  // the picks and source.png
    void recognizeSource();        // the OCR program on source.png, then the table

    // --- review (main_window_review.cpp) ---
    // Moves the current row one step (Shift: back), wrapping at both ends, then highlights.
    void stepRow(bool backwards);
    // Writes result<suffix>.png from source.png and result.txt with every box struck through
    // (lineKind) or painted over, and opens it; returns whether an image was saved.
    bool makeErasedImage(ColorValue colour, bool lineKind, const std::string& suffix);

    // --- CAD output: highlight and insertion (main_window_cad_output.cpp) ---
    // Centres the CAD view on P (X, Y, 0) and draws the arrow; swallows every error.
    void showPointOnCad(cad::Object& application, const std::array<double, 3>& P, bool drawArrow);
    // The preview of row r's box from source.png; false leaves Image1 as it was.
    bool showRowPreview(int r);
    // source.png as last decoded for the preview, while the file stays the same.
    CachedImageFile previewSource_;
    // The image the table's rows came from, held from the start of a capture that replaces
    // source.png until that capture rebuilds the table (not at all when it fails): the
    // preview keeps showing the rows on their own image.
    std::optional<Image> tableImage_;
};

// The window bounds after the settings: both clamps pull a window that sticks out of the
// primary screen to the right or the bottom back to its edge; nothing pushes it right or down.
PixelRect clampToScreen(PixelRect bounds, PixelPoint screen);
// The window moved the least way into a monitor's work area (its top-left corner kept in it
// when the window is larger).
PixelRect moveOntoWorkArea(PixelRect bounds, const PixelRect& area);

}  // namespace vorlix
