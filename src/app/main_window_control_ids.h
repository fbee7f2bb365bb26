// Control identifiers and the window class name of the main window (the target dialog's are
// in targetcad/target_cad_control_ids.h, included here for the tools that drive both).
// They stay fixed so that tools and tests can find a control by its ID.
#pragma once

#include "targetcad/target_cad_control_ids.h"

namespace vorlix::ids {

// Window classes.
inline constexpr wchar_t kMainFormClass[] = L"TForm102";

// TForm102
enum MainForm : int {
    Button1 = 101,
    Button2,
    Button3,
    Button4,
    Button5,
    Button6,
    Button7,
    Button8,
    Edit1 = 111,
    Edit2,
    Edit3,
    CheckBox1 = 121,
    CheckBox2,
    Label1 = 131,
    Label2,
    Shape1 = 141,
    Image1 = 151,
    Image2,
    StringGrid1 = 161,
    Memo1 = 171,
    Panel1 = 181,
    Panel2,
    Splitter1,
};

}  // namespace vorlix::ids
