/*
 * Models a CAD application's automation objects over one drawing in memory. A client starts at the
 * application object and reaches the document, its layers and the point picker from there; these
 * wrappers are created on request and share one drawing, host and quit flag. Their gets, puts and
 * calls go through ModelObject::run, which logs the call, applies an injected failure, checks the
 * declared kind and only then enters the object's own handler. Command text goes to the host's
 * queue or through typeInput and runWord, which collect answers until a command is complete and
 * may load a DXF file. The dump turns the resulting state into lines of text.
 */
#include "fake_cad.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"

namespace vorlix::cad::fake {

namespace {

// Writes the shortest digits that read back as the same double, whatever the locale: 0.5 gives
// "0.5" and 100.0 gives "100".
std::string num(double d) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : "?";
}

// The whole text must be a number, apart from outer blanks. On failure the output may already be
// changed ("12x" is refused but leaves 12 in it), so the result has to be tested before the value
// is used.
bool parseDouble(std::string_view s, double& out) {
    s = trimBlanks(s);
    // from_chars does not accept a leading plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "10,20" and "10,20,5" both give the point 10,20. The part after a second comma is not even
// parsed, and without one the whole rest is taken as Y.
bool parseCoords(std::string_view s, Point2& p) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    std::string_view rest = s.substr(comma + 1);
    size_t comma2 = rest.find(',');  // an optional Z is ignored
    return parseDouble(s.substr(0, comma), p.x) && parseDouble(rest.substr(0, comma2), p.y);
}

// Control characters made visible, so that one item stays one line.
std::string escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\x1b':
                out += "\\e";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            // The backslash is doubled so that a text holding a backslash and an n stays distinct
            // from a real line feed.
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

AutomationError invalid(std::string what) { return AutomationError(status::InvalidArg, std::move(what)); }

// Coordinates after the second are ignored. The exception for a short array becomes the call's
// error outcome in ModelObject::run.
Point2 pointArg(const Value& v) {
    std::vector<double> d = v.toDoubles();
    if (d.size() < 2) throw invalid("a point needs at least two coordinates");
    return {d[0], d[1]};
}

// What the objects of one application have in common. Each wrapper holds its own copy of the three
// pointers, so the drawing lives as long as a client still holds one of its objects.
struct Shared {
    std::shared_ptr<Drawing> drawing;
    std::shared_ptr<Host> host;
    std::shared_ptr<bool> quit;
};

// The order matters: ModelObject::run uses the value as an index into its table of the words
// "get", "put" and "call".
enum class Kind { Get, Put, Call };

unsigned kindBit(Kind kind) {
    switch (kind) {
        case Kind::Get:
            return kGetMember;
        case Kind::Put:
            return kPutMember;
        default:
            return kCallMember;
    }
}

// An object's members and the kinds each is declared with; names in upper case.
struct MemberDecl {
    const char* name;
    unsigned kinds;
};

// The comparison is exact, so the caller must pass the name in upper case. The result 0 means that
// the object has no such member.
unsigned lookUp(std::initializer_list<MemberDecl> members, std::string_view upperName) {
    for (const MemberDecl& m : members)
        if (upperName == m.name) return m.kinds;
    return 0;
}

// The common frame of every model object: records the call, applies injected failures,
// and turns exceptions into the error outcome.
class ModelObject : public Object, public std::enable_shared_from_this<ModelObject> {
public:
    ModelObject(Shared s, std::string name) : s_(std::move(s)), name_(std::move(name)) {}
    Outcome tryGet(std::string_view member, std::span<const Value> args) override {
        return run(Kind::Get, member, args);
    }
    Outcome tryPut(std::string_view member, const Value& value) override {
        // The span points at the caller's own value and is valid for the length of this call; the
        // log takes a copy.
        return run(Kind::Put, member, std::span<const Value>(&value, 1));
    }
    Outcome tryCall(std::string_view member, std::span<const Value> args) override {
        return run(Kind::Call, member, args);
    }
    // The MemberKind mask of a member given in upper case; 0 when there is none.
    virtual unsigned kindsOf(std::string_view upperName) const = 0;

protected:
    // Called only for a member that kindsOf declares for this kind of call.
    virtual Value handle(Kind kind, const std::string& member, std::span<const Value> args) = 0;
    Drawing& drawing() { return *s_.drawing; }
    Host& host() { return *s_.host; }
    Shared s_;

