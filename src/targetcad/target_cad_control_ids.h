// Control identifiers and the window class name of the target CAD dialog. They stay fixed so
// that tools and tests can find a control by its ID.
#pragma once

namespace vorlix::ids {

inline constexpr wchar_t kTargetCadFormClass[] = L"TTargetCADForm";

// TTargetCADForm (the OK and Cancel buttons carry the dialog IDs, so Enter and Esc reach them)
enum TargetCadForm : int {
    TargetButton1 = 1,  // IDOK
    TargetButton2 = 2,  // IDCANCEL
    ListBox1 = 201,
    TargetEdit1 = 211,
    TargetEdit2,
    TargetLabel1 = 231,
    TargetLabel2,
    SpeedButton1 = 241,
    SpeedButton2,
    SpeedButton3,
    GroupBox1 = 251,
};

}  // namespace vorlix::ids
