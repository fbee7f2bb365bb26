// A desktop that records what the handlers ask of it, in one log, in order, and answers
// from fields a test sets. Screen pixels and exported bitmaps come from functions a test
// may replace; by default the screen is black and no bitmap can be read.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/desktop.h"

namespace vorlix::testing {

class FakeDesktop : public Desktop {
public:
    struct Copy {
        int64_t hwnd;
        PixelRect area;
    };

    void minimizeMainWindow() override { log("minimize"); }
    void restoreMainWindow() override { log("restore"); }
    void setMainWindowForeground() override { log("main-foreground"); }
    void setForegroundWindow(int64_t hwnd) override {
        log("foreground " + std::to_string(hwnd));
        if (grantForeground) foreground = hwnd;
    }
    int64_t foregroundWindow() override { return foreground; }
    int64_t desktopWindow() override { return desktop; }
    PixelPoint windowScreenOrigin(int64_t hwnd) override {
        log("window-origin " + std::to_string(hwnd));
        return windowOrigin;
    }
    PixelPoint firstChildScreenOrigin(int64_t hwnd) override {
        log("child-origin " + std::to_string(hwnd));
        return childOrigin;
    }
    PixelPoint screenSize() override { return screen; }
    std::optional<PixelRect> workAreaIfOffScreen(const PixelRect& rect) override {
        placed.push_back(rect);
        return offScreenWorkArea;
    }
    void escapeKeyDown() override {
        log("esc-down");
        if (failEscapeKey) throw std::runtime_error("SendInput refused");
    }
    void escapeKeyUp() override { log("esc-up"); }
    void drawOutline(int64_t surface, std::span<const PixelPoint> corners, Rgb colour, int penWidth) override {
        log(outline(surface, {corners.begin(), corners.end()}));
        outlines.push_back({colour, penWidth});
    }
    Image copyWindowPixels(int64_t hwnd, const PixelRect& area) override {
        copies.push_back({hwnd, area});
        return pixels ? pixels(area) : Image(area.width, area.height);
    }
    Image loadBmp(const fs::path& path) override {
        loadedBmps.push_back(path);
        if (!bitmap) throw ImageError("no bitmap in this test");
        return bitmap(path);
    }
    void sleepMs(unsigned ms) override {
        log("sleep " + std::to_string(ms));
        if (onSleep) onSleep(ms);
    }
    void processMessages() override {
        ++messagePumps;
        if (onMessages) onMessages();
    }

    // The log entry of an outline drawn with the given corners.
    static std::string outline(int64_t surface, const std::vector<PixelPoint>& corners) {
        std::string e = "outline " + std::to_string(surface);
        for (const PixelPoint& p : corners)
            e.append(" ").append(std::to_string(p.x)).append(",").append(std::to_string(p.y));
        return e;
    }

    // Every call but the message pumps, which are counted.
    std::vector<std::string> events;
    std::vector<Copy> copies;
    std::vector<fs::path> loadedBmps;
    struct Pen {
        Rgb colour;
        int width;
    };
    std::vector<Pen> outlines;
    int messagePumps = 0;

    // The answers.
    bool grantForeground = true;
    bool failEscapeKey = false;
    int64_t foreground = 0;
    int64_t desktop = 0x10000;
    PixelPoint windowOrigin{20, 60}, childOrigin{30, 90};
    PixelPoint screen{1920, 1080};
    std::optional<PixelRect> offScreenWorkArea;  // what the monitors say of every rectangle
    std::vector<PixelRect> placed;               // the rectangles asked about
    std::function<Image(const PixelRect& area)> pixels;
    std::function<Image(const fs::path&)> bitmap;
    std::function<void(unsigned)> onSleep;
    std::function<void()> onMessages;

private:
    void log(std::string e) { events.push_back(std::move(e)); }
};

}  // namespace vorlix::testing
