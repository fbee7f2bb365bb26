#include "view_win.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "base/wide_win.h"

namespace standin {

namespace fake = vorlix::cad::fake;
namespace win = vorlix::win;

namespace {

constexpr wchar_t kMainClass[] = L"StandInCadMain";
constexpr wchar_t kCanvasClass[] = L"StandInCadCanvas";
constexpr int kCommandLineHeight = 24;
constexpr UINT_PTR kQueuedInputTimer = 1;
constexpr COLORREF kBackground = RGB(33, 40, 48);
// The font the lettering is drawn in: a Japanese-capable fixed-pitch face.
constexpr wchar_t kFontFace[] = L"ＭＳ ゴシック";

COLORREF aciColor(int index) {
    switch (index) {
        case 1:
            return RGB(255, 0, 0);
        case 2:
            return RGB(255, 255, 0);
        case 3:
            return RGB(0, 255, 0);
        case 4:
            return RGB(0, 255, 255);
        case 5:
            return RGB(0, 0, 255);
        case 6:
            return RGB(255, 0, 255);
        case 8:
            return RGB(128, 128, 128);
        case 9:
            return RGB(192, 192, 192);
        default:
            return RGB(255, 255, 255);
    }
}

int resolvedColor(const fake::Drawing& d, int color, const std::string& layer) {
    if (color >= 1 && color <= 255) return color;
    for (const fake::Layer& l : d.layers)
        if (vorlix::equalsIgnoreAsciiCase(l.name, layer)) return l.color;
    return 7;
}

// Drawing units to pixels of a view of width x height pixels.
struct ViewMap {
    double cx, cy, upp;
    int w, h;
    double px(double x) const { return w / 2 + (x - cx) / upp; }
    double py(double y) const { return h / 2 - (y - cy) / upp; }
};

ViewMap viewMap(const fake::Drawing& d, int w, int h) {
    double upp = h > 0 && d.viewHeight > 0 ? d.viewHeight / h : 1.0;
    return {d.viewCenter.x, d.viewCenter.y, upp, w, h};
}

void drawText(HDC dc, const ViewMap& m, const fake::Text& t, COLORREF color) {
    double heightPx = t.height / m.upp;
    if (heightPx < 1 || heightPx > 4000) return;
    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>(std::lround(heightPx));
    lf.lfEscapement = lf.lfOrientation = static_cast<LONG>(std::lround(t.angle * 10));
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    wcscpy_s(lf.lfFaceName, kFontFace);
    if (std::fabs(t.widthFactor - 1.0) > 1e-9) {
        // The face's own average width, scaled by the width factor.
        win::ScopedFont probe(CreateFontIndirectW(&lf));
        win::ScopedSelect sel(dc, probe.get());
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        lf.lfWidth = std::max<LONG>(1, std::lround(tm.tmAveCharWidth * t.widthFactor));
    }
    win::ScopedFont font(CreateFontIndirectW(&lf));
    win::ScopedSelect sel(dc, font.get());
    std::wstring text = win::widen(t.text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);

    // Offsets in pixels along the text direction (dx) and upwards (up) from the anchor to
    // the start of the baseline.
    double dx = 0, up = 0;
    switch (t.halign) {
        case 1:
        case 4:
            dx = -extent.cx / 2.0;
            break;
        case 2:
            dx = -extent.cx;
            break;
        default:
            break;
    }
    switch (t.valign) {
        case 1:
            up = heightPx * 0.25;
            break;  // bottom: the descenders sit on the anchor
        case 2:
            up = -heightPx / 2;
            break;  // middle of the letter height
        case 3:
            up = -heightPx;
            break;  // top
        default:
            break;
    }
    if (t.halign == 4 && t.valign == 0) up = -heightPx / 2;  // "middle": centred both ways
    double a = t.angle * std::numbers::pi / 180.0;
    fake::Point2 anchor = t.anchor();
    double x = m.px(anchor.x) + dx * std::cos(a) - up * std::sin(a);
    double y = m.py(anchor.y) - dx * std::sin(a) - up * std::cos(a);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), text.c_str(),
             static_cast<int>(text.size()));
}

