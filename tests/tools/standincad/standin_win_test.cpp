// Drives the stand-in CAD application, a separate process, through the running object
// table by ProgID, as the program does, and reads back what it did.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "cad/connect_win.h"
#include "cad/dispatch_win.h"
#include "cad/message_filter_win.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "window_driver_win.h"

namespace vorlix::cad {
namespace {

using vorlix::testing::StandInProcess;
using vorlix::testing::wideText;

// SetUpTestSuite registers this ProgID, startSample starts the process under it and connect()
// looks it up, so the three must use the same constant.
constexpr char kProgId[] = "VorlixTest.StandInCad";
constexpr char kIdleProgId[] = "VorlixTest.IdleCad";  // registered, never started
// Must agree with the "800,600" written out in startSample; the window checks and the pixel
// comparison take their sizes from here.
constexpr int kViewWidth = 800, kViewHeight = 600;

// A window handle crosses the automation interface as a 64-bit integer; going through intptr_t
// brings it to pointer width before the cast.
HWND asHwnd(int64_t v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }

struct StandInFixture : ::testing::Test {
    // Each --register run ends by itself with exit code 0 and leaves no instance running. That
    // gives the idle ProgID its state: known to the system, but with nothing to connect to.
    static void SetUpTestSuite() {
        ASSERT_EQ(StandInProcess::runToEnd(L"--register " + wideText(kProgId)), 0u);
        ASSERT_EQ(StandInProcess::runToEnd(L"--register " + wideText(kIdleProgId)), 0u);
    }
    // A fatal failure in SetUp keeps the test body from running, so no test makes a call without
    // COM.
    void SetUp() override { ASSERT_TRUE(com.ok()); }

    // The stand-in on the sample drawing, with a fixed view of 800 x 600 pixels.
    bool startSample(const std::wstring& extra = L"", WORD show = SW_SHOWNORMAL) {
        // The view is given as centre x, centre y and height in drawing units. 150 units over 600
        // pixels make 0.25 units a pixel, the scale used by the pixel and mouse tests. Options in
        // extra follow the fixed ones.
        std::wstring args = L"--drawing \"" + testing::cadTestData("sample.dxf").wstring() +
                            L"\" --size 800,600 --view 100,70,150 --dump \"" + (temp / "dump.txt").wstring() + L"\" " +
                            extra;
        return standIn.start(kProgId, args, show);
    }
    // A failed connection is recorded but does not stop the test, and the pointer may then come
    // back empty; callers assert on it before using it.
    ObjectPtr connect(bool front = false) {
        ObjectPtr cad;
        EXPECT_TRUE(connectCad(cad, front, kProgId));
        return cad;
    }