    // Reports a missing argument as BadParamCount instead of reading past the end of the span.
    static const Value& arg(std::span<const Value> args, size_t i) {
        if (i >= args.size()) throw AutomationError(status::BadParamCount, "missing argument");
        return args[i];
    }
    // In the handlers below this is the fallback for a member that kindsOf declares but handle
    // does not deal with. A new member therefore needs an entry in both.
    [[noreturn]] static void unknown(const std::string& member) {
        throw AutomationError(status::UnknownName, "unknown member " + member);
    }

private:
    Outcome run(Kind kind, std::string_view member, std::span<const Value> args) {
        std::string upper = asciiUpper(member);
        Drawing& d = drawing();
        static const char* kinds[] = {"get", "put", "call"};
        // Logged before any check, with the caller's own spelling, so refused and unknown calls
        // show up in the dump too.
        d.calls.push_back({name_, kinds[static_cast<int>(kind)], std::string(member), {args.begin(), args.end()}});
        // The test members always answer, so that a test can end an injected failure.
        if (d.failCount != 0 && upper.rfind("STANDIN", 0) != 0) {
            // A positive count runs down: with 2, two calls are refused and the third goes
            // through. A negative count is left alone and refuses calls until it is set again.
            if (d.failCount > 0) --d.failCount;
            return AutomationError(d.failHresult, "call refused");
        }
        // Two different errors follow: a name the object lacks is UnknownName, while a known one
        // used the wrong way, such as a put to Count, is MemberNotFound.
        const unsigned declared = kindsOf(upper);
        if (declared == 0) return AutomationError(status::UnknownName, "unknown member " + std::string(member));
        if ((declared & kindBit(kind)) == 0)
            return AutomationError(status::MemberNotFound, std::string(member) + " cannot be called that way");
        // Handlers report errors by throwing. An AutomationError keeps its own status; any other
        // standard exception, such as the out_of_range of a bad layer index, becomes Fail with its
        // text.
        try {
            return handle(kind, upper, args);
        } catch (const AutomationError& e) {
            return e;
        } catch (const std::exception& e) {
            return AutomationError(status::Fail, e.what());
        }
    }
    std::string name_;
};

// Refers to its layer by position instead of by pointer, so it stays usable when more layers are
// appended. Removing or reordering layers would make existing objects point at the wrong one.
class LayerObject final : public ModelObject {
public:
    LayerObject(Shared s, size_t index) : ModelObject(std::move(s), "Layer"), index_(index) {}
    unsigned kindsOf(std::string_view upperName) const override {
        return lookUp({{"NAME", kGetMember | kPutMember}, {"COLOR", kGetMember | kPutMember}}, upperName);
    }

protected:
    Value handle(Kind kind, const std::string& member, std::span<const Value> args) override {
        Layer& layer = drawing().layers.at(index_);
        if (member == "NAME") {
            if (kind != Kind::Put) return Value(layer.name);
            layer.name = arg(args, 0).toString();
            host().changed();
            return {};
        }
        if (member == "COLOR") {
            // The colour is read as a 16-bit integer, although a put accepts whatever toInt32 can
            // convert.
            if (kind != Kind::Put) return Value(static_cast<int16_t>(layer.color));
            int c = arg(args, 0).toInt32();
            // A layer needs a colour of its own: effectiveColor takes values outside 1 to 255 on
            // an entity as a reference to its layer, which could not be resolved further.
            if (c < 1 || c > 255) throw invalid("colour out of range");
            layer.color = c;
            host().changed();
            return {};
        }
        unknown(member);
    }

private:
    size_t index_;
};

class LayersObject final : public ModelObject {
public:
    using ModelObject::ModelObject;
    unsigned kindsOf(std::string_view upperName) const override {
        return lookUp({{"COUNT", kGetMember}, {"ITEM", kCallMember}, {"ADD", kCallMember}}, upperName);
    }

protected:
    Value handle(Kind, const std::string& member, std::span<const Value> args) override {
        auto& layers = drawing().layers;
        if (member == "COUNT") return Value(static_cast<int32_t>(layers.size()));
        if (member == "ITEM") {
            const Value& which = arg(args, 0);
            // A string selects by name, ignoring ASCII case; any other value is taken as a
            // position counted from 0. With three layers, 0 to 2 are valid and 3 gives BadIndex.
            if (which.kind() == Value::Kind::String) {
                for (size_t i = 0; i < layers.size(); ++i)
                    if (equalsIgnoreAsciiCase(layers[i].name, which.string())) return layer(i);
                throw AutomationError(status::BadIndex, "no layer " + which.string());
            }
            // The range is checked in 64 bits before the cast to size_t, so a negative number
            // cannot turn into a large index.
            int64_t i = which.toInt64();
            if (i < 0 || i >= static_cast<int64_t>(layers.size())) throw AutomationError(status::BadIndex, "bad index");
            return layer(static_cast<size_t>(i));
        }
        if (member == "ADD") {
            std::string name = arg(args, 0).toString();
            // Blanks are trimmed for this test only; the layer keeps the name as it was given.
            if (trimBlanks(name).empty()) throw invalid("empty layer name");
            // An existing layer is reused, so adding "Walls" and then "WALLS" gives objects for
            // the same layer. The loop is needed because the wrapper wants the position, which
            // layerNamed does not return.
            drawing().layerNamed(name);
            for (size_t i = 0; i < layers.size(); ++i)
                if (equalsIgnoreAsciiCase(layers[i].name, name)) return layer(i);
        }
        unknown(member);
    }

private:
    // Makes a new wrapper for each request; two wrappers with the same position work on the same
    // layer.
    Value layer(size_t i) { return Value(ObjectPtr(std::make_shared<LayerObject>(s_, i))); }
};

class UtilityObject final : public ModelObject {
public:
    using ModelObject::ModelObject;
    unsigned kindsOf(std::string_view upperName) const override {
        return lookUp({{"GETPOINT", kCallMember}, {"GETCORNER", kCallMember}}, upperName);
    }

protected:
    Value handle(Kind, const std::string& member, std::span<const Value> args) override {
        if (member != "GETPOINT" && member != "GETCORNER") unknown(member);
        std::optional<Point2> base;
        // An omitted or empty first argument means no base point. GetPoint accepts that, GetCorner
        // does not.
        if (!args.empty() && !args[0].isOmitted() && !args[0].isEmpty()) base = pointArg(args[0]);
        if (member == "GETCORNER" && !base) throw AutomationError(status::BadParamCount, "GetCorner needs a point");
        std::string prompt = args.size() > 1 && args[1].kind() == Value::Kind::String ? args[1].string() : "";
        std::optional<Point2> picked;
        Drawing& d = drawing();
        // Scripted picks are used up first, one a call and in order; the host is asked only when
        // none are left.
        if (!d.scriptedPicks.empty()) {
            Pick p = d.scriptedPicks.front();
            d.scriptedPicks.pop_front();
            if (!p.cancel) picked = p.point;
        } else {
            picked = host().pick(prompt, base);
        }
        // A scripted cancel and a host that returns no point end the same way, as a failed call
        // with this text.
        if (!picked) throw AutomationError(status::Fail, "*Cancel*");
        return Value::point(picked->x, picked->y);
    }
};

// Its Utility and Layers members return a new wrapper at each get, so a client should not compare
// them by identity.
class DocumentObject final : public ModelObject {
public:
    using ModelObject::ModelObject;
    unsigned kindsOf(std::string_view upperName) const override {
        return lookUp({{"HWND", kGetMember},
                       {"UTILITY", kGetMember},
                       {"LAYERS", kGetMember},
                       {"SENDCOMMAND", kCallMember},
                       {"GETVARIABLE", kCallMember},
                       {"SETVARIABLE", kCallMember}},
                      upperName);
    }

protected:
    Value handle(Kind kind, const std::string& member, std::span<const Value> args) override {
        Drawing& d = drawing();
        if (member == "HWND") return Value(host().drawingWindow());
        if (member == "UTILITY") return Value(ObjectPtr(std::make_shared<UtilityObject>(s_, "Utility")));
        if (member == "LAYERS") return Value(ObjectPtr(std::make_shared<LayersObject>(s_, "Layers")));
        if (member == "SENDCOMMAND") {
            const std::string& input = arg(args, 0).string();
            // When the host takes the input into its queue, it is not typed here. Otherwise it is
            // carried out at once, and any export or insert it completes has been attempted before
            // the call returns.
            if (!host().queueInput(input)) d.typeInput(input, host());
            return {};
        }
        if (member == "GETVARIABLE") {
            std::string name = asciiUpper(arg(args, 0).toString());
            auto [w, h] = host().screenSize();
            // The two settings are returned as 16-bit integers, the view and screen values as
            // doubles.
            if (name == "OSMODE") return Value(static_cast<int16_t>(d.osmode));
            if (name == "FILEDIA") return Value(static_cast<int16_t>(d.filedia));
            if (name == "VIEWSIZE") return Value(d.viewHeight);
            if (name == "VIEWCTR") return Value::point(d.viewCenter.x, d.viewCenter.y);
            if (name == "SCREENSIZE") {
                // An override for what clients are told; the dump goes on writing the host's real
                // size.
                if (d.reportedScreenSize)
                    return Value(std::vector<double>{d.reportedScreenSize->first, d.reportedScreenSize->second});
                return Value(std::vector<double>{double(w), double(h)});
            }
            throw invalid("unknown variable " + name);
        }
        if (member == "SETVARIABLE") {
            std::string name = asciiUpper(arg(args, 0).toString());
            // Only OSMODE and FILEDIA can be set. The view variables that GetVariable knows are
            // refused below like an unknown name; the view changes through ZoomCenter.
            int value = arg(args, 1).toInt32();
            if (name == "OSMODE") {
                // The upper limit is also the largest value that fits the 16-bit integer
                // GetVariable returns.
                if (value < 0 || value > 32767) throw invalid("OSMODE out of range");
                d.osmode = value;
            } else if (name == "FILEDIA") {
                if (value != 0 && value != 1) throw invalid("FILEDIA out of range");
                d.filedia = value;
            } else {
                throw invalid("unknown or read-only variable " + name);
            }
            return {};
        }
        (void)kind;
        unknown(member);
    }
};

class ApplicationObject final : public ModelObject {
public:
    using ModelObject::ModelObject;
    unsigned kindsOf(std::string_view upperName) const override {
        return lookUp({{"WINDOWSTATE", kGetMember | kPutMember},
                       {"HWND", kGetMember},
                       {"ACTIVEDOCUMENT", kGetMember},
                       {"ZOOMCENTER", kCallMember},
                       {"STANDINDUMP", kGetMember},
                       {"STANDINFAIL", kCallMember},
                       {"STANDINQUIT", kCallMember}},
                      upperName);
    }

protected:
    Value handle(Kind kind, const std::string& member, std::span<const Value> args) override {
        Drawing& d = drawing();
        if (member == "WINDOWSTATE") {
            if (kind != Kind::Put) return Value(static_cast<int32_t>(host().windowState()));
            int state = arg(args, 0).toInt32();
            if (state < 1 || state > 3) throw invalid("window state out of range");
            host().setWindowState(state);
            return {};
        }
        if (member == "HWND") return Value(host().mainWindow());
        if (member == "ACTIVEDOCUMENT") return Value(ObjectPtr(std::make_shared<DocumentObject>(s_, "Document")));
        if (member == "ZOOMCENTER") {
            Point2 c = pointArg(arg(args, 0));
            double h = arg(args, 1).toDouble();
            // Written as a negation so that NaN is refused as well. Both arguments are converted
            // and checked before the view is touched, so a bad call leaves it as it was.
            if (!(h > 0)) throw invalid("view height must be positive");
            d.viewCenter = c;
            d.viewHeight = h;
            host().changed();
            return {};
        }
        // The request has already been logged by run, so the dump's last call row is the request
        // for the dump itself.
        if (member == "STANDINDUMP") return Value(d.dump(host()));
        if (member == "STANDINFAIL") {
            d.failHresult = arg(args, 0).toInt32();
            // Without a count, the failure lasts until this member is called again; a count of 0
            // ends it. That call gets through because names beginning with STANDIN are exempt from
            // the failure.
            d.failCount = args.size() > 1 ? arg(args, 1).toInt32() : -1;
            return {};
        }
        // Only raises the shared flag; ending the program is left to the code that watches it.
        if (member == "STANDINQUIT") {
            *s_.quit = true;
            return {};
        }
        unknown(member);
    }
};

}  // namespace

