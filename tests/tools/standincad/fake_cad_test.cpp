#include "fake_cad.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"
#include "temp_dir.h"
#include "test_data.h"

namespace vorlix::cad::fake {
namespace {

// Stands in for the CAD's window side. Exports are only noted, with success reported and no file
// made, and an empty answer means the user gave no point; a set answer is reused until a test
// resets it.
struct RecordingHost final : Host {
    std::vector<fs::path> exported;
    std::vector<std::string> prompts;
    std::optional<Point2> answer;
    bool exportBmp(const fs::path& path) override {
        exported.push_back(path);
        return true;
    }
    std::optional<Point2> pick(const std::string& prompt, const std::optional<Point2>&) override {
        prompts.push_back(prompt);
        return answer;
    }
};

// Declaration order matters, as each member is built from the ones above it. The drawing is a
// reference into the model, so a change on either side is seen at once on the other. GoogleTest
// builds a new fixture for each test, so no drawing carries over.
struct ModelFixture : ::testing::Test {
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    FakeCad cad{host};
    ObjectPtr app = cad.application();
    ObjectPtr doc = app->getObject("ActiveDocument");
    Drawing& d = cad.drawing();
};

TEST_F(ModelFixture, VariablesHaveTheTypesCallersRelyOn) {
    d.viewCenter = {10, 20};
    d.viewHeight = 400;
    // The kind is checked as well as the value, since a caller that expects a 16-bit integer or a
    // double depends on it. Variable names are found whatever their case.
    EXPECT_EQ(doc->call("GetVariable", {"osmode"}).kind(), Value::Kind::Int16);
    Value size = doc->call("GetVariable", {"VIEWSIZE"});
    EXPECT_EQ(size.kind(), Value::Kind::Double);
    EXPECT_EQ(size.toDouble(), 400);
    // A point variable has three numbers, z being 0, while the screen size below has two.
    EXPECT_EQ(doc->call("GetVariable", {"viewctr"}).doubles(), (std::vector<double>{10, 20, 0}));
    EXPECT_EQ(doc->call("GetVariable", {"screensize"}).doubles(), (std::vector<double>{800, 600}));
    EXPECT_EQ(doc->call("GetVariable", {"SCREENSIZE"}).doubles(), (std::vector<double>{800, 600}));
    EXPECT_EQ(app->get("HWND").kind(), Value::Kind::Int64);
    EXPECT_EQ(doc->get("HWND").toInt64(), host->drawingWindow());
    EXPECT_EQ(app->get("WindowState").kind(), Value::Kind::Int32);

    // Reading gives a 16-bit integer, but setting takes 32 bits as well as 16.
    doc->call("SetVariable", {"osmode", Value(int32_t{0})});
    EXPECT_EQ(d.osmode, 0);
    doc->call("SetVariable", {"osmode", Value(int16_t{679})});
    EXPECT_EQ(d.osmode, 679);
    doc->call("SetVariable", {"FILEDIA", Value(int32_t{0})});
    EXPECT_EQ(d.filedia, 0);
    EXPECT_FALSE(doc->tryCall("GetVariable", std::vector<Value>{Value("nosuchvar")}).ok());
}

TEST_F(ModelFixture, LayersAreFoundAddedAndRecoloured) {
    ObjectPtr layers = doc->getObject("Layers");
    // A new drawing already has layer "0", so the layer added below makes two.
    EXPECT_EQ(layers->get("Count").toInt32(), 1);
    EXPECT_EQ(layers->call("Item", {Value(int32_t{0})}).toObject()->get("Name").toString(), "0");
    ObjectPtr added = layers->call("Add", {"VORLIX"}).toObject();
    // The layer object writes through to the drawing, where the colour is checked.
    added->put("Color", Value(int16_t{6}));
    EXPECT_EQ(layers->get("Count").toInt32(), 2);
    ASSERT_NE(d.findLayer("vorlix"), nullptr);
    EXPECT_EQ(d.findLayer("VORLIX")->color, 6);
    // Adding an existing name returns that layer.
    layers->call("Add", {"vorlix"});
    EXPECT_EQ(layers->get("Count").toInt32(), 2);
    // Indexes start at 0, so with two layers 2 is the first one out of range.
    Outcome bad = layers->tryCall("Item", std::vector<Value>{Value(int32_t{2})});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error()->hresult(), status::BadIndex);
}

// Scripted picks are used up in order, one for each request, and only then is the host asked. The
// second scripted pick is a cancel, which the caller sees as a failed call.
TEST_F(ModelFixture, PicksComeFromTheScriptThenFromTheHost) {
    d.scriptedPicks = {Pick{false, {1, 2}}, Pick{true, {}}};
    ObjectPtr utility = doc->getObject("Utility");
    EXPECT_EQ(utility->call("GetPoint", {Value::omitted(), "\nfirst"}).doubles(), (std::vector<double>{1, 2, 0}));
    Outcome cancelled = utility->tryCall("GetCorner", std::vector<Value>{Value::point(1, 2), Value("\nsecond")});
    EXPECT_FALSE(cancelled.ok());
    host->answer = Point2{5, 6};
    EXPECT_EQ(utility->call("GetCorner", {Value::point(1, 2), "\nsecond"}).doubles(), (std::vector<double>{5, 6, 0}));
    // One prompt only: the two scripted requests never reached the host. It arrives with its
    // leading line break.
    EXPECT_EQ(host->prompts, std::vector<std::string>{"\nsecond"});
    // A host without a point fails the request just as a scripted cancel does.
    host->answer.reset();
    EXPECT_FALSE(utility->tryCall("GetPoint", std::vector<Value>{Value::omitted(), Value("p")}).ok());
}

TEST_F(ModelFixture, CommandLineRunsWhatTheProgramSends) {
    // Starts from another value so that 679 can only come from the command.
    d.osmode = 0;
    // ESC clears anything pending, blanks part the words and \r is Enter. The escape ends at S
    // because S is not a hex digit; a command beginning with A to F would be swallowed into it.
    doc->call("SendCommand", {"\x1bSETVAR OSMODE 679\r"});
    EXPECT_EQ(d.osmode, 679);
    // The quotes keep the path one word. Enter follows the command, then the path, and a bare one
    // comes last, yet exactly one export may result.
    doc->call("SendCommand", {"_BMPOUT\r\"C:\\Tools\\VORLIX.bmp\"\r\r"});
    ASSERT_EQ(host->exported.size(), 1u);
    EXPECT_EQ(pathToUtf8(host->exported[0]), "C:\\Tools\\VORLIX.bmp");
    // ESC cancels a command half typed.
    doc->call("SendCommand", {"SETVAR OSMODE\x1b"});
    doc->call("SendCommand", {"\x1b"});
    EXPECT_EQ(d.osmode, 679);
    doc->call("SendCommand", {"NOSUCHCOMMAND\r"});
    EXPECT_EQ(d.messages.back(), "Unknown command \"NOSUCHCOMMAND\"");
    // One entry for each string sent, the cancelled command and the lone ESC included.
    EXPECT_EQ(d.commands.size(), 5u);
}

TEST_F(ModelFixture, InsertReadsTheTextsOfADxfAtTheirCoordinates) {
    // DXF text without a UTF-8 mark is decoded under the ANSI code page. The page is not part of
    // the fixture, so a test that loads a file sets it itself instead of relying on the machine.
    setAnsiCodePage(932);
    std::string path = pathToUtf8(testing::cadTestData("insert.dxf"));
    // The layer exists before the insertion, with its colour set, so the count further down can
    // show that the file's texts joined it.
    d.layerNamed("VORLIX").color = 6;
    // After the quoted name come insertion point, scale and rotation; 0,0, 1.0 and 0.0 leave the
    // coordinates as they are in the file.
    doc->call("SendCommand", {"-INSERT \"*" + path + "\"\r0,0 1.0 0.0\r"});
    // A failed insertion only leaves a message on the command line, so the last one is printed as
    // the reason.
    ASSERT_EQ(d.texts.size(), 2u) << (d.messages.empty() ? "" : d.messages.back());
    const Text& t = d.texts[0];
    EXPECT_EQ(t.text, "挿入テスト");
    EXPECT_EQ(t.layer, "VORLIX");
    EXPECT_EQ(t.color, 6);
    EXPECT_EQ(t.anchor().x, 50.5);
    EXPECT_EQ(t.anchor().y, 70);
    EXPECT_EQ(t.height, 5);
    EXPECT_EQ(t.widthFactor, 0.8);
    EXPECT_EQ(t.halign, 0);
    EXPECT_EQ(t.valign, 2);
    EXPECT_EQ(d.texts[1].angle, 90);
    EXPECT_EQ(d.layers.size(), 2u);  // no second VORLIX layer

    // A missing file is reported on the command line, not thrown.
    doc->call("SendCommand", {"-INSERT \"*C:\\nowhere\\temp.dxf\"\r0,0 1.0 0.0\r"});
    EXPECT_EQ(d.texts.size(), 2u);
    EXPECT_NE(d.messages.back().find("Cannot insert"), std::string::npos);
}

// The first text is anchored at (50.5, 70) with height 5. Scale 2 gives (101, 140), a quarter turn
// counter-clockwise gives (-140, 101), and moving by (10, 20) gives (-130, 121); the height
// becomes 10. The anchor is compared with a tolerance because the sine and cosine of 90 degrees
// are not exact in floating point.
TEST_F(ModelFixture, InsertionPointScaleAndRotationApply) {
    setAnsiCodePage(932);
    std::string path = pathToUtf8(testing::cadTestData("insert.dxf"));
    doc->call("SendCommand", {"-INSERT \"*" + path + "\"\r10,20 2.0 90\r"});
    ASSERT_EQ(d.texts.size(), 2u);
    EXPECT_NEAR(d.texts[0].anchor().x, 10 - 140, 1e-9);
    EXPECT_NEAR(d.texts[0].anchor().y, 20 + 101, 1e-9);
    EXPECT_EQ(d.texts[0].height, 10);
    EXPECT_EQ(d.texts[0].angle, 90);
}

TEST_F(ModelFixture, SampleDrawingLoads) {
    setAnsiCodePage(932);
    loadDxf(testing::cadTestData("sample.dxf"), d);
    EXPECT_EQ(d.lines.size(), 5u);
    ASSERT_EQ(d.texts.size(), 6u);
    EXPECT_EQ(d.texts[1].text, "図面番号 A-123");
    // The text has no colour of its own, so the result is that of its layer.
    EXPECT_EQ(d.effectiveColor(d.texts[2].color, d.texts[2].layer), 2);  // by layer NOTES
    ASSERT_NE(d.findLayer("OUTLINE"), nullptr);
    EXPECT_EQ(d.findLayer("OUTLINE")->color, 3);
    // Called directly, the loader throws for a missing file; only the insert command turns that
    // into a message.
    EXPECT_THROW(loadDxf(testing::cadTestData("no-such.dxf"), d), std::exception);
}

TEST_F(ModelFixture, DxfWithTheUtf8MarkIsReadAsUtf8) {
    // What the DXF writer leaves where the ANSI code page is 65001; read here under 932,
    // where the same bytes without the mark would be Shift_JIS.
    setAnsiCodePage(932);
    // The smallest useful drawing: pairs of group code and value, with no layer table. Code 8 is
    // the layer, 10 and 20 the position, 40 the height and 1 the text, so the layer name must come
    // from the entity itself.
    const std::string body =
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nTEXT\r\n  8\r\nVORLIX\r\n 10\r\n1.5\r\n 20\r\n2.5\r\n"
        " 40\r\n2.5\r\n  1\r\n図面番号 A-123\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    testing::TempDir temp;
    replaceFileAtomically(temp.file("bom.dxf"), "\xEF\xBB\xBF" + body);
    loadDxf(temp.file("bom.dxf"), d);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].text, "図面番号 A-123");
    EXPECT_EQ(d.texts[0].layer, "VORLIX");
    // There is no separate alignment point in the entity, so the anchor is its position.
    EXPECT_EQ(d.texts[0].anchor().x, 1.5);
}

