/*
 * Checks the passage between the program's Value and COM's VARIANT, and calls by member name over
 * IDispatch. The conversion tests go there and back, or build by hand variants that a foreign
 * server might send. The served tests put the fake CAD behind an IDispatch in the same process,
 * call it through invokeByName or wrapDispatch, and read the effect or the error, partly from the
 * fake directly.
 */
#include "cad/dispatch_win.h"

#include <gtest/gtest.h>

#include "dispatch_server_win.h"
#include "fake_cad.h"

namespace vorlix::cad {
namespace {

TEST(VariantConversion, ScalarsKeepTheirAutomationTypes) {
    struct Case {
        Value value;
        VARTYPE vt;
    } cases[] = {
        {Value(), VT_EMPTY},
        {Value(true), VT_BOOL},
        {Value(int16_t{6}), VT_I2},
        {Value(int32_t{-70000}), VT_I4},
        {Value(int64_t{0x7FFF'0000'1234}), VT_I8},
        {Value(0.8), VT_R8},
        {Value("図面 ABC"), VT_BSTR},
        {Value::point(1, 2), VT_ARRAY | VT_R8},
        {Value(std::vector<Value>{Value(int16_t{1}), Value("x")}), VT_ARRAY | VT_VARIANT},
    };
    for (const Case& c : cases) {
        win::ScopedVariant v = toVariant(c.value);
        EXPECT_EQ(v.get()->vt, c.vt) << describe(c.value);
        // The kind is part of a Value's equality, so a 16-bit number that came back as a 32-bit
        // one would fail here.
        EXPECT_EQ(fromVariant(*v.get()), c.value) << describe(c.value);
    }
}

TEST(VariantConversion, OmittedIsParamNotFound) {
    // COM marks an optional argument left out by an error variant with this code, which is not the
    // same as an empty variant.
    win::ScopedVariant v = toVariant(Value::omitted());
    EXPECT_EQ(v.get()->vt, VT_ERROR);
    EXPECT_EQ(v.get()->scode, DISP_E_PARAMNOTFOUND);
    EXPECT_TRUE(fromVariant(*v.get()).isOmitted());
}

TEST(VariantConversion, ByReferenceAndOtherArrayTypes) {
    double d = 2.5;
    // A plain VARIANT will do, as it only points at the local d and owns nothing that needs
    // clearing.
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_R8 | VT_BYREF;
    byRef.pdblVal = &d;
    EXPECT_EQ(fromVariant(byRef), Value(2.5));

    // Arrays from automation need not start at 0. This one has the indices 1 and 2, so a reader
    // that assumes 0 would miss 200 and ask for an element that does not exist.
    win::ScopedSafeArray sa(SafeArrayCreateVector(VT_I4, 1, 2));  // lower bound 1
    for (LONG i = 1; i <= 2; ++i) {
        LONG value = i * 100;
        SafeArrayPutElement(sa.get(), &i, &value);
    }
    win::ScopedVariant v;
    v.get()->vt = VT_ARRAY | VT_I4;
    // The variant now owns the array and frees it; without release() both owners would.
    v.get()->parray = sa.release();
    EXPECT_EQ(fromVariant(*v.get()).doubles(), (std::vector<double>{100, 200}));

    // A date is stored as a double, but must be refused and not pass for the number 1.
    win::ScopedVariant date;
    date.get()->vt = VT_DATE;
    date.get()->date = 1;
    try {
        (void)fromVariant(*date.get());
        ADD_FAILURE();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.hresult(), status::TypeMismatch);
    }
}

// invokeByName against the object model served in process over IDispatch.
struct ServedFixture : ::testing::Test {
    fake::FakeCad cad;
    Microsoft::WRL::ComPtr<IDispatch> app;
    // Attach takes over the reference that serveObject returns, without adding another. As app is
    // declared after cad, it is released before the fake it serves is destroyed.
    ServedFixture() { app.Attach(standin::serveObject(cad.application(), {})); }
};

TEST_F(ServedFixture, CallsByNameReturnValuesAndObjects) {
    // The name is in lower case on purpose: members are found whatever their case.
    Outcome state = invokeByName(app.Get(), "windowstate", CallKind::Get, {});
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state.value(), Value(int32_t{1}));
    Value three(int32_t{3});
    // For a Put the new value travels as the only argument.
    ASSERT_TRUE(invokeByName(app.Get(), "WindowState", CallKind::Put, std::span<const Value>(&three, 1)).ok());
    EXPECT_EQ(cad.host().windowState(), 3);

    ObjectPtr app2 = wrapDispatch(app);
    ObjectPtr doc = app2->getObject("ActiveDocument");
    EXPECT_NE(dispatchOf(doc), nullptr);
    EXPECT_EQ(doc->call("GetVariable", {"viewctr"}).kind(), Value::Kind::DoubleArray);
    ObjectPtr layer = doc->getObject("Layers")->call("Add", {"VORLIX"}).toObject();
    layer->put("Color", Value(int16_t{6}));
    EXPECT_EQ(cad.drawing().findLayer("VORLIX")->color, 6);
    // An object received can be passed on as an argument: the same dispatch interface.
    win::ScopedVariant asArgument = toVariant(Value(layer));
    EXPECT_EQ(asArgument.get()->vt, VT_DISPATCH);
    // The wrapper is undone and not wrapped again, so the server gets back its own object.
    EXPECT_EQ(asArgument.get()->pdispVal, dispatchOf(layer));
}

TEST_F(ServedFixture, ErrorsCarryTheStatusAndTheDescription) {
    // Two different failures: a name the object does not know, and then a known property called as
    // a method.
    Outcome unknown = invokeByName(app.Get(), "NoSuchMember", CallKind::Get, {});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(static_cast<uint32_t>(unknown.error()->hresult()), static_cast<uint32_t>(DISP_E_UNKNOWNNAME));
    Outcome wrongKind = invokeByName(app.Get(), "HWND", CallKind::Method, {});
    ASSERT_FALSE(wrongKind.ok());
    EXPECT_EQ(static_cast<uint32_t>(wrongKind.error()->hresult()), static_cast<uint32_t>(DISP_E_MEMBERNOTFOUND));

    // In the order of the call, centre first. COM takes arguments last first, so the complaint
    // about the height also shows that invokeByName turned them round.
    Value badHeight[] = {Value::point(0, 0), Value(-1.0)};
    Outcome raised = invokeByName(app.Get(), "ZoomCenter", CallKind::Method, badHeight);
    ASSERT_FALSE(raised.ok());
    // For an error raised by the member, Invoke itself returns just a general exception code; the
    // useful status and text come from the exception record.
    EXPECT_EQ(raised.error()->hresult(), status::InvalidArg);  // the EXCEPINFO scode
    EXPECT_EQ(raised.error()->description(), "view height must be positive");

    cad.drawing().failHresult = status::CallRejected;
    cad.drawing().failCount = 1;
    Outcome rejected = invokeByName(app.Get(), "HWND", CallKind::Get, {});
    ASSERT_FALSE(rejected.ok());
    EXPECT_EQ(rejected.error()->hresult(), status::CallRejected);  // returned by Invoke itself
    // No description from the object: the status closes the text (the system's message for
    // it comes first where the system has one; Wine has none for this status).
    EXPECT_TRUE(rejected.error()->description().ends_with(" (0x80010001)")) << rejected.error()->description();

    // A null interface gives a failed outcome and not a crash.
    EXPECT_FALSE(invokeByName(nullptr, "HWND", CallKind::Get, {}).ok());
}

}  // namespace
}  // namespace vorlix::cad