// Accepts "cancel" in any case or coordinates such as "12.5,3". Anything else gives no value,
// which is different from a pick that cancels.
std::optional<Pick> parsePick(std::string_view text) {
    text = trimBlanks(text);
    if (equalsIgnoreAsciiCase(text, "cancel")) return Pick{true, {}};
    Point2 p;
    if (!parseCoords(text, p)) return std::nullopt;
    return Pick{false, p};
}

// Treat the pointer as short-lived: layerNamed and loadDxf append to the same container.
Layer* Drawing::findLayer(std::string_view name) {
    for (Layer& l : layers)
        if (equalsIgnoreAsciiCase(l.name, name)) return &l;
    return nullptr;
}

// Creates a missing layer with colour 7. The first spelling of a name is kept, since later ones
// are matched without regard to ASCII case.
Layer& Drawing::layerNamed(std::string_view name) {
    if (Layer* l = findLayer(name)) return *l;
    layers.push_back({std::string(name), 7});
    return layers.back();
}

// An entity with colour 256 on a layer of colour 3 gives 3; one with colour 5 stays 5 on any
// layer. If the layer does not exist, the result is 7.
int Drawing::effectiveColor(int color, std::string_view layer) {
    if (color >= 1 && color <= 255) return color;
    Layer* l = findLayer(layer);
    return l ? l->color : 7;
}