// Two failures are kept apart: a known member used the wrong way gives MemberNotFound, a name the
// object lacks gives UnknownName.
TEST_F(ModelFixture, MembersAnswerOnlyTheKindTheyAreDeclaredWith) {
    ObjectPtr layers = doc->getObject("Layers");
    // Known members asked the wrong way, and names the object does not have.
    struct Case {
        // Borrowed pointers; the fixture and the local layers object keep the objects alive
        // through the loop.
        Object* object;
        const char* member;
        char kind;  // g get, p put, c call
        int32_t status;
    } cases[] = {
        {app.get(), "HWND", 'c', status::MemberNotFound},
        {app.get(), "ActiveDocument", 'c', status::MemberNotFound},
        {app.get(), "ZoomCenter", 'g', status::MemberNotFound},
        {app.get(), "HWND", 'p', status::MemberNotFound},
        {doc.get(), "GetVariable", 'g', status::MemberNotFound},
        {doc.get(), "SendCommand", 'g', status::MemberNotFound},
        {doc.get(), "Utility", 'c', status::MemberNotFound},
        {layers.get(), "Count", 'c', status::MemberNotFound},
        {layers.get(), "Item", 'g', status::MemberNotFound},
        {app.get(), "Layers", 'g', status::UnknownName},  // a document member
        {doc.get(), "NoSuchMember", 'c', status::UnknownName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.kind);
        const Value arg = Value(int32_t{1});
        Outcome out = c.kind == 'g'   ? c.object->tryGet(c.member)
                      : c.kind == 'p' ? c.object->tryPut(c.member, arg)
                                      : c.object->tryCall(c.member, std::span<const Value>(&arg, 1));
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error()->hresult(), c.status);
        // memberKinds must agree with the status: 0 exactly for an unknown name. An empty result
        // becomes 99 so that it cannot pass for that 0.
        EXPECT_EQ(memberKinds(*c.object, c.member).value_or(99) == 0, c.status == status::UnknownName);
    }
    EXPECT_EQ(memberKinds(*app, "windowstate"), std::optional<unsigned>(kGetMember | kPutMember));
}

