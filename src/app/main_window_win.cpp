/*
 * Builds the main window from native controls, connects it to the handler object TForm102 and runs
 * the process from start-up to exit. create() makes the form, the controls and the menu, passes
 * pointers to them and a set of system services to TForm102, and only then attaches the window's
 * callbacks. From there events go either to the handlers or to layout() and makeFonts(), which
 * work out pixels from sizes kept in 96 DPI units. runApplication() sets up what the whole process
 * shares before the main window exists, then pumps messages until the program quits.
 */
#include "app/main_window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "app/main_window.h"
#include "app/main_window_control_ids.h"
#include "base/desktop_win.h"
#include "base/numtext.h"
#include "base/scoped_win.h"
#include "cad/connect_win.h"
#include "cad/message_filter_win.h"
#include "capture/process_win.h"
#include "targetcad/target_cad_form_win.h"
#include "ui/controls_win.h"
#include "ui/grid_font.h"
#include "ui/platform_win.h"
#include "ui/string_grid_win.h"

namespace vorlix {

namespace {

using namespace ui;

// Heights in 96 DPI units. The first is only a starting value, since the splitter changes it: 182
// leaves 32 above the preview's 150, enough for the button row, which ends at 4 + 25 = 29.
constexpr int kUpperPanelHeight = 182;
constexpr int kSplitterHeight = 7;
constexpr int kPreviewHeight = 150;
constexpr int kMemoHeight = 82;

// The small static picture at the right end of Edit2: a green triangle pointing right,
// 14 x 21 at 96 DPI. Drawn at the size it is shown, so that it stays sharp when scaled.
Image greenTriangle(UINT dpi) {
    const Rgb back{32, 32, 32}, green{0, 200, 0};
    const int w = scaled(14, dpi), h = scaled(21, dpi);
    Image img(w, h, back);
    const int last = h - 1;  // twice the distance of the middle from the top edge
    for (int y = 0; y < h; ++y) {
        // At 96 DPI h is 21 and last is 20: row 0 gives right = 0, a single pixel; row 5 gives 10
        // * 13 / 20 = 6; row 10 gives 20 * 13 / 20 = 13, the full width; row 20 is back to one
        // pixel. Doubled distances keep the middle exact in integers when h is even.
        const int twiceHalf = std::min(2 * y, 2 * (last - y));  // widest in the middle
        // A picture one pixel high has last = 0 and would divide by zero, so it is painted across
        // its full width.
        const int right = last > 0 ? twiceHalf * (w - 1) / last : w - 1;
        for (int x = 0; x <= std::min(w - 1, right); ++x) img.setPixel(x, y, green);
    }
    return img;
}

// Owns the window, its controls and the handlers, which hold plain pointers to those controls.
// Members die in reverse order of declaration, so handlers_ goes before the controls and form_
// goes last; keep handlers_ declared below them.
class MainWindow {
public:
    MainWindow() = default;
    // The window goes before the handlers it calls: FormDestroy runs on this path too.
    ~MainWindow() {
        if (form_.hwnd()) DestroyWindow(form_.hwnd());
    }
    // The callbacks set in create() capture this, so the object must stay where it was built.
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    bool create(WinPlatform& platform);
    WinForm& window() { return form_; }
    // Valid only once create() has returned true: handlers_ is null until then.
    TForm102& handlers() { return *handlers_; }
    void setTargetCad(TargetCadWindow* dialog) { handlers_->setTargetCadForm(&dialog->form()); }

private:
    void makeFonts();
    void layout();
    // Ownership passes straight through, so that a control can be created, given its hint and
    // stored in one expression.
    template <class T>
    std::unique_ptr<T> withHint(std::unique_ptr<T> control, const char* hint) {
        form_.addHint(control->handle(), hint);
        return control;
    }

