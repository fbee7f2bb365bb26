// The main window's controls as headless components, for tests of its handlers.
#pragma once

#include <memory>

#include "app/main_window.h"
#include "fake_desktop.h"
#include "headless.h"
#include "main_form_components.h"

namespace vorlix::testing {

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