// The unfinished word, the open quote and the answers collected so far are kept between calls, so
// one command may arrive in several pieces.
void Drawing::typeInput(std::string_view input, Host& host) {
    commands.emplace_back(input);
    for (char c : input) {
        if (c == '\x1b') {
            // Escape reports a cancel only if a command was waiting for answers; a half-typed word
            // alone is dropped without a message.
            if (!pending_.empty()) messages.push_back("*Cancel*");
            pending_.clear();
            word_.clear();
            quoted_ = false;
        } else if (c == '"') {
            // The quotes themselves do not enter the word. They only keep spaces from ending it,
            // so a quoted path with spaces is one answer.
            quoted_ = !quoted_;
        } else if (c == '\r' || c == '\n') {
            // Enter also closes an open quote, and it passes on an empty word, because an empty
            // answer has a meaning to BMPOUT.
            quoted_ = false;
            runWord(std::exchange(word_, {}), host);
        } else if (c == ' ' && !quoted_) {
            // Unlike Enter, a space with no word before it does nothing. In "BMPOUT plan.bmp ",
            // followed by Enter, the last space ends the file name and Enter gives the empty
            // answer that starts the export.
            if (!word_.empty()) runWord(std::exchange(word_, {}), host);
        } else {
            word_ += c;
        }
    }
}