// Lettering in a CAD stroke font: the glyphs' polylines, one pixel wide, as a CAD draws them.
void drawStrokeText(HDC dc, const ViewMap& m, const fake::Text& t, const StrokeFont& font, COLORREF color) {
    if (t.height / m.upp < 1) return;
    win::ScopedPen pen(CreatePen(PS_SOLID, 1, color));
    win::ScopedSelect sel(dc, pen.get());
    std::vector<POINT> points;
    for (const Polyline& line : placeText(font, t)) {
        points.clear();
        for (const Point& p : line)
            points.push_back({static_cast<LONG>(std::lround(m.px(p.x))), static_cast<LONG>(std::lround(m.py(p.y)))});
        if (points.size() < 2) continue;
        ::Polyline(dc, points.data(), static_cast<int>(points.size()));
        // Polyline leaves out the last pixel; a CAD's line includes both of its ends.
        SetPixel(dc, points.back().x, points.back().y, color);
    }
}

}  // namespace

void renderDrawing(HDC dc, int width, int height, const fake::Drawing& drawing, StrokeFontSet* fonts) {
    RECT all{0, 0, width, height};
    win::ScopedBrush background(CreateSolidBrush(kBackground));
    FillRect(dc, &all, background.get());
    ViewMap m = viewMap(drawing, width, height);
    for (const fake::Line& l : drawing.lines) {
        win::ScopedPen pen(CreatePen(PS_SOLID, 1, aciColor(resolvedColor(drawing, l.color, l.layer))));
        win::ScopedSelect sel(dc, pen.get());
        MoveToEx(dc, static_cast<int>(std::lround(m.px(l.from.x))), static_cast<int>(std::lround(m.py(l.from.y))),
                 nullptr);
        LineTo(dc, static_cast<int>(std::lround(m.px(l.to.x))), static_cast<int>(std::lround(m.py(l.to.y))));
    }
    for (const fake::Text& t : drawing.texts) {
        const COLORREF color = aciColor(resolvedColor(drawing, t.color, t.layer));
        if (const StrokeFont* font = fonts ? fonts->fontFor(t.style) : nullptr)
            drawStrokeText(dc, m, t, *font, color);
        else
            drawText(dc, m, t, color);
    }
}