    WinForm form_;
    std::unique_ptr<WinPanel> upper_, lower_;
    std::unique_ptr<WinSplitter> splitter_;
    std::unique_ptr<WinButton> b1_, b2_, b3_, b4_, b5_, b6_, b7_, b8_;
    std::unique_ptr<WinCheckBox> c1_, c2_;
    std::unique_ptr<WinEdit> e1_, e2_, e3_;
    std::unique_ptr<WinLabel> l1_, l2_;
    std::unique_ptr<WinShape> shape_;
    std::unique_ptr<WinImage> image1_, image2_;
    std::unique_ptr<WinStringGrid> grid_;
    std::unique_ptr<WinMemo> memo_;
    std::unique_ptr<WinPopupMenu> menu_;
    WinMenuItem n1_, ln_, bk_, wh_, explorer_, cancel_;
    std::unique_ptr<TForm102> handlers_;
    TMessageFilter* filter_ = nullptr;  // COM holds its references
    win::ScopedFont uiFont_, editFont_;
    // Wanted height of the upper panel in 96 DPI units. Only a splitter drag changes it; layout()
    // cuts a local copy to fit a low window, so the chosen height comes back when the window
    // grows.
    int upperHeight96_ = kUpperPanelHeight;
};

bool MainWindow::create(WinPlatform& platform) {
    // WS_CLIPCHILDREN keeps the form from painting over its panels, WS_EX_TOPMOST holds it above
    // ordinary windows such as the CAD's, and WS_EX_CONTROLPARENT lets dialog keyboard navigation
    // reach its children.
    WinForm::Options options{ids::kMainFormClass, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             WS_EX_TOPMOST | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, true};
    if (!form_.createForm(options, kApplicationTitle, nullptr, kDesignClientWidth, kDesignClientHeight)) return false;
    HWND h = form_.hwnd();
    upper_ = std::make_unique<WinPanel>(h, ids::Panel2);
    splitter_ = std::make_unique<WinSplitter>(h, ids::Splitter1);
    lower_ = std::make_unique<WinPanel>(h, ids::Panel1);
    HWND up = upper_->hwnd(), low = lower_->hwnd();

    b2_ = withHint(std::make_unique<WinButton>(up, ids::Button2, "切り取り"),
                   "CAD 上で切り取り範囲を左上、右下の順で２点を指示");
    b6_ = withHint(std::make_unique<WinButton>(up, ids::Button6, "文字枠の色 ="), "文字枠の色を変更");
    shape_ = std::make_unique<WinShape>(up, ids::Shape1);
    b8_ = std::make_unique<WinButton>(up, ids::Button8, "画像確認");
    l2_ = std::make_unique<WinLabel>(up, ids::Label2, "Label2");
    b4_ = withHint(std::make_unique<WinButton>(up, ids::Button4, "CAD"), "ターゲット CAD を変更");
    image1_ = std::make_unique<WinImage>(up, ids::Image1);

    e2_ = withHint(std::make_unique<WinEdit>(low, ids::Edit2, "", WinEdit::Options{true, false}), "OCR 文字編集");
    image2_ = std::make_unique<WinImage>(low, ids::Image2);
    b1_ = withHint(std::make_unique<WinButton>(low, ids::Button1, "TEXT 挿入"), "CAD 上に TEXT を作成");
    c1_ = withHint(std::make_unique<WinCheckBox>(low, ids::CheckBox1, "中央"), "文字基点を画面中央に表示");
    c2_ = withHint(std::make_unique<WinCheckBox>(low, ids::CheckBox2, "矢印"), "三角矢印を描画");
    b3_ = withHint(std::make_unique<WinButton>(low, ids::Button3, "角度丸め ="), "文字角度を丸め");
    e1_ = withHint(std::make_unique<WinEdit>(low, ids::Edit1, "5.0", WinEdit::Options{true, true}), "丸め角度");
    b7_ = withHint(std::make_unique<WinButton>(low, ids::Button7, "座標丸め ="), "X, Y 座標値を丸め");
    e3_ = withHint(std::make_unique<WinEdit>(low, ids::Edit3, "", WinEdit::Options{true, false}), "座標丸め");
    l1_ = std::make_unique<WinLabel>(low, ids::Label1, "↓項目名クリックでソート");
    b5_ = withHint(std::make_unique<WinButton>(low, ids::Button5, "再読み込み"), "OCR 結果ファイルを再読み込み");
    grid_ = std::make_unique<WinStringGrid>(low, ids::StringGrid1);
    memo_ = std::make_unique<WinMemo>(low, ids::Memo1);
    // The log as designed holds one empty line until the first capture empties it.
    SetWindowTextW(memo_->handle(), L"\r\n");

    menu_ = std::make_unique<WinPopupMenu>(h);
    menu_->addItem("■  CAD からの切り取り画像 (source.png) ", &n1_);
    menu_->addItem("-", nullptr);
    menu_->addItem("■ OCR 後の字消し画像 (resultLN.png) : 文字枠色でライン描画", &ln_);
    menu_->addItem("-", nullptr);
    menu_->addItem("■ OCR 後の字消し画像 (resultBK.png) : 黒色で塗りつぶし", &bk_);
    menu_->addItem("■ OCR 後の字消し画像 (resultWH.png) : 白色で塗りつぶし", &wh_);
    menu_->addItem("-", nullptr);
    menu_->addItem("■ エクスプローラーで VORLIX.exe のフォルダを開く", &explorer_);
    menu_->addItem("-", nullptr);
    menu_->addItem("取り消し（メニューを閉じる）", &cancel_);

    // The panels, the splitter, Image2 and the menu's cancel item stay private to this class; the
    // handlers get no pointer to them.
    MainFormComponents c;
    c.Form = &form_;
    c.Button1 = b1_.get(), c.Button2 = b2_.get(), c.Button3 = b3_.get(), c.Button4 = b4_.get();
    c.Button5 = b5_.get(), c.Button6 = b6_.get(), c.Button7 = b7_.get(), c.Button8 = b8_.get();
    c.CheckBox1 = c1_.get(), c.CheckBox2 = c2_.get();
    c.Edit1 = e1_.get(), c.Edit2 = e2_.get(), c.Edit3 = e3_.get();
    c.Label1 = l1_.get(), c.Label2 = l2_.get();
    c.Shape1 = shape_.get();
    c.Image1 = image1_.get();
    c.StringGrid1 = grid_.get();
    c.Memo1 = memo_.get();
    c.PopupMenu1 = menu_.get();
    // The handler names do not show the mode: OCRsource1png1 draws lines in the frame colour (LN),
    // N2OCR1 fills with black (BK) and OCRsource2png1 fills with white (WH). The pairs must match
    // the menu texts above.
    c.N1 = &n1_, c.OCRsource1png1 = &ln_, c.N2OCR1 = &bk_, c.OCRsource2png1 = &wh_, c.VORLIXexe1 = &explorer_;

    // Filled completely before the handlers are built, because it is moved into them. The desktop
    // and the process runner take the form's handle, so the form must exist by now.
    MainFormEnvironment env;
    env.programFolder = programFolder();
    env.settingsFile = pathBesideExecutable(".ini");
    env.snapshotFile = pathBesideExecutable(".tsv");
    env.gridMeasurer = makeGridFontMeasurer();
    env.runningObjects = std::make_shared<cad::SystemRunningObjects>();
    env.desktop = std::make_shared<win::SystemDesktop>(h);
    env.registerMessageFilter = [this] {
        filter_ = TMessageFilter::Create();
        filter_->RegisterFilter();
    };
    // Does nothing without a registered filter, so a second call is harmless; the pointer is
    // cleared because it must not be used after revoking.
    env.revokeMessageFilter = [this] {
        if (filter_) filter_->RevokeFilter();
        filter_ = nullptr;
    };

    // --- capture and recognition ---
    env.processRunner = std::make_shared<SystemProcessRunner>(h);
    env.bmpExportFile = pathBesideExecutable(".bmp");

    handlers_ = std::make_unique<TForm102>(c, platform, std::move(env));

    // The callbacks are attached only now because they use handlers_ and the controls without a
    // null check.
    splitter_->onDrag = [this](int delta) {
        RECT client;
        GetClientRect(form_.hwnd(), &client);
        const int dpi = int(form_.dpi());
        // Drag distances arrive in pixels and are stored in 96 DPI units. At 144 DPI a client area
        // 900 high counts as 600, so the upper panel may reach 600 - 7 - 60 = 533, and a drag of
        // 30 pixels adds 20. In a very low window maxUpper can fall below 40; the inner max keeps
        // the bounds in the order std::clamp requires.
        const int maxUpper = MulDiv(client.bottom, 96, dpi) - kSplitterHeight - 60;
        upperHeight96_ = std::clamp(upperHeight96_ + MulDiv(delta, 96, dpi), 40, std::max(40, maxUpper));
        layout();
    };
    form_.onLayout = [this] { layout(); };
    form_.onDpiChanged = [this] {
        makeFonts();
        grid_->updateDpi();
    };
    form_.onDestroy = [this] { handlers_->FormDestroy(); };
    form_.onCloseQuery = [this] { return handlers_->FormCloseQuery(); };
    form_.onEndSession = [this] { handlers_->FormEndSession(); };
    // The form got its size before the callbacks were attached, so the first fonts and positions
    // are set by hand.
    makeFonts();
    layout();
    return true;
}

// Runs at creation and again at each DPI change. A new control that shows text must join the list,
// or it keeps its earlier font; the grid is missing from it because updateDpi() serves it. The
// triangle is redrawn here because its pixel size also depends on the DPI.
void MainWindow::makeFonts() {
    uiFont_ = makeFont(kUiFontFace, 12, form_.dpi());
    editFont_ = makeFont(kUiFontFace, 21, form_.dpi());
    for (WinChild* c : std::initializer_list<WinChild*>{b1_.get(), b2_.get(), b3_.get(), b4_.get(), b5_.get(),
                                                        b6_.get(), b7_.get(), b8_.get(), c1_.get(), c2_.get(),
                                                        e1_.get(), e3_.get(), l1_.get(), l2_.get(), memo_.get()})
        setFont(c->handle(), uiFont_.get());
    setFont(e2_->handle(), editFont_.get());
    image2_->setPicture(greenTriangle(form_.dpi()));
}

// Places everything from the current client size, top down. At 96 DPI and 600 high, the upper
// panel takes 182 and the splitter 7, which leaves 411 below; there the grid starts at 64 and gets
// 411 - 64 - 82 - 2 = 263, and the log takes the last 82.
void MainWindow::layout() {
    RECT client;
    GetClientRect(form_.hwnd(), &client);
    const UINT dpi = form_.dpi();
    auto s = [dpi](int v) { return scaled(v, dpi); };
    const int W = client.right, H = client.bottom;
    const int upperH = std::min(s(upperHeight96_), std::max(0, H - s(kSplitterHeight)));
    place(upper_->hwnd(), 0, 0, W, upperH);
    place(splitter_->hwnd(), 0, upperH, W, s(kSplitterHeight));
    const int lowerTop = upperH + s(kSplitterHeight);
    const int lowerH = std::max(0, H - lowerTop);
    place(lower_->hwnd(), 0, lowerTop, W, lowerH);

    // Upper panel: the top row, Button4 held at the right edge, the preview at the bottom.
    place(b2_->handle(), s(4), s(4), s(72), s(25));
    place(b6_->handle(), s(80), s(4), s(88), s(25));
    place(shape_->hwnd(), s(173), s(9), s(17), s(15));
    place(b8_->handle(), s(195), s(4), s(72), s(25));
    place(b4_->handle(), W - s(4) - s(56), s(4), s(56), s(25));
    // Label2 takes what is left of the row: it ends 66 from the right edge, 6 short of Button4,
    // which starts at 60.
    place(l2_->handle(), s(273), s(4), W - s(4 + 56 + 6) - s(273), s(25));
    place(image1_->hwnd(), 0, upperH - s(kPreviewHeight), W, s(kPreviewHeight));

    // Lower panel: Edit2 with Image2 at its right end, the row of controls, the grid, the log.
    place(e2_->handle(), 0, 0, W - s(16), s(31));
    place(image2_->hwnd(), W - s(15), s(5), s(14), s(21));
    const int rowY = s(35), rowH = s(25);
    place(b1_->handle(), s(2), rowY, s(64), rowH);
    place(c1_->handle(), s(70), rowY, s(46), rowH);
    place(c2_->handle(), s(118), rowY, s(46), rowH);
    place(b3_->handle(), s(166), rowY, s(64), rowH);
    place(e1_->handle(), s(232), rowY + s(1), s(34), s(23));
    place(b7_->handle(), s(270), rowY, s(64), rowH);
    place(e3_->handle(), s(336), rowY + s(1), s(34), s(23));
    place(b5_->handle(), W - s(2) - s(66), rowY, s(66), rowH);
    place(l1_->handle(), s(376), rowY, W - s(2 + 66 + 2) - s(376), rowH);
    const int gridTop = s(64);
    // In a low window the log is served first: the grid shrinks to nothing before the log starts
    // to lose height.
    const int memoH = std::min(s(kMemoHeight), std::max(0, lowerH - gridTop));
    place(grid_->hwnd(), 0, gridTop, W, std::max(0, lowerH - gridTop - memoH - s(2)));
    place(memo_->handle(), 0, lowerH - memoH, W, memoH);
}

}  // namespace

// Locals are destroyed in reverse order: the target dialog, the main window, the platform, and COM
// last, so the windows and their services are gone before the apartment closes. Keep the
// declarations in this order.
int runApplication(HINSTANCE, int showCommand) {
    // Where the manifest did not already say so.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // The user-interface thread is the process's single COM apartment.
    win::ScopedCom com(COINIT_APARTMENTTHREADED);

    // Table numbers are read and written with the user's decimal separator: taken once,
    // before the main window reads its settings or anything else reads a number.
    setDecimalSeparator(systemDecimalSeparator());

    WinPlatform platform(kApplicationTitle);
    // A missing theme is not fatal: the user is told and the program goes on.
    if (!theme().create())
        platform.messageBox("ダーク表示を適用できません。標準の表示で続けます。", kMbOk | kMbIconError);

    MainWindow main;
    if (!main.create(platform)) return 1;
    platform.setOwner(main.window().hwnd());
    // Must follow create(), which builds the handlers.
    main.handlers().FormCreate();

    std::unique_ptr<TargetCadWindow> dialog = TargetCadWindow::create(platform, programFolder());
    // Without the dialog the program still runs; the handlers are simply given no target form.
    if (dialog) main.setTargetCad(dialog.get());

    // A launcher may ask for a hidden start, which would leave the user with no window to reach;
    // it is shown normally instead.
    ShowWindow(main.window().hwnd(), showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);
    UpdateWindow(main.window().hwnd());

    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; comparing with > 0 ends the loop on
    // both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        // Using the root of the receiving window lets one loop give Tab and similar keys to
        // whichever top-level window they belong to. A message handled here must not be dispatched
        // again. Thread messages have no window, so root is null and they skip this step.
        if (root && IsDialogMessageW(root, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

}  // namespace vorlix