// While pending_ is empty, a word is a command name; after that, each word is an answer, until the
// command has enough of them and the list is cleared.
void Drawing::runWord(const std::string& word, Host& host) {
    if (pending_.empty()) {
        if (word.empty()) return;
        // Leading underscores and dots are dropped, so "_.-insert" is recognised as -INSERT.
        std::string name = asciiUpper(word);
        while (!name.empty() && (name[0] == '_' || name[0] == '.')) name.erase(0, 1);
        if (name == "SETVAR" || name == "BMPOUT" || name == "-INSERT" || name == "INSERT") {
            pending_.push_back(name);
        } else {
            messages.push_back("Unknown command \"" + word + "\"");
        }
        return;
    }
    // The answer is added before the reference to the first entry is taken, since adding may move
    // the entries. The reference must not be used after the clear() in the branches below.
    pending_.push_back(word);
    const std::string& command = pending_[0];
    // Complete with the command, the variable and the value, as in "SETVAR OSMODE 0" and Enter.
    if (command == "SETVAR" && pending_.size() == 3) {
        std::string name = asciiUpper(pending_[1]);
        double value;
        if (!parseDouble(pending_[2], value)) {
            messages.push_back("Invalid value " + pending_[2]);
        } else if (name == "OSMODE") {
            // The fraction is cut off: 35.7 is stored as 35.
            osmode = static_cast<int>(value);
        } else if (name == "FILEDIA") {
            filedia = static_cast<int>(value);
        } else {
            messages.push_back("Unknown variable " + pending_[1]);
        }
        pending_.clear();
    } else if (command == "BMPOUT" && pending_.size() >= 3 && word.empty()) {
        // The file name, then Enter to end the (empty) object selection: the whole view.
        fs::path path = pathFromUtf8(pending_[1]);
        // A failed export leaves only a message in the dump; the client's SendCommand still
        // succeeds.
        if (!host.exportBmp(path)) messages.push_back("BMPOUT failed: " + pending_[1]);
        pending_.clear();
    } else if ((command == "-INSERT" || command == "INSERT") && pending_.size() == 5) {
        // The answers are file, point, scale and rotation, as in "-INSERT *plan.dxf 10,20 2 90". A
        // leading asterisk is not part of the file name.
        std::string name = pending_[1];
        if (!name.empty() && name[0] == '*') name.erase(0, 1);
        Point2 at;
        double scale = 1, rotation = 0;
        // All three answers must parse before the file is opened, so an invalid one leaves the
        // drawing unchanged.
        if (!parseCoords(pending_[2], at) || !parseDouble(pending_[3], scale) || !parseDouble(pending_[4], rotation)) {
            messages.push_back("Invalid insert answers");
        } else {
            try {
                loadDxf(pathFromUtf8(name), *this, at, scale, rotation);
                host.changed();
            } catch (const std::exception& e) {
                // Typed commands have no return value, so a loading error is kept as a message
                // rather than thrown on to the client.
                messages.push_back(std::string("Cannot insert: ") + e.what());
            }
        }
        pending_.clear();
    }
}

