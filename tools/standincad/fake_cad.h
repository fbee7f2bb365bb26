// An in-process CAD application object model that answers every automation member the
// program uses, with the meaning the program relies on. Native tests of handler logic
// drive it directly; the stand-in CAD application serves the same model over COM and
// supplies a Host that owns real windows, picks by mouse and exports bitmaps.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/automation.h"

namespace vorlix::cad::fake {

struct Point2 {
    double x = 0, y = 0;
};

// The ways a member may be called, as the type library declares it; a mask of these.
enum MemberKind : unsigned { kGetMember = 1, kPutMember = 2, kCallMember = 4 };

struct Layer {
    std::string name;
    int color = 7;
};

// A TEXT entity as the DXF holds it: with a justification other than 0/0 the alignment
// point is the anchor.
struct Text {
    std::string text;  // UTF-8
    Point2 insertion;
    Point2 alignment;
    double height = 2.5;
    double angle = 0;  // degrees
    double widthFactor = 1;
    int halign = 0;  // 72: 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit
    int valign = 0;  // 73: 0 baseline, 1 bottom, 2 middle, 3 top
    std::string layer = "0";
    std::string style = "Standard";
    int color = 256;  // 256: by layer
    // The point the text hangs on: the alignment point unless justified left/baseline.
    Point2 anchor() const { return halign == 0 && valign == 0 ? insertion : alignment; }
};

struct Line {
    Point2 from, to;
    std::string layer = "0";
    int color = 256;
};

// One call received by the object model, for tests to read back.
struct Call {
    std::string object;  // Application, Document, Utility, Layers, Layer
    std::string kind;    // get, put, call
    std::string member;
    std::vector<Value> args;
};

// A scripted answer to GetPoint/GetCorner.
struct Pick {
    bool cancel = false;
    Point2 point;
};
// "x,y" or "cancel".
std::optional<Pick> parsePick(std::string_view text);

// What the model asks of the program around it.
class Host {
public:
    virtual ~Host() = default;
    virtual int windowState() { return state_; }
    virtual void setWindowState(int state) { state_ = state; }
    virtual int64_t mainWindow() { return 0x10010; }
    virtual int64_t drawingWindow() { return 0x10020; }
    // Drawing window client size in pixels.
    virtual std::pair<int, int> screenSize() { return {800, 600}; }
    // An interactive pick; base is the first corner for a rubber band. nullopt: cancelled.
    virtual std::optional<Point2> pick(const std::string& prompt, const std::optional<Point2>& base) {
        (void)prompt;
        (void)base;
        return std::nullopt;
    }
    // Writes the current view as a 24-bit BMP; false when it could not.
    virtual bool exportBmp(const std::filesystem::path& path) {
        (void)path;
        return false;
    }
    // The drawing or the view changed: repaint.
    virtual void changed() {}
    // Input that SendCommand typed: true when the host queued it to run later from its own
    // message loop (a CAD runs typed commands when it is idle); false runs it at once.
    virtual bool queueInput(const std::string& input) {
        (void)input;
        return false;
    }

private:
    int state_ = 1;
};

class Drawing;

// Reads a DXF file's LAYER table, TEXT and LINE entities into a drawing (text in the ANSI
// code page). Throws std::runtime_error when the file cannot be read.
void loadDxf(const std::filesystem::path& path, Drawing& into, Point2 offset = {}, double scale = 1.0,
             double rotationDeg = 0.0);

// The state of the CAD application and its one drawing.
class Drawing {
public:
    std::vector<Layer> layers{{"0", 7}};
    std::vector<Text> texts;
    std::vector<Line> lines;
    Point2 viewCenter{0, 0};
    double viewHeight = 100;  // drawing units
    int osmode = 4133;
    int filedia = 1;
    std::vector<std::string> commands;  // every SendCommand string received, verbatim
    std::vector<std::string> messages;  // the command line's replies (unknown commands, errors)
    std::vector<Call> calls;
    std::deque<Pick> scriptedPicks;  // used before the host is asked
    // What SCREENSIZE reports instead of the host's pixel size, when set: a CAD reports
    // fractional sizes (1542.5) on some displays.
    std::optional<std::pair<double, double>> reportedScreenSize;
    // Failure injection: the next failCount calls (-1: all) fail with failHresult.
    int32_t failHresult = 0;
    int failCount = 0;

    Layer* findLayer(std::string_view name);   // ASCII case-insensitive
    Layer& layerNamed(std::string_view name);  // found or added with colour 7
    // An entity colour with "by layer" resolved: 1-255.
    int effectiveColor(int color, std::string_view layer);

    // Runs typed input as the command line does: a blank or CR ends a word (inside double
    // quotes only CR), ESC cancels the pending command.
    void typeInput(std::string_view input, Host& host);

    // A text dump of the whole state, one item a line, for tests and the dump file.
    std::string dump(Host& host) const;

private:
    void runWord(const std::string& word, Host& host);
    std::vector<std::string> pending_;  // the command and its answers so far
    std::string word_;
    bool quoted_ = false;
};

// The application object over a drawing and a host, and the objects below it. Names
// compare without regard to ASCII case. Each member answers only to the kinds of call it
// is declared with (status::MemberNotFound, as a server built on a type library answers, otherwise) and an unknown name
// gives status::UnknownName, as a server built on a type library does. Extra members for tests: StandInDump (get: the
// dump text), StandInFail(hresult, count), StandInQuit (methods).
class FakeCad {
public:
    explicit FakeCad(std::shared_ptr<Host> host = std::make_shared<Host>());
    Drawing& drawing() { return *drawing_; }
    Host& host() { return *host_; }
    ObjectPtr application() { return application_; }
    bool quitRequested() const { return *quit_; }

private:
    std::shared_ptr<Drawing> drawing_;
    std::shared_ptr<Host> host_;
    std::shared_ptr<bool> quit_;
    ObjectPtr application_;
};

// The kinds of call (a MemberKind mask) that a member of an object of this model answers
// to, 0 for a name the object does not have; nullopt for an object of another origin.
std::optional<unsigned> memberKinds(const Object& object, std::string_view member);

}  // namespace vorlix::cad::fake
