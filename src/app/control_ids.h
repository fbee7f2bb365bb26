// Control identifiers and window class names of the main window and the target dialog.
// They stay fixed so that tools and tests can find a control by its ID.
#pragma once

namespace vorlix::ids {

// Window classes.
inline constexpr wchar_t kMainFormClass[] = L"TForm102";
inline constexpr wchar_t kTargetCadFormClass[] = L"TTargetCADForm";

// TForm102
enum MainForm : int {
    Button1 = 101, Button2, Button3, Button4, Button5, Button6, Button7, Button8,
    Edit1 = 111, Edit2, Edit3,
    CheckBox1 = 121, CheckBox2,
    Label1 = 131, Label2,
    Shape1 = 141,
    Image1 = 151, Image2,
    StringGrid1 = 161,
    Memo1 = 171,
    Panel1 = 181, Panel2, Splitter1,
};

// TTargetCADForm (the OK and Cancel buttons carry the dialog IDs, so Enter and Esc reach them)
enum TargetCadForm : int {
    TargetButton1 = 1,  // IDOK
    TargetButton2 = 2,  // IDCANCEL
    ListBox1 = 201,
    TargetEdit1 = 211, TargetEdit2,
    TargetLabel1 = 231, TargetLabel2,
    SpeedButton1 = 241, SpeedButton2, SpeedButton3,
    GroupBox1 = 251,
};

}  // namespace vorlix::ids
