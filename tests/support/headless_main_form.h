// The main window's controls as headless components, for tests of its handlers.
#pragma once

#include <memory>

#include "app/vorlix_unit.h"
#include "fake_desktop.h"
#include "headless.h"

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

// The environment of a main window whose program folder is `folder`: the settings, the
// snapshot and the export file in it. The caller adds the outside things it works through.
inline MainFormEnvironment environmentIn(const fs::path& folder) {
    MainFormEnvironment env;
    env.programFolder = folder / "";
    env.settingsFile = folder / "VORLIX.ini";
    env.snapshotFile = folder / "VORLIX.tsv";
    env.bmpExportFile = folder / "VORLIX.bmp";
    return env;
}

// The plain set of headless controls.
struct HeadlessMainFormControls {
    ui::headless::HeadlessForm form;
    ui::headless::HeadlessButton b1, b2, b3, b4, b5, b6, b7, b8;
    ui::headless::HeadlessCheckBox c1, c2;
    ui::headless::HeadlessEdit e1{"5.0"}, e2, e3;
    ui::headless::HeadlessLabel l1, l2;
    ui::headless::HeadlessShape shape;
    ui::headless::HeadlessImage image;
    ui::headless::HeadlessGrid grid;
    ui::headless::HeadlessMemo memo;
    ui::headless::HeadlessPopupMenu menu;
    ui::headless::HeadlessMenuItem n1, ln, bk, wh, explorer;
    ui::headless::HeadlessPlatform platform;
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
};

}  // namespace vorlix::testing
