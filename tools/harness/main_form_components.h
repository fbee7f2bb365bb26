// The main window's component slots filled from a bench of headless controls.
#pragma once

#include "app/main_window.h"

namespace vorlix::testing {

// Fills the main window's component slots from a test bench's controls, named as on the
// window (b1 = Button1, c1 = CheckBox1, e1 = Edit1, l1 = Label1, ln/bk/wh = the erased
// image items). Benches whose grid or platform records more declare their own members.
template <class Bench>
MainFormComponents headlessComponents(Bench& b) {
    MainFormComponents c;
    c.Form = &b.form;
    c.Button1 = &b.b1, c.Button2 = &b.b2, c.Button3 = &b.b3, c.Button4 = &b.b4;
    c.Button5 = &b.b5, c.Button6 = &b.b6, c.Button7 = &b.b7, c.Button8 = &b.b8;
    c.CheckBox1 = &b.c1, c.CheckBox2 = &b.c2;
    c.Edit1 = &b.e1, c.Edit2 = &b.e2, c.Edit3 = &b.e3;
    c.Label1 = &b.l1, c.Label2 = &b.l2;
    c.Shape1 = &b.shape;
    c.Image1 = &b.image;
    c.StringGrid1 = &b.grid;
    c.Memo1 = &b.memo;
    c.PopupMenu1 = &b.menu;
    c.N1 = &b.n1, c.OCRsource1png1 = &b.ln, c.N2OCR1 = &b.bk, c.OCRsource2png1 = &b.wh, c.VORLIXexe1 = &b.explorer;
    return c;
}

}  // namespace vorlix::testing
