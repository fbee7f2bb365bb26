// standin-cad.exe: a small CAD application for tests and demos. It registers its
// application object in the running object table under the ProgID given on its command
// line and serves the CAD object model over late-bound automation. See README.md.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "dispatch_server_win.h"
#include "fake_cad.h"
#include "view_win.h"

namespace {

namespace fake = vorlix::cad::fake;
using Microsoft::WRL::ComPtr;

constexpr char kUsage[] =
    "usage: standin-cad.exe --register PROGID\n"
    "       standin-cad.exe [--progid PROGID] [--drawing FILE.dxf] [--picks \"x,y;x,y;cancel\"]\n"
    "                       [--busy | --reject | --fail HRESULT[:COUNT]] [--dump FILE]\n"
    "                       [--size W,H] [--view CX,CY,HEIGHT] [--view-offset X,Y]\n"
    "                       [--command-delay MS] [--screensize W,H]\n"
    "                       [--stroke-font NAME] [--font-dir DIR]\n";

using vorlix::win::narrow;
using vorlix::win::widen;

// The defaults describe a run with no arguments. A failCount of 0 injects no failure and -1 fails
// all calls. haveView and haveScreenSize are separate flags because the numbers beside them start
// at 0 and could not show whether the option was given.
struct Options {
    std::string register_;
    std::string progId = "StandIn.CadApplication";
    std::string drawing;
    std::string picks;
    std::string dump;
    int32_t failHresult = 0;
    int failCount = 0;
    int width = 960, height = 640;
    bool haveView = false;
    double viewX = 0, viewY = 0, viewHeight = 0;
    POINT viewOffset{0, 0};
    unsigned commandDelay = 0;
    bool haveScreenSize = false;
    double screenW = 0, screenH = 0;
    std::string strokeFont;
    // LibreCAD's stroke fonts as Debian installs them, seen through Wine's drive Z:.
    std::string fontDir = "Z:\\usr\\share\\librecad\\fonts";
};

// Stops at the first bad argument and returns false with the reason in error; o may then be partly
// filled, so the caller must not use it. When an option is repeated, the last one wins.
bool parseOptions(int argc, wchar_t** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = narrow(argv[i]);
        // Advances the loop's own index, so the value is consumed here and not read again as an
        // option. Whatever follows is taken as the value, even text starting with "--".
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return narrow(argv[++i]);
        };
        // Besides the errors thrown here, this catches what std::stoul and std::stoi throw for
        // text that is no number or is out of range.
        try {
            if (a == "--register")
                o.register_ = next();
            else if (a == "--progid")
                o.progId = next();
            else if (a == "--drawing")
                o.drawing = next();
            else if (a == "--picks")
                o.picks = next();
            else if (a == "--dump")
                o.dump = next();
            else if (a == "--stroke-font")
                o.strokeFont = next();
            else if (a == "--font-dir")
                o.fontDir = next();
            else if (a == "--busy")
                o.failHresult = vorlix::cad::status::RetryLater, o.failCount = -1;  // RPC_E_SERVERCALL_RETRYLATER
            else if (a == "--reject")
                o.failHresult = vorlix::cad::status::CallRejected, o.failCount = -1;  // RPC_E_CALL_REJECTED
            else if (a == "--fail") {
                std::string v = next();
                size_t colon = v.find(':');
                // Base 0 accepts hex as well as decimal. "0x80010001:3" gives the unsigned value
                // 0x80010001, which the cast turns into the negative int32_t with the same bits,
                // and a count of 3. Without a colon, substr(0, npos) takes the whole text and the
                // count becomes -1.
                o.failHresult = static_cast<int32_t>(std::stoul(v.substr(0, colon), nullptr, 0));
                o.failCount = colon == std::string::npos ? -1 : std::stoi(v.substr(colon + 1));
            } else if (a == "--size") {
                std::string v = next();
                if (sscanf(v.c_str(), "%d,%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16)
                    throw std::runtime_error("bad --size " + v);
            } else if (a == "--view") {
                std::string v = next();
                // Written as !(height > 0) instead of height <= 0 so that a NaN, which %lf can
                // read, is refused too.
                if (sscanf(v.c_str(), "%lf,%lf,%lf", &o.viewX, &o.viewY, &o.viewHeight) != 3 || !(o.viewHeight > 0))
                    throw std::runtime_error("bad --view " + v);
                o.haveView = true;
            } else if (a == "--view-offset") {
                std::string v = next();
                int x = 0, y = 0;
                if (sscanf(v.c_str(), "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x > 2000 || y > 2000)
                    throw std::runtime_error("bad --view-offset " + v);
                o.viewOffset = POINT{x, y};
            } else if (a == "--command-delay") {
                std::string v = next();
                unsigned ms = 0;
                // %u accepts a minus sign and wraps, so "-1" arrives as 4294967295 and is refused
                // by the upper limit.
                if (sscanf(v.c_str(), "%u", &ms) != 1 || ms > 600000)
                    throw std::runtime_error("bad --command-delay " + v);
                o.commandDelay = ms;
            } else if (a == "--screensize") {
                std::string v = next();
                if (sscanf(v.c_str(), "%lf,%lf", &o.screenW, &o.screenH) != 2)
                    throw std::runtime_error("bad --screensize " + v);
                o.haveScreenSize = true;
            } else {
                throw std::runtime_error("unknown argument " + a);
            }
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    }
    return true;
}

// The class id the stand-in uses for a ProgID: derived from the name, so that several
// ProgIDs (several "applications") get distinct ids.
CLSID classIdFor(const std::string& progId) {
    // FNV-1a hashing, with the product wrapping modulo 2^64. The unsigned char loop variable
    // matters: a signed char would sign-extend bytes above 0x7F and give other ids.
    auto fnv = [](const std::string& s, uint64_t h) {
        for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
        return h;
    };
    // ProgIDs are looked up without regard to case, so spellings that differ only in ASCII case
    // must yield the same id.
    std::string upper = vorlix::asciiUpper(progId);
    uint64_t a = fnv(upper, 0xCBF29CE484222325ull), b = fnv(upper + "#", 0x84222325CBF29CE4ull);
    CLSID id;
    id.Data1 = static_cast<uint32_t>(a >> 32);
    id.Data2 = static_cast<uint16_t>(a >> 16);
    // Keeps the low 12 bits and sets the top hex digit to 4, the version field of a random-style
    // GUID. Bits 12 to 15 of the hash are dropped.
    id.Data3 = static_cast<uint16_t>((a & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<unsigned char>(b >> (8 * i));
    // Forces the top two bits to 10, the standard GUID variant: 0xFF becomes 0xBF, for example.
    id.Data4[0] = static_cast<unsigned char>((id.Data4[0] & 0x3F) | 0x80);
    return id;
}

// HKLM\Software\Classes\<ProgID>\CLSID: the place CLSIDFromProgID reads (Wine reads only
// HKLM; Windows merges HKLM and HKCU).
bool registerProgId(const std::string& progId) {
    // A backslash would be read as a registry path separator and put the key somewhere else in the
    // tree.
    if (progId.empty() || progId.find('\\') != std::string::npos) return false;
    wchar_t guid[64];
    StringFromGUID2(classIdFor(progId), guid, 64);
    std::wstring key = L"Software\\Classes\\" + widen(progId);
    // The machine-wide key is tried first; the per-user key is the fallback when that one cannot
    // be written, as happens without administrator rights. The first success ends the loop, so
    // only one of them is set.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY k = nullptr;
        if (RegCreateKeyExW(root, (key + L"\\CLSID").c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) !=
            ERROR_SUCCESS)
            continue;
        // The size of a REG_SZ value is in bytes and includes the terminating null: 38 GUID
        // characters plus the null make 78 bytes.
        LONG r = RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(guid),
                                static_cast<DWORD>((wcslen(guid) + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
        if (r == ERROR_SUCCESS) return true;
    }
    return false;
}

}  // namespace

// Everything a client could observe is set up before the object is registered, and shutdown runs
// in the opposite direction. Exit code 2 means unusable arguments, 1 a failed step, 0 a normal end
// or a completed registration.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    int argc = 0;
    // The whole command line is parsed because it includes the program name as argv[0], which
    // parseOptions skips; the string passed to wWinMain lacks it.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    Options o;
    std::string error;
    bool parsed = parseOptions(argc, argv, o, error);
    LocalFree(argv);
    if (!parsed) {
        fprintf(stderr, "standin-cad: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (!o.register_.empty()) {
        if (!registerProgId(o.register_)) {
            fprintf(stderr, "standin-cad: cannot register %s\n", o.register_.c_str());
            return 1;
        }
        printf("standin-cad: registered %s\n", o.register_.c_str());
        return 0;
    }

    // Declared before the window, the model and the COM pointer, so it is destroyed after them and
    // COM stays initialised while they are released.
    vorlix::win::ScopedCom com;
    if (!com.ok()) {
        fprintf(stderr, "standin-cad: COM initialisation failed\n");
        return 1;
    }
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(widen(o.progId).c_str(), &clsid))) {
        // The second lookup checks that the new key is really visible to CLSIDFromProgID; a write
        // that went only to the per-user key may not be.
        if (!registerProgId(o.progId) || FAILED(CLSIDFromProgID(widen(o.progId).c_str(), &clsid))) {
            fprintf(stderr, "standin-cad: ProgID %s is not registered and cannot be\n", o.progId.c_str());
            return 1;
        }
    }
    // The registered id wins over the derived one because clients get their id from the registry,
    // and the running object table entry must match it.
    if (clsid != classIdFor(o.progId)) {
        fprintf(stderr, "standin-cad: note: %s is registered to another class id; using that one\n", o.progId.c_str());
    }

    // One object plays two parts: it is the Host the model calls and the window that shows the
    // model's drawing.
    auto window = std::make_shared<standin::CadWindow>();
    fake::FakeCad cad(window);
    fake::Drawing& drawing = cad.drawing();
    window->setDrawing(&drawing);
    if (!window->create(instance, widen("Stand-in CAD - " + o.progId), o.width, o.height, o.viewOffset)) {
        fprintf(stderr, "standin-cad: cannot create the window\n");
        return 1;
    }
    std::map<std::string, std::string> styleFonts;
    if (!o.drawing.empty()) {
        try {
            fake::loadDxf(vorlix::pathFromUtf8(o.drawing), drawing);
            // The file is read a second time here, for the style fonts that loadDxf does not put
            // into the drawing.
            styleFonts = standin::readStyleFonts(vorlix::readFileBytes(vorlix::pathFromUtf8(o.drawing)));
        } catch (const std::exception& e) {
            fprintf(stderr, "standin-cad: cannot load %s: %s\n", o.drawing.c_str(), e.what());
            return 1;
        }
    }
    standin::StrokeFontSet strokeFonts(vorlix::pathFromUtf8(o.fontDir), o.strokeFont, std::move(styleFonts));
    // Only a font named explicitly has to exist; without --stroke-font the start goes on
    // regardless.
    if (!o.strokeFont.empty() && !strokeFonts.fontFor("")) {
        fprintf(stderr, "standin-cad: no stroke font %s in %s\n", o.strokeFont.c_str(), o.fontDir.c_str());
        return 2;
    }
    window->setStrokeFonts(&strokeFonts);
    if (o.haveView) {
        drawing.viewCenter = {o.viewX, o.viewY};
        drawing.viewHeight = o.viewHeight;
    } else {
        // Has to come after the drawing is loaded, since the extents depend on its entities.
        window->zoomExtents();
    }
    if (!o.picks.empty()) {
        size_t start = 0;
        // The <= lets a trailing separator through: "1,2;cancel;" has length 11, and the third
        // round starts at 11, gets an empty item, skips it and breaks. Blank items between
        // separators are skipped in the same way.
        while (start <= o.picks.size()) {
            size_t end = o.picks.find(';', start);
            std::string item = o.picks.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!vorlix::trimBlanks(item).empty()) {
                auto pick = fake::parsePick(item);
                if (!pick) {
                    fprintf(stderr, "standin-cad: bad pick \"%s\"\n%s", item.c_str(), kUsage);
                    return 2;
                }
                drawing.scriptedPicks.push_back(*pick);
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    drawing.failHresult = o.failHresult;
    drawing.failCount = o.failCount;
    if (o.haveScreenSize) drawing.reportedScreenSize = std::pair{o.screenW, o.screenH};
    window->setCommandDelay(o.commandDelay);

    HWND mainHwnd = window->mainHwnd();
    // Errors are caught here because this runs inside automation calls and window processing; a
    // dump that cannot be written is reported and the application keeps running.
    auto writeDump = [&]() {
        if (o.dump.empty()) return;
        try {
            vorlix::replaceFileAtomically(vorlix::pathFromUtf8(o.dump), drawing.dump(*window));
        } catch (const std::exception& e) {
            fprintf(stderr, "standin-cad: cannot write the dump: %s\n", e.what());
        }
    };
    auto afterCall = [&]() {
        writeDump();
        // The close is posted, not carried out on the spot, so the call that asked to quit can
        // return to its client before the message loop handles it.
        if (cad.quitRequested()) PostMessageW(mainHwnd, WM_CLOSE, 0, 0);
    };

    // Queued input runs after the call that sent it has returned, so the dump written by afterCall
    // would miss its effects.
    window->setAfterQueuedInput(writeDump);

    ComPtr<IDispatch> application;
    // Attach takes over the reference serveObject returns without adding another, so the later
    // Reset gives it up.
    application.Attach(standin::serveObject(cad.application(), afterCall));
    DWORD cookie = 0;
    // A strong registration makes the running object table hold its own reference, which lasts
    // until the cookie is revoked.
    HRESULT hr = RegisterActiveObject(application.Get(), clsid, ACTIVEOBJECT_STRONG, &cookie);
    if (FAILED(hr)) {
        fprintf(stderr, "standin-cad: RegisterActiveObject failed (0x%08lX)\n", static_cast<unsigned long>(hr));
        return 1;
    }
    window->show(showCommand);
    // Written before the "running" line, so a script that waits for that line already finds a dump
    // file.
    writeDump();
    printf("standin-cad: running as %s\n", o.progId.c_str());
    // Output to a pipe is buffered, and without the flush a waiting parent process would not see
    // the line.
    fflush(stdout);

    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; the comparison ends the loop for both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    // Revoked first so that no new client can find the object while the existing ones are being
    // disconnected.
    RevokeActiveObject(cookie, nullptr);
    // Clients that still hold a reference get "disconnected" on their next call.
    CoDisconnectObject(application.Get(), 0);
    application.Reset();
    writeDump();
    return 0;
}
