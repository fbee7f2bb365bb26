// What the capture tests put around the fake CAD: a view whose every pixel tells where it
// came from, shown on the recording desktop's screen and in the CAD's BMP export, and a
// wrapper that changes single answers of the CAD.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/image.h"
#include "base/text.h"
#include "fake_cad.h"
#include "fake_desktop.h"

namespace vorlix::testing {

// A pixel of the fake screen or export: its colour tells where it came from.
inline Rgb viewPixel(int x, int y) { return {uint8_t(x & 0xFF), uint8_t(y & 0xFF), uint8_t((x >> 8) * 16 + (y >> 8))}; }

inline Image viewImage(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, viewPixel(x, y));
    return img;
}

// The CAD's side: the drawing window's size and a BMP export that leaves a file behind.
struct CaptureHost final : cad::fake::Host {
    std::pair<int, int> screenSize() override { return {w, h}; }
    bool exportBmp(const fs::path& path) override {
        if (!bmpWorks) return false;
        replaceFileAtomically(path, "BM");
        exported.push_back(path);
        return true;
    }
    int w = 1000, h = 800;
    bool bmpWorks = true;
    std::vector<fs::path> exported;
};

// The screen and the export show the host's view, each pixel telling where it came from.
inline void showView(FakeDesktop& desktop, std::shared_ptr<CaptureHost> host) {
    desktop.pixels = [](const PixelRect& area) {
        Image img(area.width, area.height);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) img.setPixel(x, y, viewPixel(area.left + x, area.top + y));
        return img;
    };
    desktop.bitmap = [host](const fs::path&) { return viewImage(host->w, host->h); };
}

// The fake CAD's record of the calls of a member, compared without case.
inline std::vector<const cad::fake::Call*> callsOf(cad::fake::FakeCad& cad, const std::string& member) {
    std::vector<const cad::fake::Call*> out;
    for (const auto& c : cad.drawing().calls)
        if (equalsIgnoreAsciiCase(c.member, member)) out.push_back(&c);
    return out;
}

// Wraps the fake CAD's objects so that a test can change single answers: of method calls
// (hook) and of property reads (getHook), on the application and on its document. The
// member name comes upper-cased.
using CadHook = std::function<std::optional<cad::Outcome>(const std::string& member, std::span<const cad::Value> args)>;
class Intercept final : public cad::Object {
public:
    Intercept(cad::ObjectPtr inner, CadHook hook, CadHook getHook = {})
        : inner_(std::move(inner)), hook_(std::move(hook)), getHook_(std::move(getHook)) {}
    cad::Outcome tryGet(std::string_view member, std::span<const cad::Value> args) override {
        if (getHook_)
            if (auto answer = getHook_(asciiUpper(member), args)) return *answer;
        cad::Outcome out = inner_->tryGet(member, args);
        if (out && equalsIgnoreAsciiCase(member, "ActiveDocument"))
            return cad::Value(cad::ObjectPtr(std::make_shared<Intercept>(out.value().toObject(), hook_, getHook_)));
        return out;
    }
    cad::Outcome tryPut(std::string_view member, const cad::Value& value) override {
        return inner_->tryPut(member, value);
    }
    cad::Outcome tryCall(std::string_view member, std::span<const cad::Value> args) override {
        if (auto answer = hook_(asciiUpper(member), args)) return *answer;
        return inner_->tryCall(member, args);
    }

private:
    cad::ObjectPtr inner_;
    CadHook hook_;
    CadHook getHook_;
};

}  // namespace vorlix::testing
