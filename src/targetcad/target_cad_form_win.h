// The target CAD dialog as a Win32 window: created once, hidden, and only shown and hidden
// afterwards, so its list and fields keep their contents between openings.
#pragma once

#include <memory>

#include "targetcad/target_cad_form.h"
#include "ui/controls_win.h"

namespace vorlix {

class TargetCadWindow {
public:
    // Creates the hidden dialog and its handlers.
    static std::unique_ptr<TargetCadWindow> create(ui::Platform& platform, const fs::path& programFolder);
    TTargetCADForm& form() { return *handlers_; }
    ui::WinForm& window() { return window_; }

private:
    TargetCadWindow() = default;
    void layout();
    void makeFonts();

    ui::WinForm window_;
    std::unique_ptr<ui::WinListBox> list_;
    std::unique_ptr<ui::WinEdit> edit1_, edit2_;
    std::unique_ptr<ui::WinLabel> label1_, label2_;
    std::unique_ptr<ui::WinGroupBox> group_;
    std::unique_ptr<ui::WinButton> speed1_, speed2_, speed3_, ok_, cancel_;
    std::unique_ptr<TTargetCADForm> handlers_;
    win::ScopedFont font_;
};

}  // namespace vorlix