// The order of the groups is fixed: window, view, settings, layers, texts, lines, commands,
// messages and calls, each list in the order it was filled. Whoever reads the dump depends on the
// position of the fields in a row.
std::string Drawing::dump(Host& host) const {
    std::string out;
    // One item a line, its fields separated by tabs.
    auto row = [&out](std::initializer_list<std::string> fields) {
        bool first = true;
        for (const std::string& f : fields) {
            if (!first) out.push_back('\t');
            out.append(f);
            first = false;
        }
        out.push_back('\n');
    };
    auto [w, h] = host.screenSize();
    row({"window", std::to_string(host.windowState())});
    row({"view", num(viewCenter.x), num(viewCenter.y), num(viewHeight), std::to_string(w), std::to_string(h)});
    row({"osmode", std::to_string(osmode)});
    row({"filedia", std::to_string(filedia)});
    for (const Layer& l : layers) row({"layer", escape(l.name), std::to_string(l.color)});
    for (const Text& t : texts) {
        // The stored colour is written as it is, so an entity that follows its layer shows 256 and
        // not the layer's colour.
        row({"text", escape(t.layer), std::to_string(t.color), num(t.anchor().x), num(t.anchor().y), num(t.height),
             num(t.angle), num(t.widthFactor), std::to_string(t.halign), std::to_string(t.valign), escape(t.style),
             escape(t.text)});
    }
    for (const Line& l : lines) {
        row({"line", escape(l.layer), std::to_string(l.color), num(l.from.x), num(l.from.y), num(l.to.x), num(l.to.y)});
    }
    for (const std::string& c : commands) row({"command", escape(c)});
    for (const std::string& m : messages) row({"message", escape(m)});
    for (const Call& c : calls) {
        std::string fields = c.object;
        // The number of arguments varies, so the tabs are put in by hand and row() gets a single
        // field. Tabs inside an argument are escaped and cannot split it.
        fields.append(".").append(c.member).append("\t").append(c.kind);
        for (const Value& a : c.args) fields.append("\t").append(escape(describe(a)));
        row({"call", fields});
    }
    return out;
}