template <LRESULT (CadWindow::*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK CadWindow::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<CadWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    try {
        return (self->*Handler)(hwnd, msg, wp, lp);
    } catch (...) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

bool CadWindow::create(HINSTANCE instance, const std::wstring& title, int drawingWidth, int drawingHeight,
                       POINT viewOffset) {
    viewOffset_ = viewOffset;
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = windowProc<&CadWindow::onMain>;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainClass;
    RegisterClassExW(&wc);
    WNDCLASSEXW cc{sizeof cc};
    cc.style = CS_HREDRAW | CS_VREDRAW;
    cc.lpfnWndProc = windowProc<&CadWindow::onView>;
    cc.hInstance = instance;
    cc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    cc.lpszClassName = kCanvasClass;
    RegisterClassExW(&cc);

    RECT r{0, 0, viewOffset.x + drawingWidth, viewOffset.y + drawingHeight + kCommandLineHeight};
    DWORD style = WS_OVERLAPPEDWINDOW;
    AdjustWindowRect(&r, style, FALSE);
    main_ = CreateWindowExW(0, kMainClass, title.c_str(), style, 20, 20, r.right - r.left, r.bottom - r.top, nullptr,
                            nullptr, instance, this);
    if (!main_) return false;
    // The main window is the document window: under Wine another process can copy the
    // pixels of a top-level window's DC (children included) but not of a child window, and
    // programs capture the document window. The drawing is its first child, at its client
    // origin unless a view offset leaves a strip for a toolbar, as the view sits inside a
    // CAD's document window.
    canvas_ = CreateWindowExW(0, kCanvasClass, L"", WS_CHILD | WS_VISIBLE, viewOffset.x, viewOffset.y, drawingWidth,
                              drawingHeight, main_, nullptr, instance, this);
    layout();
    return canvas_ != nullptr;
}

void CadWindow::show(int showCommand) {
    ShowWindow(main_, showCommand);
    layout();
    UpdateWindow(main_);
}

void CadWindow::layout() {
    if (!main_ || !canvas_) return;
    RECT rc;
    GetClientRect(main_, &rc);
    const int width = std::max<LONG>(0, rc.right - viewOffset_.x);
    const int height = std::max<LONG>(0, rc.bottom - viewOffset_.y - kCommandLineHeight);
    MoveWindow(canvas_, viewOffset_.x, viewOffset_.y, width, height, TRUE);
    InvalidateRect(main_, nullptr, TRUE);
}

void CadWindow::zoomExtents() {
    if (!drawing_) return;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    auto add = [&](fake::Point2 p, double pad) {
        minX = std::min(minX, p.x - pad);
        maxX = std::max(maxX, p.x + pad);
        minY = std::min(minY, p.y - pad);
        maxY = std::max(maxY, p.y + pad);
    };
    for (const auto& l : drawing_->lines) {
        add(l.from, 0);
        add(l.to, 0);
    }
    for (const auto& t : drawing_->texts) add(t.anchor(), t.height);
    if (minX > maxX) return;
    auto [w, h] = screenSize();
    if (w <= 0 || h <= 0) return;
    drawing_->viewCenter = {(minX + maxX) / 2, (minY + maxY) / 2};
    drawing_->viewHeight = std::max(maxY - minY, (maxX - minX) * h / w) * 1.1;
    if (drawing_->viewHeight <= 0) drawing_->viewHeight = 100;
    changed();
}

int CadWindow::windowState() {
    if (IsIconic(main_)) return 2;
    if (IsZoomed(main_)) return 3;
    return 1;
}

void CadWindow::setWindowState(int state) {
    ShowWindow(main_, state == 2 ? SW_MINIMIZE : state == 3 ? SW_MAXIMIZE : SW_RESTORE);
}

std::pair<int, int> CadWindow::screenSize() {
    RECT rc{};
    GetClientRect(canvas_, &rc);
    return {rc.right, rc.bottom};
}

fake::Point2 CadWindow::toDrawing(int px, int py) {
    auto [w, h] = screenSize();
    ViewMap m = viewMap(*drawing_, w, h);
    return {m.cx + (px - w / 2) * m.upp, m.cy - (py - h / 2) * m.upp};
}

void CadWindow::setPrompt(const std::string& text) {
    // The command line shows the prompt without its leading line feed.
    std::string shown = text;
    while (!shown.empty() && (shown[0] == '\n' || shown[0] == '\r')) shown.erase(0, 1);
    prompt_ = win::widen(shown);
    RECT rc;
    GetClientRect(main_, &rc);
    rc.top = rc.bottom - kCommandLineHeight;
    InvalidateRect(main_, &rc, TRUE);
}

std::optional<fake::Point2> CadWindow::pick(const std::string& prompt, const std::optional<fake::Point2>& base) {
    if (pickState_ == PickState::Waiting) return std::nullopt;  // a pick is already waiting
    setPrompt(prompt);
    if (base) {
        auto [w, h] = screenSize();
        ViewMap m = viewMap(*drawing_, w, h);
        rubberFrom_ =
            POINT{static_cast<LONG>(std::lround(m.px(base->x))), static_cast<LONG>(std::lround(m.py(base->y)))};
    }
    pickState_ = PickState::Waiting;
    SetFocus(canvas_);
    // A nested message loop, as the CAD runs while it waits for the user: the calling
    // program stays blocked in its call until the pick is made or cancelled.
    MSG msg;
    while (pickState_ == PickState::Waiting) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            pickState_ = PickState::Cancelled;
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            pickState_ = PickState::Cancelled;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    bool ok = pickState_ == PickState::Picked;
    pickState_ = PickState::None;
    rubberFrom_.reset();
    setPrompt(ok ? "" : "*Cancel*");
    InvalidateRect(canvas_, nullptr, FALSE);
    if (!ok) return std::nullopt;
    return toDrawing(picked_.x, picked_.y);
}

bool CadWindow::exportBmp(const std::filesystem::path& path) {
    auto [w, h] = screenSize();
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as the file stores it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win::ScopedWindowDC screen(nullptr);
    win::ScopedBitmap dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::ScopedMemoryDC mem(screen.get());
    if (!dib || !mem || !bits) return false;
    {
        win::ScopedSelect sel(mem.get(), dib.get());
        renderDrawing(mem.get(), w, h, *drawing_, fonts_);
        GdiFlush();
    }
    size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    size_t imageSize = stride * h;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + imageSize);
    bi.bmiHeader.biSizeImage = static_cast<DWORD>(imageSize);
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
    bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    bytes.append(static_cast<const char*>(bits), imageSize);
    try {
        vorlix::replaceFileAtomically(path, bytes);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void CadWindow::changed() {
    if (canvas_) InvalidateRect(canvas_, nullptr, FALSE);
}

bool CadWindow::queueInput(const std::string& input) {
    if (commandDelayMs_ == 0 || !main_) return false;
    queuedInput_.push_back({GetTickCount64() + commandDelayMs_, input});
    if (queuedInput_.size() == 1) scheduleQueuedInput();
    return true;
}

void CadWindow::scheduleQueuedInput() {
    if (queuedInput_.empty()) return;
    const ULONGLONG now = GetTickCount64(), due = queuedInput_.front().due;
    SetTimer(main_, kQueuedInputTimer, due > now ? static_cast<UINT>(due - now) : USER_TIMER_MINIMUM, nullptr);
}

void CadWindow::runQueuedInput() {
    KillTimer(main_, kQueuedInputTimer);
    // In the order sent: an ESC queued before a command cancels what was pending before it.
    while (!queuedInput_.empty() && queuedInput_.front().due <= GetTickCount64()) {
        std::string text = std::move(queuedInput_.front().text);
        queuedInput_.pop_front();
        if (drawing_) drawing_->typeInput(text, *this);
    }
    if (afterQueuedInput_) afterQueuedInput_();
    scheduleQueuedInput();
}

void CadWindow::paintView(HDC dc) {
    auto [w, h] = screenSize();
    if (w <= 0 || h <= 0 || !drawing_) return;
    win::ScopedMemoryDC mem(dc);
    win::ScopedBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
    if (!mem || !bitmap) return;
    win::ScopedSelect sel(mem.get(), bitmap.get());
    renderDrawing(mem.get(), w, h, *drawing_, fonts_);
    if (pickState_ == PickState::Waiting && rubberFrom_) {
        win::ScopedPen pen(CreatePen(PS_DOT, 1, RGB(255, 255, 255)));
        win::ScopedSelect penSel(mem.get(), pen.get());
        win::ScopedSelect brushSel(mem.get(), GetStockObject(NULL_BRUSH));
        SetBkMode(mem.get(), TRANSPARENT);
        Rectangle(mem.get(), rubberFrom_->x, rubberFrom_->y, mouse_.x, mouse_.y);
    }
    BitBlt(dc, 0, 0, w, h, mem.get(), 0, 0, SRCCOPY);
}

void CadWindow::paintCommandLine(HDC dc) {
    RECT rc;
    GetClientRect(main_, &rc);
    rc.top = rc.bottom - kCommandLineHeight;
    win::ScopedBrush brush(CreateSolidBrush(RGB(20, 24, 28)));
    FillRect(dc, &rc, brush.get());
    LOGFONTW lf{};
    lf.lfHeight = -14;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(lf.lfFaceName, kFontFace);
    win::ScopedFont font(CreateFontIndirectW(&lf));
    win::ScopedSelect sel(dc, font.get());
    SetTextColor(dc, RGB(220, 220, 220));
    SetBkMode(dc, TRANSPARENT);
    std::wstring line = L"コマンド: " + prompt_;
    rc.left += 6;
    DrawTextW(dc, line.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

LRESULT CadWindow::onMain(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE:
            layout();
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_TIMER:
            if (wp != kQueuedInputTimer) return DefWindowProcW(hwnd, msg, wp, lp);
            runQueuedInput();
            return 0;
        case WM_PAINT: {
            win::ScopedPaint painting(hwnd);
            paintCommandLine(painting.get());
            return 0;
        }
        case WM_CLOSE:
            // Closing the window while a pick waits cancels the pick first.
            if (pickState_ == PickState::Waiting) pickState_ = PickState::Cancelled;
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CadWindow::onView(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            win::ScopedPaint painting(hwnd);
            paintView(painting.get());
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEMOVE:
            mouse_ = POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            if (pickState_ == PickState::Waiting && rubberFrom_) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            if (pickState_ == PickState::Waiting) {
                picked_ = POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
                pickState_ = PickState::Picked;
            }
            return 0;
        case WM_KEYDOWN:
            if (wp == VK_ESCAPE && pickState_ == PickState::Waiting) pickState_ = PickState::Cancelled;
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace standin
