// In-memory components: the state of each control without a window, for running the
// handlers natively. A test works a control through the same interface plus a few
// helpers that stand for the user (click, type, choose).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/components.h"

namespace vorlix::ui::headless {

// Base for the controls below: templated over the control interface, so each one gets that
// interface plus the same enabled flag and screen rectangle. The rectangle is a public field,
// which a test assigns directly before code asks for screenBounds(). Changing the enabled flag
// raises no event.
template <class Base>
class ControlState : public Base {
public:
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override { enabled_ = on; }
    PixelRect screenBounds() const override { return screen; }
    PixelRect screen;

private:
    bool enabled_ = true;
};

class HeadlessButton : public ControlState<Button> {
public:
    explicit HeadlessButton(std::string caption = {}) : caption_(std::move(caption)) {}
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }
    // A click by the user: nothing happens on a disabled button.
    void click() {
        if (enabled() && onClick) onClick();
    }

private:
    std::string caption_;
};

class HeadlessCheckBox : public ControlState<CheckBox> {
public:
    explicit HeadlessCheckBox(std::string caption = {}) : caption_(std::move(caption)) {}
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }
    bool checked() const override { return checked_; }
    // The handler runs on a real change, whether code or the user made it; setting the present
    // value is silent. The new state is stored first, so a handler that reads checked() sees it,
    // and one that sets the same value again does not recurse.
    void setChecked(bool on) override {
        if (on == checked_) return;
        checked_ = on;
        if (onClick) onClick();
    }
    void click() {
        // The enabled check sits here and not in setChecked, so code can still switch a disabled
        // box while the user cannot.
        if (enabled()) setChecked(!checked_);
    }

private:
    std::string caption_;
    bool checked_ = false;
};

class HeadlessLabel : public ControlState<Label> {
public:
    explicit HeadlessLabel(std::string caption = {}) : caption_(std::move(caption)) {}
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }

private:
    std::string caption_;
};

class HeadlessEdit : public ControlState<Edit> {
public:
    explicit HeadlessEdit(std::string text = {}) : text_(std::move(text)) {}
    std::string text() const override { return text_; }
    // Same rule as the check box: equal text is dropped without an event. A handler that writes
    // its corrected text back therefore comes to rest once the text no longer changes.
    void setText(const std::string& text) override {
        if (text == text_) return;
        text_ = text;
        if (onChange) onChange();
    }
    // The user presses a key: KeyDown, then (unless consumed) KeyPress; returns whether the
    // character reached the field (it is not inserted here).
    bool pressKey(int key, char16_t ch, unsigned shift = 0) {
        if (onKeyDown) onKeyDown(key, shift);
        // Tested after the KeyDown handler has run, so a key that is 0 by then ends the press here
        // and KeyPress is not raised.
        if (key == 0 || ch == 0) return false;
        if (onKeyPress) onKeyPress(ch);
        // The character was not 0 before KeyPress, so a 0 here can only come from that handler
        // clearing it.
        return ch != 0;
    }

private:
    std::string text_;
};

class HeadlessShape : public ControlState<Shape> {
public:
    ColorValue brushColor() const override { return color_; }
    void setBrushColor(ColorValue color) override { color_ = color; }

private:
    ColorValue color_ = 0x00FFFFFF;
};

class HeadlessImage : public ControlState<ImageView> {
public:
    void setPicture(const Image& image) override { image_ = image; }
    void clearPicture() override { image_ = Image(); }
    // Gives a reference to the member, so a reference kept by the caller shows a later setPicture
    // or clearPicture.
    const Image& picture() const override { return image_; }

private:
    Image image_;
};

class HeadlessMemo : public ControlState<Memo> {
public:
    void clear() override { lines_.clear(); }
    void appendLine(const std::string& line) override { lines_.push_back(line); }
    std::vector<std::string> lines() const override { return lines_; }
    int caretLine() const override { return caret; }
    // Set by the test; clear() and appendLine() do not move it.
    int caret = -1;

private:
    std::vector<std::string> lines_;
};

class HeadlessListBox : public ControlState<ListBox> {
public:
    int count() const override { return int(lines_.size()); }
    std::string item(int index) const override { return lines_.at(size_t(index)); }
    std::vector<std::string> items() const override { return lines_; }
    // Lines go in through add(), so they end up in the order sortedInsertIndex gives, not
    // necessarily in the order passed. The selection is lost.
    void setItems(const std::vector<std::string>& lines) override {
        lines_.clear();
        index_ = -1;
        for (const auto& line : lines) add(line);
    }
    int add(const std::string& line) override {
        int at = sortedInsertIndex(lines_, line);
        lines_.insert(lines_.begin() + at, line);
        if (index_ >= at) ++index_;
        return at;
    }
    void remove(int index) override {
        lines_.erase(lines_.begin() + index);
        if (index_ == index)
            index_ = -1;
        else if (index_ > index)
            --index_;
    }
    void setItem(int index, const std::string& line) override { lines_.at(size_t(index)) = line; }
    int itemIndex() const override { return index_; }
    // An index outside the list clears the selection. Code selects silently this way; only
    // select() raises onClick, and it does so even when the selection stays the same.
    void setItemIndex(int index) override { index_ = index >= 0 && index < count() ? index : -1; }
    // The user selects a line.
    void select(int index) {
        setItemIndex(index);
        if (onClick) onClick();
    }

private:
    std::vector<std::string> lines_;
    int index_ = -1;
};

