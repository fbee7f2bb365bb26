// Late-bound automation, platform-neutral: the values that cross the boundary to the
// CAD application's object model and the objects called by member name. The Windows
// implementation (dispatch_win.h) works over IDispatch; fake_cad.h gives an in-process
// object model so that handler logic also runs natively.
#pragma once

#include "cad/status.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlix::cad {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// An error raised by the other side of an automation call, or by a value conversion.
// hresult is the COM status (DISP_E_EXCEPTION's inner scode when the object supplied one);
// description is the automation error's text, UTF-8, possibly empty.
class AutomationError : public std::runtime_error {
public:
    AutomationError(int32_t hresult, std::string description);
    int32_t hresult() const { return hresult_; }
    const std::string& description() const { return description_; }

private:
    int32_t hresult_;
    std::string description_;
};

// True for the statuses of a CAD application that has gone away while referenced.
bool isDisconnection(int32_t hresult);

// What crosses the boundary. Points are DoubleArray values of three elements (X, Y, Z).
// Omitted is an argument left out (VT_ERROR with DISP_E_PARAMNOTFOUND on Windows).
class Value {
public:
    enum class Kind { Empty, Omitted, Bool, Int16, Int32, Int64, Double, String, Object, DoubleArray, VariantArray };
    struct OmittedTag {
        friend bool operator==(OmittedTag, OmittedTag) { return true; }
    };

    Value() = default;
    static Value omitted() { return Value(OmittedTag{}); }
    Value(bool b) : v_(b) {}
    Value(int16_t i) : v_(i) {}
    Value(int32_t i) : v_(i) {}
    Value(int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(ObjectPtr o) : v_(std::move(o)) {}
    Value(std::vector<double> a) : v_(std::move(a)) {}
    Value(std::vector<Value> a) : v_(std::move(a)) {}
    static Value point(double x, double y, double z = 0.0) { return Value(std::vector<double>{x, y, z}); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isOmitted() const { return kind() == Kind::Omitted; }

    // Conversions in the manner of automation's own coercion. Each throws AutomationError
    // (DISP_E_TYPEMISMATCH) when the value cannot be converted.
    int64_t toInt64() const;  // integers as they are, doubles rounded half to even, numeric strings
    int32_t toInt32() const;  // toInt64 within the 32-bit range (else DISP_E_OVERFLOW)
    int16_t toInt16() const;  // toInt64 within the 16-bit range
    double toDouble() const;  // numbers, numeric strings ("." as separator)
    bool toBool() const;
    std::string toString() const;           // strings; numbers in plain decimal form
    ObjectPtr toObject() const;             // a non-null object
    std::vector<double> toDoubles() const;  // a DoubleArray, or a VariantArray of numbers

    // Raw access; throw AutomationError on a kind mismatch.
    const std::string& string() const;
    const std::vector<double>& doubles() const;
    const std::vector<Value>& variants() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    explicit Value(OmittedTag t) : v_(t) {}
    std::variant<std::monostate, OmittedTag, bool, int16_t, int32_t, int64_t, double, std::string, ObjectPtr,
                 std::vector<double>, std::vector<Value>>
        v_;
};

const char* kindName(Value::Kind kind);
// A readable rendering for logs and test messages: 3 | "abc" | [1, 2, 0] | <object>.
std::string describe(const Value& v);

// The outcome of one call: a value, or the error that the other side raised.
class Outcome {
public:
    Outcome(Value v) : value_(std::move(v)) {}
    Outcome(AutomationError e) : error_(std::make_shared<AutomationError>(std::move(e))) {}
    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Value& value() const;  // throws the error when there is one
    const AutomationError* error() const { return error_.get(); }

private:
    Value value_;
    std::shared_ptr<AutomationError> error_;
};

// An automation object, called by member name (names compare without regard to ASCII
// case, as IDispatch does). The three virtual calls report errors in their Outcome; the
// non-virtual helpers throw them as AutomationError.
class Object {
public:
    virtual ~Object() = default;
    virtual Outcome tryGet(std::string_view member, std::span<const Value> args = {}) = 0;
    virtual Outcome tryPut(std::string_view member, const Value& value) = 0;
    virtual Outcome tryCall(std::string_view member, std::span<const Value> args) = 0;

    Value get(std::string_view member) { return tryGet(member).value(); }
    void put(std::string_view member, const Value& value) { (void)tryPut(member, value).value(); }
    Value call(std::string_view member, std::initializer_list<Value> args) {
        return tryCall(member, std::span<const Value>(args.begin(), args.size())).value();
    }
    Value call(std::string_view member, std::span<const Value> args) { return tryCall(member, args).value(); }
    // A property getter that yields an object (ActiveDocument, Utility, Layers, Item).
    ObjectPtr getObject(std::string_view member) { return get(member).toObject(); }
};

}  // namespace vorlix::cad
