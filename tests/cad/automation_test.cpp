/*
 * Fixes the rules by which a Value, the program's counterpart of an automation variant, converts
 * to numbers, text, arrays and objects, and how failures are reported. A conversion that cannot be
 * made throws AutomationError with a status code, while an Outcome stores such an error until its
 * value is asked for. The tests use no CAD and no COM, just values built in place.
 */
#include "cad/automation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlix::cad {
namespace {

TEST(AutomationValue, IntegerConversionsTable) {
    // The 64-bit entry would come back as 1 if it passed through 32 bits. Text converts too, with
    // blanks around the digits ignored.
    struct Case {
        Value in;
        int64_t expected;
    } cases[] = {
        {Value(int16_t{-7}), -7},
        {Value(int32_t{100000}), 100000},
        {Value(int64_t{0x1'0000'0001}), 0x1'0000'0001},
        {Value(2.5), 2},  // half to even, as automation coerces
        {Value(3.5), 4},
        {Value(-2.5), -2},
        {Value(801.5), 802},
        {Value(true), -1},  // VARIANT_TRUE
        {Value(" 42 "), 42},
    };
    for (const Case& c : cases) EXPECT_EQ(c.in.toInt64(), c.expected) << describe(c.in);
}

TEST(AutomationValue, NarrowingChecksTheRange) {
    EXPECT_EQ(Value(int32_t{679}).toInt16(), 679);
    // Wrapped to 16 bits, 40000 would become -25536, and the low 32 bits of 1 << 40 are 0. Both
    // would look like valid results, so the range check has to throw.
    EXPECT_THROW(Value(int32_t{40000}).toInt16(), AutomationError);
    EXPECT_THROW(Value(int64_t{1} << 40).toInt32(), AutomationError);
    EXPECT_THROW(Value(std::numeric_limits<double>::infinity()).toInt64(), AutomationError);
}

TEST(AutomationValue, MismatchesRaiseTypeMismatch) {
    const Value notNumbers[] = {Value(), Value::omitted(), Value("abc"), Value(std::vector<double>{1, 2})};
    for (const Value& v : notNumbers) {
        try {
            (void)v.toDouble();
            // Reached only when no exception came; without it a conversion that wrongly succeeds
            // would pass unnoticed.
            ADD_FAILURE() << describe(v) << " converted";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.hresult(), status::TypeMismatch);
        }
    }
    EXPECT_THROW(Value(int32_t{1}).toObject(), AutomationError);
    // An empty object pointer fails like a number does, so a caller of toObject need not test the
    // result for null.
    EXPECT_THROW(Value(ObjectPtr()).toObject(), AutomationError);
    EXPECT_THROW(Value("x").toDoubles(), AutomationError);
}

TEST(AutomationValue, PointsAndArrays) {
    Value p = Value::point(1.5, -2);
    EXPECT_EQ(p.kind(), Value::Kind::DoubleArray);
    // A point always carries three coordinates; z is filled in as 0.
    EXPECT_EQ(p.doubles(), (std::vector<double>{1.5, -2, 0}));
    // A variant array of numbers reads as doubles too (how some CADs return SCREENSIZE).
    Value mixed(std::vector<Value>{Value(int16_t{800}), Value(600.0)});
    EXPECT_EQ(mixed.toDoubles(), (std::vector<double>{800, 600}));
    // Elements are converted one by one, and a single bad one fails the whole array.
    EXPECT_THROW(Value(std::vector<Value>{Value("a")}).toDoubles(), AutomationError);
}

TEST(AutomationValue, StringsAndEquality) {
    EXPECT_EQ(Value(int16_t{6}).toString(), "6");
    EXPECT_EQ(Value(0.8).toString(), "0.8");
    EXPECT_EQ(Value("図面").toString(), "図面");
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value::omitted(), Value::omitted());
    EXPECT_FALSE(Value(int16_t{6}) == Value(int32_t{6}));  // the kind is part of the value
    EXPECT_EQ(describe(Value::point(1, 2)), "[1, 2, 0]");
}

TEST(AutomationOutcome, ValueOrError) {
    Outcome good(Value(int32_t{3}));
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(good.value().toInt32(), 3);
    Outcome bad(AutomationError(status::CallRejected, "busy"));
    // Stops the test here, because the next line dereferences the error, which only a failed
    // outcome has.
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error()->hresult(), status::CallRejected);
    // Asking a failed outcome for its value throws the stored error, description included.
    try {
        (void)bad.value();
        ADD_FAILURE();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.description(), "busy");
    }
}

TEST(AutomationStatus, DisconnectionCodes) {
    for (int32_t hr : {status::ServerUnavailable, status::CallFailed, status::Disconnected, status::Unavailable})
        EXPECT_TRUE(isDisconnection(hr));
    // A rejected call comes from a server that is busy but still there, so the connection must not
    // be given up for it.
    EXPECT_FALSE(isDisconnection(status::CallRejected));
    EXPECT_FALSE(isDisconnection(status::Fail));
}

}  // namespace
}  // namespace vorlix::cad