TEST_F(ModelFixture, InjectedFailuresAndTheDump) {
    d.failHresult = status::CallRejected;
    // The count is used up by failing calls: the first read is refused and the same read then
    // succeeds.
    d.failCount = 1;
    Outcome refused = app->tryGet("WindowState");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error()->hresult(), status::CallRejected);
    EXPECT_TRUE(app->tryGet("WindowState").ok());
    app->call("StandInFail", {Value(int32_t{status::CallRejected}), Value(int32_t{-1})});
    EXPECT_FALSE(app->tryGet("HWND").ok());
    // StandInFail has to be answered even while other members are failing, or a client could not
    // switch the failures off again.
    EXPECT_TRUE(app->tryCall("StandInFail", std::vector<Value>{Value(int32_t{0}), Value(int32_t{0})}).ok());
    app->call("ZoomCenter", {Value::point(3, 4), 50.0});
    // The dump is tab-separated text. The view line holds centre, height and screen size in
    // pixels, and the call line shows that ZoomCenter was logged with its arguments.
    std::string dump = app->get("StandInDump").toString();
    EXPECT_NE(dump.find("view\t3\t4\t50\t800\t600\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("call\tApplication.ZoomCenter\tcall\t[3, 4, 0]\t50\n"), std::string::npos) << dump;
    EXPECT_FALSE(app->tryGet("NoSuchMember").ok());
}

// A pick is the word cancel or two numbers with a comma between them; blanks around them are
// ignored, and anything incomplete or not numeric gives an empty result.
TEST(FakePick, Parse) {
    EXPECT_TRUE(parsePick("cancel")->cancel);
    auto p = parsePick(" 1.5,-2 ");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->point.x, 1.5);
    EXPECT_EQ(p->point.y, -2);
    EXPECT_FALSE(parsePick("1.5"));
    EXPECT_FALSE(parsePick("a,b"));
}

}  // namespace
}  // namespace vorlix::cad::fake
