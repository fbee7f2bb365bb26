// The Windows side of ui::Platform: message boxes captioned with the application title,
// the colour dialog and the shell's "open" action.
#pragma once

#include <windows.h>

#include <string>

#include "ui/components.h"

namespace vorlix::ui {

class WinPlatform : public Platform {
public:
    explicit WinPlatform(std::string title) : title_(std::move(title)) {}
    // The window that owns message boxes and dialogs (the main window once it exists).
    void setOwner(HWND owner) { owner_ = owner; }

    int messageBox(const std::string& text, unsigned flags) override;
    std::optional<ColorValue> chooseColor(ColorValue initial) override;
    long long shellOpen(const std::string& file, const std::string& parameters) override;

private:
    std::string title_;
    HWND owner_ = nullptr;
    COLORREF customColors_[16] = {};
};

}  // namespace vorlix::ui