class HeadlessGrid : public ControlState<StringGrid> {
public:
    // The grid keeps the bare pointer and does not own it, so the cells must outlive the grid or
    // be replaced with null first.
    void setCells(GridCells* cells) override { cells_ = cells; }
    void tableChanged() override {}
    // A counter rather than a flag, so nested updates work; it is back at 0 when each begin has
    // had its end.
    void beginUpdate() override { ++updating; }
    void endUpdate() override { --updating; }
    int col() const override { return col_; }
    int row() const override { return row_; }
    // Column 0 cannot be selected: with 5 columns, 1 to 4 are accepted. Anything else, or a grid
    // without cells, leaves the column as it was.
    void setCol(int col) override {
        if (cells_ && col >= 1 && col < cells_->columnCount()) col_ = col;
    }
    // Row 0 is refused in the same way, but here the caller is told whether the move took place.
    bool setRow(int row) override {
        if (!cells_ || row < 1 || row >= cells_->rowCount()) return false;
        row_ = row;
        return true;
    }
    int colWidth(int col) const override { return size_t(col) < widths_.size() ? widths_[size_t(col)] : 64; }
    void setColWidth(int col, int width) override {
        // Columns skipped over get the default width: on a fresh grid, setColWidth(3, 100) gives
        // 64, 64, 64, 100.
        if (size_t(col) >= widths_.size()) widths_.resize(size_t(col) + 1, 64);
        widths_[size_t(col)] = width;
    }
    int updating = 0;

private:
    GridCells* cells_ = nullptr;
    std::vector<int> widths_;
    int col_ = 1, row_ = 1;
};

class HeadlessMenuItem : public MenuItem {
public:
    void click() {
        if (onClick) onClick();
    }
};

class HeadlessPopupMenu : public PopupMenu {
public:
    // Only the position is recorded; a test chooses an entry by calling click() on the item
    // itself.
    void popup(PixelPoint screen) override { openedAt.push_back(screen); }
    std::vector<PixelPoint> openedAt;
};

class HeadlessForm : public Form {
public:
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }
    PixelRect bounds() const override { return bounds_; }
    void setBounds(const PixelRect& bounds) override { bounds_ = bounds; }
    bool topmost() const override { return topmost_; }
    void setTopmost(bool on) override { topmost_ = on; }
    // Shows the form, lets `whileShown` act as the user, and returns the modal result
    // (Cancel when the script ends without a result, as closing the window does).
    int showModal() override {
        // Reset first, so that a result left from an earlier showing is not returned again. onShow
        // and whileShown then both run with the form visible, in that order.
        result_ = kResultNone;
        visible = true;
        if (onShow) onShow();
        if (whileShown) whileShown();
        visible = false;
        return result_ == kResultNone ? kResultCancel : result_;
    }
    // Stores the result without interrupting whileShown; the last value set before the script ends
    // is the one returned.
    void setModalResult(int result) override { result_ = result; }
    // Only counted: the form stays visible and its modal result is unchanged.
    void close() override { ++closeRequests; }
    std::function<void()> whileShown;
    bool visible = false;
    int closeRequests = 0;

private:
    std::string caption_;
    PixelRect bounds_;
    bool topmost_ = false;
    int result_ = kResultNone;
};

// Records what the handlers asked of the system; answers as the test sets it up.
class HeadlessPlatform : public Platform {
public:
    struct Message {
        std::string text;
        unsigned flags;
    };
    struct ShellCall {
        std::string file, parameters;
    };
    int messageBox(const std::string& text, unsigned flags) override {
        // Recorded before the callback, which can thus already find this box in the list. The
        // answer is read after it, so the callback can still choose the button.
        messages.push_back({text, flags});
        if (onMessageBox) onMessageBox(text);
        return answer;
    }
    std::optional<ColorValue> chooseColor(ColorValue initial) override {
        colorDialogInitial.push_back(initial);
        return colorAnswer;
    }
    long long shellOpen(const std::string& file, const std::string& parameters) override {
        shellCalls.push_back({file, parameters});
        return 42;
    }

    std::vector<Message> messages;
    int answer = kResultOk;                                // the button every box is closed with
    std::function<void(const std::string&)> onMessageBox;  // what happens while a box is open
    std::vector<ShellCall> shellCalls;
    std::vector<ColorValue> colorDialogInitial;
    std::optional<ColorValue> colorAnswer;
};

}  // namespace vorlix::ui::headless
