/*
 * Builds the dialog's window and controls and connects them to their handlers. create() makes the
 * controls first, hands plain pointers to them to TTargetCADForm, and only then hooks up layout
 * and DPI changes, because makeFonts and layout use every control they name without a null check.
 * Both work from the window's current DPI.
 */
#include "targetcad/target_cad_form_win.h"

#include "targetcad/target_cad_control_ids.h"

namespace vorlix {

namespace {
constexpr int kClientWidth = 315;
constexpr int kClientHeight = 307;
}  // namespace

std::unique_ptr<TargetCadWindow> TargetCadWindow::create(ui::Platform& platform, const fs::path& programFolder) {
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<TargetCadWindow> w(new TargetCadWindow());
    ui::WinForm::Options options{ids::kTargetCadFormClass, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                                 WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, false};
    // On failure w frees the object here, so callers must be ready for nullptr.
    if (!w->window_.createForm(options, "ターゲット CAD", nullptr, kClientWidth, kClientHeight)) return nullptr;
    HWND h = w->window_.hwnd();
    w->list_ = std::make_unique<ui::WinListBox>(h, ids::ListBox1);
    // The labels, fields and flat buttons lie inside the frame, as its children.
    w->group_ = std::make_unique<ui::WinGroupBox>(h, ids::GroupBox1);
    HWND g = w->group_->hwnd();
    w->label1_ = std::make_unique<ui::WinLabel>(g, ids::TargetLabel1, "名称 （説明）");
    w->edit1_ = std::make_unique<ui::WinEdit>(g, ids::TargetEdit1, "", ui::WinEdit::Options{false, true});
    w->label2_ = std::make_unique<ui::WinLabel>(g, ids::TargetLabel2, "ProgID （クラス文字列）");
    w->edit2_ = std::make_unique<ui::WinEdit>(g, ids::TargetEdit2, "", ui::WinEdit::Options{false, true});
    w->speed1_ = std::make_unique<ui::WinButton>(g, ids::SpeedButton1, "追加", true);
    w->speed2_ = std::make_unique<ui::WinButton>(g, ids::SpeedButton2, "削除", true);
    w->speed3_ = std::make_unique<ui::WinButton>(g, ids::SpeedButton3, "変更", true);
    w->ok_ = std::make_unique<ui::WinButton>(h, ids::TargetButton1, "OK");
    w->cancel_ = std::make_unique<ui::WinButton>(h, ids::TargetButton2, "取り消し");

    TargetCadComponents c;
    c.Form = &w->window_;
    c.ListBox1 = w->list_.get();
    c.Edit1 = w->edit1_.get();
    c.Edit2 = w->edit2_.get();
    c.SpeedButton1 = w->speed1_.get();
    c.SpeedButton2 = w->speed2_.get();
    c.SpeedButton3 = w->speed3_.get();
    c.Button1 = w->ok_.get();
    c.Button2 = w->cancel_.get();
    // The handlers only borrow the controls; handlers_ is declared after them in the class and so
    // is destroyed before them.
    w->handlers_ = std::make_unique<TTargetCADForm>(c, platform, programFolder);

    // The hooks keep the object's address, which stays the same when the unique_ptr is moved to
    // the caller.
    TargetCadWindow* self = w.get();
    w->window_.onLayout = [self] { self->layout(); };
    w->window_.onDpiChanged = [self] { self->makeFonts(); };
    w->makeFonts();

    // Centred on the primary screen.
    const PixelRect b = w->window_.bounds();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Whole-pixel division: a window 321 wide on a screen 1920 wide starts at 1599 / 2 = 799.
    w->window_.setBounds({(screenWidth - b.width) / 2, (screenHeight - b.height) / 2, b.width, b.height});
    w->layout();
    return w;
}

void TargetCadWindow::makeFonts() {
    // The controls do not take over the font, so font_ has to keep it alive while they use it.
    font_ = ui::makeFont(ui::kUiFontFace, 12, window_.dpi());
    for (HWND c : {list_->handle(), edit1_->handle(), edit2_->handle(), label1_->handle(), label2_->handle(),
                   speed1_->handle(), speed2_->handle(), speed3_->handle(), ok_->handle(), cancel_->handle()})
        ui::setFont(c, font_.get());
    // The list shows "name TAB ProgID": one tab stop past the longest usual name.
    int tabStop = 64;
    // List box tab stops count in quarters of the average character width, so 64 is about 16
    // characters.
    SendMessageW(list_->handle(), LB_SETTABSTOPS, 1, LPARAM(&tabStop));
}

void TargetCadWindow::layout() {
    const UINT dpi = window_.dpi();
    auto s = [dpi](int v) { return ui::scaled(v, dpi); };
    // These numbers fit the client size above: the list ends at 9 + 297 = 306 of 315, the lower
    // buttons at 272 + 27 = 299 of 307. Change them together.
    ui::place(list_->handle(), s(9), s(8), s(297), s(137));
    ui::place(group_->hwnd(), s(9), s(151), s(297), s(110));
    // Inside the frame, relative to its top-left corner.
    ui::place(label1_->handle(), s(8), s(7), s(210), s(18));
    ui::place(edit1_->handle(), s(8), s(26), s(216), s(23));
    ui::place(label2_->handle(), s(8), s(55), s(210), s(18));
    ui::place(edit2_->handle(), s(8), s(74), s(216), s(23));
    ui::place(speed1_->handle(), s(233), s(10), s(56), s(26));
    ui::place(speed2_->handle(), s(233), s(41), s(56), s(26));
    ui::place(speed3_->handle(), s(233), s(72), s(56), s(26));
    ui::place(ok_->handle(), s(144), s(272), s(75), s(27));
    ui::place(cancel_->handle(), s(227), s(272), s(79), s(27));
}

}  // namespace vorlix
