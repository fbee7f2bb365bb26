// The stand-in's windows: a main window with a command line strip and a drawing window
// that shows the drawing, answers picks by mouse (with a rubber band for the corner) and
// exports its view as a BMP. It is the Host of the CAD object model.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "fake_cad.h"
#include "stroke_font.h"

namespace standin {

class CadWindow final : public vorlix::cad::fake::Host {
public:
    // Creates the windows (not shown). drawingWidth/Height: client size of the drawing
    // window; the main window is sized around it. viewOffset: where the drawing window sits
    // in the main window's client area (a toolbar strip above or beside it).
    bool create(HINSTANCE instance, const std::wstring& title, int drawingWidth, int drawingHeight,
                POINT viewOffset = {0, 0});
    void show(int showCommand);
    void setDrawing(vorlix::cad::fake::Drawing* drawing) { drawing_ = drawing; }
    // The stroke fonts that texts are drawn with; null or no font for a style: TrueType.
    void setStrokeFonts(StrokeFontSet* fonts) { fonts_ = fonts; }
    HWND mainHwnd() const { return main_; }
    // Fits the view around every entity (the start-up view).
    void zoomExtents();
    // With a delay, SendCommand's input is queued and typed that many milliseconds later
    // from the message loop; 0 types it during the call.
    void setCommandDelay(unsigned ms) { commandDelayMs_ = ms; }
    // Called after queued input has run (the dump file is written there).
    void setAfterQueuedInput(std::function<void()> after) { afterQueuedInput_ = std::move(after); }

    int windowState() override;
    void setWindowState(int state) override;
    int64_t mainWindow() override { return reinterpret_cast<intptr_t>(main_); }
    int64_t drawingWindow() override { return reinterpret_cast<intptr_t>(main_); }
    std::pair<int, int> screenSize() override;
    std::optional<vorlix::cad::fake::Point2> pick(const std::string& prompt,
                                                  const std::optional<vorlix::cad::fake::Point2>& base) override;
    bool exportBmp(const std::filesystem::path& path) override;
    void changed() override;
    bool queueInput(const std::string& input) override;

private:
    // Routes a window's messages to one of the member handlers below (the object pointer
    // travels in CREATESTRUCT and lives in GWLP_USERDATA); nothing thrown gets out.
    template <LRESULT (CadWindow::*Handler)(HWND, UINT, WPARAM, LPARAM)>
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT onMain(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT onView(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void layout();
    void paintView(HDC dc);
    void paintCommandLine(HDC dc);
    vorlix::cad::fake::Point2 toDrawing(int px, int py);
    void setPrompt(const std::string& text);
    void scheduleQueuedInput();
    void runQueuedInput();

    HWND main_ = nullptr;
    HWND canvas_ = nullptr;  // the main window's first child, where the drawing is shown and picked
    vorlix::cad::fake::Drawing* drawing_ = nullptr;
    StrokeFontSet* fonts_ = nullptr;
    std::wstring prompt_;
    // Pick state while a nested message loop waits for the user.
    enum class PickState { None, Waiting, Picked, Cancelled } pickState_ = PickState::None;
    std::optional<POINT> rubberFrom_;
    POINT mouse_{};
    POINT picked_{};
    POINT viewOffset_{0, 0};
    struct QueuedInput {
        ULONGLONG due;  // GetTickCount64 time
        std::string text;
    };
    std::deque<QueuedInput> queuedInput_;
    unsigned commandDelayMs_ = 0;
    std::function<void()> afterQueuedInput_;
};

// Renders the drawing as the drawing window shows it: the same function paints the window
// and writes the BMP, so that both hold the same pixels.
void renderDrawing(HDC dc, int width, int height, const vorlix::cad::fake::Drawing& drawing,
                   StrokeFontSet* fonts = nullptr);

}  // namespace standin