    // Members are destroyed in reverse order, so COM is initialised before the other members exist
    // and stays so until they are gone.
    win::ScopedCom com;
    // Outlives the process, which writes dump.txt into this directory.
    testing::TempDir temp;
    StandInProcess standIn;  // declared last: ended first
};

TEST_F(StandInFixture, ConnectFindsTheRunningStandIn) {
    ASSERT_TRUE(startSample());
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    // Comparing process ids shows that the object belongs to the process started by this test, not
    // to another instance that answers to the same ProgID.
    Value hwnd = cad->get("HWND");
    EXPECT_EQ(hwnd.kind(), Value::Kind::Int64);
    DWORD pid = 0;
    GetWindowThreadProcessId(asHwnd(hwnd.toInt64()), &pid);
    EXPECT_EQ(pid, standIn.pid());
}

TEST_F(StandInFixture, BringToFrontMaximisesAMinimisedStandIn) {
    ASSERT_TRUE(startSample(L"", SW_SHOWMINNOACTIVE));
    ObjectPtr cad = connect();
    // WindowState is 1 for normal, 2 for minimised and 3 for maximised. Still reading 2 here also
    // shows that connecting without the front flag leaves the window alone.
    ASSERT_EQ(cad->get("WindowState").toInt32(), 2);
    ObjectPtr front;
    ASSERT_TRUE(connectCad(front, true, kProgId));
    HWND main = asHwnd(front->get("HWND").toInt64());
    EXPECT_EQ(front->get("WindowState").toInt32(), 3);
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(StandInFixture, BringToFrontKeepsAVisibleWindowsState) {
    ASSERT_TRUE(startSample());
    // A window of our own in front of it.
    const testing::ScopedWindow other(CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                                                      nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(other.get());
    SetForegroundWindow(other.get());
    ObjectPtr cad;
    ASSERT_TRUE(connectCad(cad, true, kProgId));
    HWND main = asHwnd(cad->get("HWND").toInt64());
    EXPECT_EQ(cad->get("WindowState").toInt32(), 1);
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(StandInFixture, UnknownProgIdsAndAbsentInstancesGiveFalse) {
    ASSERT_TRUE(startSample());  // running, but under another ProgID
    for (const char* id : {"", "VorlixTest.StandInCadd", "VorlixTest.NeverRegistered", kIdleProgId}) {
        ObjectPtr cad;
        EXPECT_FALSE(connectCad(cad, true, id)) << id;
    }
}

TEST_F(StandInFixture, AStandInThatQuitIsNotFoundAgain) {
    ASSERT_TRUE(startSample());
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    ASSERT_TRUE(cad->tryCall("StandInQuit", {}).ok());
    // The object could still answer while the process shuts down, so the checks on the dead
    // connection wait for its exit, 20 seconds at most.
    ASSERT_TRUE(standIn.waitForExit(20000));
    // The old pointer is used on purpose: a call through it must fail with a status that
    // isDisconnection recognises, not just with any error.
    Outcome gone = cad->tryGet("HWND");
    ASSERT_FALSE(gone.ok());
    EXPECT_TRUE(isDisconnection(gone.error()->hresult())) << std::hex << gone.error()->hresult();
    ObjectPtr again;
    // Both flag values are tried, as neither may start a new instance or return the one that
    // ended.
    EXPECT_FALSE(connectCad(again, true, kProgId));
    EXPECT_FALSE(connectCad(again, false, kProgId));
}

TEST_F(StandInFixture, EveryMemberRoundTripsAndTakesEffect) {
    // The scripted picks are used up one per request, in order: GetPoint takes 10,110, the first
    // GetCorner takes the cancel and the second takes 60.5,80.25.
    ASSERT_TRUE(startSample(L"--picks \"10,110;cancel;60.5,80.25\""));
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);

    // Application.
    EXPECT_EQ(cad->get("WindowState").kind(), Value::Kind::Int32);
    EXPECT_EQ(cad->get("HWND").kind(), Value::Kind::Int64);
    ObjectPtr doc = cad->getObject("ActiveDocument");

    // Document variables, with their types.
    Value osmode = doc->call("GetVariable", {"osmode"});
    EXPECT_EQ(osmode.kind(), Value::Kind::Int16);
    // The variable is asked for in lower case here and in upper case on the next line; both
    // spellings must reach it.
    EXPECT_EQ(doc->call("GetVariable", {"viewsize"}).toDouble(), 150);
    EXPECT_EQ(doc->call("GetVariable", {"VIEWSIZE"}).kind(), Value::Kind::Double);
    // A point variable comes back with three coordinates, z being 0, while SCREENSIZE has only
    // two.
    EXPECT_EQ(doc->call("GetVariable", {"viewctr"}).doubles(), (std::vector<double>{100, 70, 0}));
    EXPECT_EQ(doc->call("GetVariable", {"screensize"}).doubles(), (std::vector<double>{kViewWidth, kViewHeight}));
    EXPECT_EQ(doc->call("GetVariable", {"SCREENSIZE"}).kind(), Value::Kind::DoubleArray);
    doc->call("SetVariable", {"osmode", Value(int32_t{0})});
    EXPECT_EQ(doc->call("GetVariable", {"osmode"}).toInt32(), 0);
    doc->call("SetVariable", {"osmode", Value(osmode.toInt16())});
    EXPECT_EQ(doc->call("GetVariable", {"osmode"}), osmode);
    doc->call("SetVariable", {"FILEDIA", Value(int32_t{0})});
    // The last write counts: the dump below must show filedia as 1.
    doc->call("SetVariable", {"FILEDIA", Value(int32_t{1})});

    // The document window holds the view at its client origin: its first child, of the
    // reported size.
    Value docHwnd = doc->get("HWND");
    EXPECT_EQ(docHwnd.kind(), Value::Kind::Int64);
    const HWND view = GetWindow(asHwnd(docHwnd.toInt64()), GW_CHILD);
    ASSERT_NE(view, nullptr);
    RECT rc{};
    GetClientRect(view, &rc);
    EXPECT_EQ(rc.right, kViewWidth);
    EXPECT_EQ(rc.bottom, kViewHeight);
    // The two client origins can only be compared in a common system, so both are converted to
    // screen coordinates.
    POINT origin{0, 0}, docOrigin{0, 0};
    ClientToScreen(view, &origin);
    ClientToScreen(asHwnd(docHwnd.toInt64()), &docOrigin);
    EXPECT_EQ(origin.x, docOrigin.x);
    EXPECT_EQ(origin.y, docOrigin.y);

    // Picks: the first point without a base point, a cancelled corner, then a corner.
    Value p1 = doc->getObject("Utility")->call("GetPoint", {Value::omitted(), "\n切り取りコーナーの 1 点目を指示 : "});
    // The optional base point is passed as an omitted argument, not left out, because the prompt
    // follows it. The point returned becomes the base point of both GetCorner calls.
    EXPECT_EQ(p1.kind(), Value::Kind::DoubleArray);
    EXPECT_EQ(p1.doubles(), (std::vector<double>{10, 110, 0}));
    // tryCall hands the failure back as an Outcome that can be checked; the cancel uses up its
    // entry in the pick list, so the next GetCorner gets the point after it.
    Outcome cancelled = doc->getObject("Utility")->tryCall(
        "GetCorner", std::vector<Value>{p1, Value("\n切り取りコーナーの 2 点目を指示 : ")});
    EXPECT_FALSE(cancelled.ok());
    Value p2 = doc->getObject("Utility")->call("GetCorner", {p1, "\n切り取りコーナーの 2 点目を指示 : "});
    EXPECT_EQ(p2.doubles(), (std::vector<double>{60.5, 80.25, 0}));

    // Layers.
    ObjectPtr layers = doc->getObject("Layers");
    // Items are numbered from 0 and a new layer goes to the end, so the old count, 4, is the index
    // at which VORLIX is found below.
    int32_t count = layers->get("Count").toInt32();
    EXPECT_EQ(count, 4);
    EXPECT_EQ(layers->call("Item", {Value(int32_t{0})}).toObject()->get("Name").toString(), "0");
    ObjectPtr added = layers->call("Add", {"VORLIX"}).toObject();
    // The texts inserted later lie on this layer, and their dump lines show colour 6 as well.
    added->put("Color", Value(int16_t{6}));
    EXPECT_EQ(layers->get("Count").toInt32(), count + 1);
    EXPECT_EQ(layers->call("Item", {Value(count)}).toObject()->get("Name").toString(), "VORLIX");

    // Commands: ESC and SETVAR, BMP export, insertion of a DXF.
    doc->call("SendCommand", {"\x1bSETVAR OSMODE 679\r"});
    EXPECT_EQ(doc->call("GetVariable", {"osmode"}).toInt32(), 679);
    fs::path bmp = temp / "VORLIX.bmp";
    // Each \r stands for Enter: after the command, after the file name and once more for an empty
    // answer. The quotes keep a path with spaces in one piece.
    doc->call("SendCommand", {"_BMPOUT\r\"" + pathToUtf8(bmp) + "\"\r\r"});
    EXPECT_TRUE(fileExists(bmp));
    std::string insert = pathToUtf8(testing::cadTestData("insert.dxf"));
    // The asterisk before the name asks for the drawing's separate objects instead of one block,
    // which is why the dump can list its texts. The answers after it are the insertion point, the
    // scale and the rotation.
    doc->call("SendCommand", {"-INSERT \"*" + insert + "\"\r0,0 1.0 0.0\r"});

    // View.
    cad->call("ZoomCenter", {Value::point(50.5, 70), 40.0});
    EXPECT_EQ(doc->call("GetVariable", {"viewctr"}).doubles(), (std::vector<double>{50.5, 70, 0}));
    EXPECT_EQ(doc->call("GetVariable", {"viewsize"}).toDouble(), 40);

    // The stand-in's own account of it, through the member and in the dump file.
    std::string dump = cad->get("StandInDump").toString();
    for (const char* expected : {
             "layer\tVORLIX\t6\n",
             "text\tVORLIX\t6\t50.5\t70\t5\t0\t0.8\t0\t2\tStanDard\t挿入テスト\n",
             "text\tVORLIX\t6\t120\t20.25\t2.5\t90\t0.8\t0\t2\tStanDard\tABC\n",
             "view\t50.5\t70\t40\t800\t600\n",
             "osmode\t679\n",
             "filedia\t1\n",
             "command\t\\eSETVAR OSMODE 679\\r\n",
         }) {
        // Each expected line is searched for by itself, so their order is not checked. The closing
        // line break keeps a longer last value from matching, such as 6790 for 679.
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n--- dump:\n" << dump;
    }
    EXPECT_EQ(dump.find("message\t"), std::string::npos) << dump;  // no command went wrong
    std::string file = readFileBytes(temp / "dump.txt");
    EXPECT_NE(file.find("layer\tVORLIX\t6\n"), std::string::npos);
}

// Reads a 24-bit bottom-up BMP into top-down BGR rows.
struct Bmp {
    // Both stay 0 when readBmp turns a file down, so a caller sees the failure by checking the
    // size.
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;  // top-down, 3 bytes a pixel, no padding
};

// Accepts only uncompressed 24-bit files stored bottom-up, whose height is positive. The two
// headers take 14 + 40 = 54 bytes, and a file shorter than its headers or its pixel rows gives an
// empty Bmp.
Bmp readBmp(const fs::path& path) {
    std::string bytes = readFileBytes(path);
    Bmp b;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return b;
    BITMAPINFOHEADER h;
    // Copied out because the header starts at byte 14, where a direct cast would give a misaligned
    // pointer.
    memcpy(&h, bytes.data() + 14, sizeof h);
    uint32_t offset;
    memcpy(&offset, bytes.data() + 10, 4);
    if (h.biBitCount != 24 || h.biCompression != BI_RGB || h.biHeight <= 0) return b;
    // File rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16,
    // while 800 needs 2400 and takes no padding.
    size_t stride = (static_cast<size_t>(h.biWidth) * 3 + 3) & ~size_t(3);
    if (bytes.size() < offset + stride * h.biHeight) return b;
    b.width = h.biWidth;
    b.height = h.biHeight;
    for (int y = 0; y < b.height; ++y) {
        // The last row in the file is the top one: for a height of 600, y = 0 reads row 599. Only
        // width * 3 bytes are kept, which drops the padding.
        const char* row = bytes.data() + offset + stride * (b.height - 1 - y);
        b.bgr.insert(b.bgr.end(), row, row + b.width * 3);
    }
    return b;
}

TEST_F(StandInFixture, ExportedBmpHoldsTheViewsPixels) {
    ASSERT_TRUE(startSample());
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    ObjectPtr doc = cad->getObject("ActiveDocument");
    fs::path bmp = temp / "view.bmp";
    doc->call("SendCommand", {"_BMPOUT\r\"" + pathToUtf8(bmp) + "\"\r\r"});
    Bmp b = readBmp(bmp);
    ASSERT_EQ(b.width, kViewWidth);
    ASSERT_EQ(b.height, kViewHeight);

    // The same pixels from the drawing window on the screen.
    HWND view = asHwnd(doc->get("HWND").toInt64());
    // The pixels are read from the screen, so a window lying over the view would be compared in
    // its place.
    SetForegroundWindow(asHwnd(cad->get("HWND").toInt64()));
    BITMAPINFO bi{};
    // The negative height makes the bitmap top-down, so its row y matches row y of the Bmp read
    // above.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kViewWidth, -kViewHeight, 1, 24, BI_RGB};
    void* bits = nullptr;
    win::ScopedWindowDC src(view);
    // bits points into memory owned by this bitmap and is valid only as long as dib lives.
    win::ScopedBitmap dib(CreateDIBSection(src.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::ScopedMemoryDC mem(src.get());
    ASSERT_TRUE(dib && mem && bits);
    size_t stride = (kViewWidth * 3 + 3) & ~3;
    size_t differing = 0, lettering = 0;
    // The stand-in paints when its queue gets to it: look again until it has.
    for (int attempt = 0; attempt < 50; ++attempt) {
        {
            win::ScopedSelect sel(mem.get(), dib.get());
            BOOL copied = BitBlt(mem.get(), 0, 0, kViewWidth, kViewHeight, src.get(), 0, 0, SRCCOPY | CAPTUREBLT);
            ASSERT_TRUE(copied) << GetLastError();
            // GDI may hold drawing calls back in a batch; they must be finished before the
            // bitmap's memory is read directly.
            GdiFlush();
        }
        // The counts start again on each attempt, so only the latest copy of the screen is judged.
        differing = lettering = 0;
        for (int y = 0; y < kViewHeight; ++y) {
            const uint8_t* screen = static_cast<const uint8_t*>(bits) + stride * y;
            const uint8_t* file = b.bgr.data() + static_cast<size_t>(y) * kViewWidth * 3;
            for (int x = 0; x < kViewWidth * 3; x += 3) {
                differing += memcmp(screen + x, file + x, 3) != 0;
                // Counted in the exported file, not on the screen.
                lettering += file[x] > 200 && file[x + 1] > 200 && file[x + 2] > 200;  // white text
            }
        }
        // Otherwise it retries every 100 ms, 50 times in all, so a lasting difference fails after
        // about five seconds.
        if (differing == 0) break;
        Sleep(100);
    }
    EXPECT_EQ(differing, 0u);
    // Two blank pictures would also be equal; this makes sure that the drawing's text is really
    // there.
    EXPECT_GT(lettering, 200u);
    // The left end of the frame's bottom line, drawing (0, 0), in green at its pixel.
    // View: centre (100, 70), 150 units over 600 pixels: 0.25 units a pixel.
    int px = kViewWidth / 2 + static_cast<int>((0 - 100) / 0.25),
        py = kViewHeight / 2 - static_cast<int>((0 - 70) / 0.25);
    // Here px = 400 - 400 = 0 and py = 300 + 280 = 580. The sample is taken 5 pixels further
    // right, on the line and clear of its end; its bytes are in the order blue, green, red.
    const uint8_t* at = b.bgr.data() + (static_cast<size_t>(py) * kViewWidth + px + 5) * 3;
    EXPECT_EQ(at[0], 0);
    EXPECT_EQ(at[1], 255);
    EXPECT_EQ(at[2], 0);
}

TEST_F(StandInFixture, PicksByMouseAndCancelsByEscape) {
    ASSERT_TRUE(startSample());
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    ObjectPtr doc = cad->getObject("ActiveDocument");
    // The drawing is shown, and clicked, in the document window's first child.
    HWND view = asHwnd(doc->get("HWND").toInt64());
    HWND canvas = GetWindow(view, GW_CHILD);
    ASSERT_TRUE(canvas);

    // The user's input comes from another thread while this one waits in the call; input
    // that arrives before the stand-in asks is ignored by it. Should the input never be
    // taken, ESC ends the pick so that the test fails instead of waiting for ever.
    auto withInput = [&](UINT msg, WPARAM wp, LPARAM lp, auto&& call) {
        std::atomic<bool> done{false};
        std::thread user([&] {
            for (int i = 0; !done; ++i) {
                if (i < 300) {
                    PostMessageW(canvas, msg, wp, lp);
                } else {
                    PostMessageW(canvas, WM_KEYDOWN, VK_ESCAPE, 0);
                }
                Sleep(30);
            }
        });
        // The call stays on the thread that made the connection; the helper thread only posts
        // window messages. It is stopped and joined before the result is returned, as it uses this
        // function's variables by reference.
        auto result = call();
        done = true;
        user.join();
        return result;
    };
    // 40 pixels right of the centre are 10 units, and 20 pixels up are 5 units. Client y grows
    // downwards and drawing y upwards, hence the minus sign.
    Value p = withInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400 + 40, 300 - 20), [&] {
        return doc->getObject("Utility")->call("GetPoint", {Value::omitted(), "\npick"});
    });
    EXPECT_EQ(p.doubles(), (std::vector<double>{110, 75, 0}));  // 0.25 units a pixel from (100, 70)
    Outcome cancelled = withInput(WM_KEYDOWN, VK_ESCAPE, 0, [&] {
        return doc->getObject("Utility")->tryCall("GetCorner", std::vector<Value>{p, Value("\ncorner")});
    });
    ASSERT_FALSE(cancelled.ok());
    EXPECT_NE(cancelled.error()->description().find("Cancel"), std::string::npos);
}

// Raw IDispatch calls, so that the status of each step is seen as a client sees it.
struct RawCall {
    HRESULT idsOfNames = S_OK;
    // Stays S_OK when the name lookup fails, since Invoke is then not called; the unknown-name
    // cases below expect exactly that.
    HRESULT invoke = S_OK;
};
// Makes the two steps of a late-bound call, name to id and then Invoke, and keeps their results
// apart. Arguments are passed on in the order given, which for IDispatch means last argument
// first.
RawCall rawCall(IDispatch* target, const wchar_t* member, WORD flags, std::vector<VARIANT> args = {}) {
    RawCall r;
    std::wstring name = member;
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    r.idsOfNames = target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(r.idsOfNames)) return r;
    // A property put must name its value argument with this id; without it a server may refuse the
    // call whether or not the property can be written.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    win::ScopedVariant result;
    win::ScopedExcepInfo info;
    UINT argError = 0;
    r.invoke = target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                              (flags & DISPATCH_PROPERTYPUT) ? nullptr : result.get(), info.get(), &argError);
    return r;
}

TEST_F(StandInFixture, WrongKindsAndUnknownNamesFailAsATypedServerFailsThem) {
    ASSERT_TRUE(startSample());
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    ObjectPtr doc = cad->getObject("ActiveDocument");
    ObjectPtr layers = doc->getObject("Layers");
    ObjectPtr layer = layers->call("Item", {Value(int32_t{0})}).toObject();
    // A plain integer owns nothing, so it can be copied into each argument list and needs no
    // clearing.
    VARIANT one;
    VariantInit(&one);
    one.vt = VT_I4;
    one.lVal = 1;
    struct Case {
        // A bare pointer for the table; the ObjectPtr variables above keep the objects alive until
        // the loop is done.
        IDispatch* object;
        const wchar_t* member;
        WORD flags;
        HRESULT idsOfNames, invoke;
    } cases[] = {
        // Each member asked with a kind it does not have.
        {dispatchOf(cad), L"HWND", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(cad), L"ActiveDocument", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(cad), L"WindowState", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(cad), L"ZoomCenter", DISPATCH_PROPERTYGET, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(cad), L"HWND", DISPATCH_PROPERTYPUT, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(doc), L"GetVariable", DISPATCH_PROPERTYGET, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(doc), L"SetVariable", DISPATCH_PROPERTYPUT, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(doc), L"SendCommand", DISPATCH_PROPERTYGET, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(doc), L"HWND", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(doc), L"Utility", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(doc), L"Layers", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(layers), L"Count", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(layers), L"Add", DISPATCH_PROPERTYGET, S_OK, DISP_E_MEMBERNOTFOUND},
        {dispatchOf(layer), L"Name", DISPATCH_METHOD, S_OK, DISP_E_MEMBERNOTFOUND},
        // Method-or-get in one call (as Visual Basic asks) finds a property and a method.
        {dispatchOf(cad), L"HWND", DISPATCH_METHOD | DISPATCH_PROPERTYGET, S_OK, S_OK},
        {dispatchOf(layers), L"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, S_OK, S_OK},
        // Names the object does not have fail before any call, members of another object too.
        {dispatchOf(cad), L"NoSuchMember", DISPATCH_PROPERTYGET, DISP_E_UNKNOWNNAME, S_OK},
        {dispatchOf(cad), L"Layers", DISPATCH_PROPERTYGET, DISP_E_UNKNOWNNAME, S_OK},
        {dispatchOf(doc), L"ZoomCenter", DISPATCH_METHOD, DISP_E_UNKNOWNNAME, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::narrow(c.member) + " flags " + std::to_string(c.flags));
        ASSERT_NE(c.object, nullptr);
        std::vector<VARIANT> args;
        if (c.flags & DISPATCH_PROPERTYPUT) args.push_back(one);
        // Item is the one method here that is expected to succeed, so it needs a real index; 1
        // exists, as the sample drawing has four layers.
        if (std::wstring(c.member) == L"Item") args.push_back(one);
        RawCall r = rawCall(c.object, c.member, c.flags, args);
        EXPECT_EQ(static_cast<uint32_t>(r.idsOfNames), static_cast<uint32_t>(c.idsOfNames));
        EXPECT_EQ(static_cast<uint32_t>(r.invoke), static_cast<uint32_t>(c.invoke));
    }
}

TEST_F(StandInFixture, TheViewCanSitBelowAToolbarStrip) {
    ASSERT_TRUE(startSample(L"--view-offset 6,40"));
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    ObjectPtr doc = cad->getObject("ActiveDocument");
    const HWND document = asHwnd(doc->get("HWND").toInt64());
    const HWND view = GetWindow(document, GW_CHILD);
    ASSERT_NE(view, nullptr);
    POINT origin{0, 0}, docOrigin{0, 0};
    ClientToScreen(view, &origin);
    ClientToScreen(document, &docOrigin);
    // The difference of the two origins is the offset itself, wherever the main window lies on the
    // screen.
    EXPECT_EQ(origin.x - docOrigin.x, 6);
    EXPECT_EQ(origin.y - docOrigin.y, 40);
    RECT rc{};
    GetClientRect(view, &rc);
    EXPECT_EQ(rc.right, kViewWidth);
    EXPECT_EQ(rc.bottom, kViewHeight);
    // SCREENSIZE must still give the view's own size, not that of the larger document window
    // around it.
    EXPECT_EQ(doc->call("GetVariable", {"screensize"}).doubles(), (std::vector<double>{kViewWidth, kViewHeight}));
}

TEST_F(StandInFixture, ReportedScreenSizeReplacesTheViewsOwn) {
    // The values differ from 800 x 600 and have fractions, so falling back to the real size or
    // rounding to whole pixels would show.
    ASSERT_TRUE(startSample(L"--screensize 1542.5,834.5"));
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    EXPECT_EQ(cad->getObject("ActiveDocument")->call("GetVariable", {"SCREENSIZE"}).doubles(),
              (std::vector<double>{1542.5, 834.5}));
}

TEST_F(StandInFixture, DelayedCommandsRunLaterInTheOrderSent) {
    ASSERT_TRUE(startSample(L"--command-delay 1500"));
    ObjectPtr cad = connect();
    ASSERT_TRUE(cad);
    ObjectPtr doc = cad->getObject("ActiveDocument");
    fs::path bmp = temp / "later.bmp";
    // Taken before the first command is sent, so the time measured covers both sends and the check
    // after them.
    const ULONGLONG sent = GetTickCount64();
    doc->call("SendCommand", {"\x1bSETVAR OSMODE 679\r"});
    doc->call("SendCommand", {"_BMPOUT\r\"" + pathToUtf8(bmp) + "\"\r\r"});
    // Either effect is enough to show that a command ran too early.
    const bool ranAtOnce = doc->call("GetVariable", {"osmode"}).toInt32() == 679 || fileExists(bmp);
    // A machine too slow to answer within the delay cannot tell; it skips this check.
    if (GetTickCount64() - sent < 1000) {
        // Less than 1000 ms of the 1500 ms delay had passed, so neither command may have taken
        // effect yet.
        EXPECT_FALSE(ranAtOnce);
    }
    // Both run once the delay has passed, from the stand-in's own message loop, which then
    // writes the dump file (no call of ours in between does it).
    auto dumpFileHasExport = [&] {
        return readFileBytes(temp / "dump.txt").find("command\t_BMPOUT") != std::string::npos;
    };
    // Polls the file for up to 30 seconds, and makes no COM call that could itself cause the dump
    // to be written.
    for (int i = 0; i < 300 && !dumpFileHasExport(); ++i) Sleep(100);
    EXPECT_TRUE(dumpFileHasExport());
    EXPECT_TRUE(fileExists(bmp));
    EXPECT_EQ(doc->call("GetVariable", {"osmode"}).toInt32(), 679);
    const std::string dump = cad->get("StandInDump").toString();
    const size_t setvar = dump.find("command\t\\eSETVAR OSMODE 679\\r\n"), bmpout = dump.find("command\t_BMPOUT");
    EXPECT_NE(setvar, std::string::npos) << dump;
    EXPECT_NE(bmpout, std::string::npos) << dump;
    // Equal delays must not let the later command overtake the earlier one.
    EXPECT_LT(setvar, bmpout);
    EXPECT_EQ(dump.find("message\t"), std::string::npos) << dump;
}

TEST_F(StandInFixture, BusyOrRejectingStandInReturnsItsStatus) {
    ASSERT_TRUE(startSample(L"--reject"));
    TMessageFilter* filter = TMessageFilter::Create();
    filter->RegisterFilter();
    ObjectPtr cad;
    // Finding the object makes no call; bringing it to the front does, and fails.
    EXPECT_TRUE(connectCad(cad, false, kProgId));
    EXPECT_FALSE(connectCad(cad, true, kProgId));
    Outcome refused = cad->tryGet("ActiveDocument");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(static_cast<uint32_t>(refused.error()->hresult()), 0x80010001u);  // RPC_E_CALL_REJECTED

    cad->call("StandInFail", {Value(int32_t(0x8001010A)), Value(int32_t{1})});  // RPC_E_SERVERCALL_RETRYLATER once
    Outcome busy = cad->tryGet("ActiveDocument");
    ASSERT_FALSE(busy.ok());
    // The status is negative as a signed number, so it is compared as unsigned to match the hex
    // constant.
    EXPECT_EQ(static_cast<uint32_t>(busy.error()->hresult()), 0x8001010Au);
    EXPECT_TRUE(cad->tryGet("ActiveDocument").ok());
    filter->RevokeFilter();
}

}  // namespace
}  // namespace vorlix::cad
