// The component layer the forms' handlers work through: small interfaces over the controls,
// each exposing the state a handler reads and writes and the events it hangs on. Windows
// implements them over Win32 controls (controls_win.h); headless.h keeps the state in
// memory so the handlers run natively in tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/colors.h"
#include "base/desktop.h"
#include "base/image.h"

namespace vorlix::ui {

// Modifier keys held with a key event.
enum ShiftState : unsigned { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };

constexpr int kKeyReturn = 13;

using NotifyEvent = std::function<void()>;
// key in/out: a handler sets it to 0 to consume the key.
using KeyEvent = std::function<void(int& key, unsigned shift)>;
// ch in/out: a handler sets it to 0 to swallow the character.
using KeyPressEvent = std::function<void(char16_t& ch)>;

// Modal results.
constexpr int kResultNone = 0;
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
// The buttons of a message box with kMbYesNo.
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;

class Control {
public:
    virtual ~Control() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    // The control's rectangle in screen coordinates.
    virtual PixelRect screenBounds() const = 0;
};

class Button : public Control {
public:
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& text) = 0;
    NotifyEvent onClick;
};

class CheckBox : public Button {
public:
    virtual bool checked() const = 0;
    // Runs onClick when the state changes, as a click would.
    virtual void setChecked(bool on) = 0;
};

class Label : public Control {
public:
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& text) = 0;
};

class Edit : public Control {
public:
    virtual std::string text() const = 0;
    // Runs onChange when the text differs from the current one.
    virtual void setText(const std::string& text) = 0;
    NotifyEvent onChange;
    KeyEvent onKeyDown;
    KeyPressEvent onKeyPress;
};

// The rounded-rectangle colour swatch.
class Shape : public Control {
public:
    virtual ColorValue brushColor() const = 0;
    virtual void setBrushColor(ColorValue color) = 0;
};

// Shows a picture scaled proportionally to fit and centred.
class ImageView : public Control {
public:
    virtual void setPicture(const Image& image) = 0;
    virtual void clearPicture() = 0;
    virtual const Image& picture() const = 0;
};

// The message log: whole lines of text.
class Memo : public Control {
public:
    virtual void clear() = 0;
    virtual void appendLine(const std::string& line) = 0;
    virtual std::vector<std::string> lines() const = 0;
    // The line index holding the caret, -1 when there is none.
    virtual int caretLine() const = 0;
    NotifyEvent onDblClick;
};

// A list box that keeps its lines sorted without regard to case (listOrderLess) for
// every line added; setItem replaces a line in place without re-sorting.
class ListBox : public Control {
public:
    virtual int count() const = 0;
    virtual std::string item(int index) const = 0;
    virtual std::vector<std::string> items() const = 0;
    // Replaces every line, sorting them.
    virtual void setItems(const std::vector<std::string>& lines) = 0;
    // Inserts at the sorted place; returns the index.
    virtual int add(const std::string& line) = 0;
    virtual void remove(int index) = 0;
    virtual void setItem(int index, const std::string& line) = 0;
    // -1 when nothing is selected.
    virtual int itemIndex() const = 0;
    // Selects without running onClick (as the form library does for code).
    virtual void setItemIndex(int index) = 0;
    NotifyEvent onClick;
};

// The text cells a grid shows, row 0 its header; the grid's owner keeps them. An edit made
// in the grid comes back through setCell.
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual const std::string& cell(int col, int row) const = 0;
    virtual void setCell(int col, int row, const std::string& text) = 0;
};

// The result grid: a fixed header row and a fixed first column over cells it does not own,
// and the widths of its columns (64 pixels each until set; 0 hides a column).
class StringGrid : public Control {
public:
    // Shows `cells`, which must outlive the grid's showing them (nullptr: none). After they
    // change call tableChanged() (or change them inside a GridUpdate).
    virtual void setCells(GridCells* cells) = 0;
    virtual void tableChanged() = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual int col() const = 0;
    virtual int row() const = 0;
    virtual void setCol(int col) = 0;
    // Refuses rows outside the data rows (returns false).
    virtual bool setRow(int row) = 0;
    virtual int colWidth(int col) const = 0;
    virtual void setColWidth(int col, int width) = 0;
    NotifyEvent onClick;  // a data cell clicked, or the current cell moved, by the user
    std::function<void(int col, int row)> onFixedCellClick;
    KeyEvent onKeyDown;
};

// Holds the grid's repaint from its construction to its end, whatever way the scope is left.
class GridUpdate {
public:
    explicit GridUpdate(StringGrid& grid) : grid_(grid) { grid_.beginUpdate(); }
    ~GridUpdate() { grid_.endUpdate(); }
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;

private:
    StringGrid& grid_;
};

class MenuItem {
public:
    virtual ~MenuItem() = default;
    NotifyEvent onClick;
};

class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    // Opens the menu with its top-left corner at a screen point; returns after the choice.
    virtual void popup(PixelPoint screen) = 0;
};

class Form {
public:
    virtual ~Form() = default;
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& text) = 0;
    virtual PixelRect bounds() const = 0;
    virtual void setBounds(const PixelRect& bounds) = 0;
    virtual bool topmost() const = 0;
    virtual void setTopmost(bool on) = 0;
    // Shows the form modally and returns its modal result.
    virtual int showModal() = 0;
    // Ends a modal showing with the given result.
    virtual void setModalResult(int result) = 0;
    // Asks the form to close, as the user's close button does, once the current message is done.
    virtual void close() = 0;
    NotifyEvent onShow;
};

// Message box buttons and icons (the Win32 values, so the Windows layer passes them on).
enum MessageBoxFlags : unsigned {
    kMbOk = 0x0,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
};

// The application's dialogs with the user outside its own windows, and the shell. The
// rest of the system is reached through Desktop.
class Platform {
public:
    virtual ~Platform() = default;
    // A message box with the application title as caption; returns the button pressed.
    virtual int messageBox(const std::string& text, unsigned flags) = 0;
    // The colour dialog; nullopt when the user cancels.
    virtual std::optional<ColorValue> chooseColor(ColorValue initial) = 0;
    // The shell's "open" action in a normal window; returns the shell's result code.
    virtual long long shellOpen(const std::string& file, const std::string& parameters) = 0;
};

// The sort order of ListBox: UTF-16 code units compared after folding ASCII and
// full-width Latin letters to lower case.
int compareListText(const std::string& a, const std::string& b);
inline bool listOrderLess(const std::string& a, const std::string& b) { return compareListText(a, b) < 0; }
// Where a sorted list puts a new line: after every line that does not sort after it.
int sortedInsertIndex(const std::vector<std::string>& lines, const std::string& line);

}  // namespace vorlix::ui