// A DXF file is a sequence of line pairs, a group code and its value. The pairs are collected
// until the next code 0 starts a new item, and finish() then turns them into a text, a line or a
// layer. Everything is added to what the drawing already holds.
void loadDxf(const fs::path& path, Drawing& into, Point2 offset, double scale, double rotationDeg) {
    // A file written where the ANSI code page is UTF-8 (65001) begins with the UTF-8 mark
    // and is UTF-8 throughout; any other file is in the ANSI code page.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    std::string bytes = readFileBytes(path);
    std::string text = bytes.starts_with(kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : ansiToUtf8(bytes);
    std::vector<std::string> lines = splitLines(text);
    // With an odd number of lines, the last code gets an empty value, so it still forms a pair.
    if (lines.size() % 2) lines.emplace_back();
    double rad = rotationDeg * std::numbers::pi / 180.0;
    // Scales, then rotates, then shifts. With scale 2, rotation 90 and offset 10,20, the point 1,0
    // becomes 2,0, then 0,2, and lands at 10,22.
    auto place = [&](Point2 p) {
        double x = p.x * scale, y = p.y * scale;
        return Point2{offset.x + x * std::cos(rad) - y * std::sin(rad),
                      offset.y + x * std::sin(rad) + y * std::cos(rad)};
    };

    std::string section, entity;
    std::multimap<int, std::string> groups;
    // The fallback serves for a missing code as well as for a value that is not a number.
    auto number = [&](int code, double fallback) {
        auto it = groups.find(code);
        double d;
        return it != groups.end() && parseDouble(it->second, d) ? d : fallback;
    };
    auto str = [&](int code, std::string fallback) {
        auto it = groups.find(code);
        return it != groups.end() ? it->second : fallback;
    };
    auto finish = [&]() {
        if (section == "ENTITIES" && entity == "TEXT") {
            Text t;
            t.text = str(1, "");
            t.insertion = place({number(10, 0), number(20, 0)});
            t.alignment = place({number(11, 0), number(21, 0)});
            // The height grows with the insert (2.5 at scale 2 gives 5). The width factor is a
            // ratio and stays, and the insert's rotation is added to the text's own angle in
            // degrees.
            t.height = number(40, 2.5) * scale;
            t.widthFactor = number(41, 1);
            t.angle = number(50, 0) + rotationDeg;
            t.halign = static_cast<int>(number(72, 0));
            t.valign = static_cast<int>(number(73, 0));
            t.layer = str(8, "0");
            t.style = str(7, "Standard");
            // 256 lies outside 1 to 255, so an entity without a colour of its own follows its
            // layer in effectiveColor.
            t.color = static_cast<int>(number(62, 256));
            // Makes sure the layer exists even if the file's tables do not list it; it then gets
            // colour 7.
            into.layerNamed(t.layer);
            into.texts.push_back(std::move(t));
        } else if (section == "ENTITIES" && entity == "LINE") {
            Line l;
            l.from = place({number(10, 0), number(20, 0)});
            l.to = place({number(11, 0), number(21, 0)});
            l.layer = str(8, "0");
            l.color = static_cast<int>(number(62, 256));
            into.layerNamed(l.layer);
            into.lines.push_back(std::move(l));
        } else if (section == "TABLES" && entity == "LAYER" && groups.count(2)) {
            std::string name = str(2, "");
            // A layer already in the drawing keeps its colour, so an insert does not recolour it.
            // The sign is dropped because DXF marks a layer that is switched off with a negative
            // colour.
            if (!into.findLayer(name)) into.layers.push_back({name, std::abs(static_cast<int>(number(62, 7)))});
        }
        // Also done for items that are not stored, so that their values cannot leak into the next
        // one.
        groups.clear();
    };
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        double codeValue;
        if (!parseDouble(lines[i], codeValue)) throw std::runtime_error("not a DXF file: " + pathToUtf8(path));
        int code = static_cast<int>(codeValue);
        std::string value = lines[i + 1];
        // Code 1 carries the content of a text, where outer blanks count; other values are trimmed
        // so that names and keywords compare cleanly.
        if (code != 1) value = std::string(trimBlanks(value));
        if (code == 0) {
            // The collected groups belong to the previous item, so it must be finished before the
            // entity name changes and before ENDSEC clears the section. Otherwise the last entity
            // of each section would be lost.
            finish();
            entity = value;
            if (value == "ENDSEC") section.clear();
            if (value == "EOF") break;
        } else if (code == 2 && entity == "SECTION") {
            section = value;
        } else {
            groups.emplace(code, value);
        }
    }
    // Stores the last item of a file that stops without an EOF marker. After EOF the groups are
    // already empty and this adds nothing.
    finish();
}

// No value means that the object is not one of this model and its members are not known; 0 means
// that the model object lacks the name. The dispatch server refuses a name up front only in the
// second case.
std::optional<unsigned> memberKinds(const Object& object, std::string_view member) {
    const auto* model = dynamic_cast<const ModelObject*>(&object);
    if (!model) return std::nullopt;
    return model->kindsOf(asciiUpper(member));
}

FakeCad::FakeCad(std::shared_ptr<Host> host)
    : drawing_(std::make_shared<Drawing>()), host_(std::move(host)), quit_(std::make_shared<bool>(false)) {
    // The root object gets the same three pointers that the FakeCad keeps, so changes made by a
    // client are visible through either.
    application_ = std::make_shared<ApplicationObject>(Shared{drawing_, host_, quit_}, "Application");
}

}  // namespace vorlix::cad::fake
