#include "cad/automation.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/numtext.h"
#include "base/text.h"

namespace vorlix::cad {

namespace {

// Being noreturn lets the conversions end a switch or function with this call and no return value.
[[noreturn]] void mismatch(const Value& v, const char* wanted) {
    throw AutomationError(status::TypeMismatch,
                          std::string("type mismatch: ") + kindName(v.kind()) + " is not " + wanted);
}

// Leaves out untouched on failure, so callers must test the result before they read it.
bool parseDouble(std::string_view s, double& out) {
    const std::optional<double> value = parseDotNumber(s);
    if (value) out = *value;
    return value.has_value();
}

std::string formatDouble(double d) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

AutomationError::AutomationError(int32_t hresult, std::string description)
    : std::runtime_error(description.empty() ? "automation error" : description),
      hresult_(hresult),
      description_(std::move(description)) {}

bool isDisconnection(int32_t hresult) {
    return hresult == status::ServerUnavailable || hresult == status::CallFailed || hresult == status::Disconnected ||
           hresult == status::Unavailable;
}

const char* kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Empty:
            return "empty";
        case Value::Kind::Omitted:
            return "omitted";
        case Value::Kind::Bool:
            return "bool";
        case Value::Kind::Int16:
            return "int16";
        case Value::Kind::Int32:
            return "int32";
        case Value::Kind::Int64:
            return "int64";
        case Value::Kind::Double:
            return "double";
        case Value::Kind::String:
            return "string";
        case Value::Kind::Object:
            return "object";
        case Value::Kind::DoubleArray:
            return "double array";
        case Value::Kind::VariantArray:
            return "variant array";
    }
    // Reached only by a value outside the enumeration; leaving out a default lets compilers warn
    // about a kind not handled above.
    return "?";
}

int64_t Value::toInt64() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(v_) ? -1 : 0;  // VARIANT_TRUE
        case Kind::Int16:
            return std::get<int16_t>(v_);
        case Kind::Int32:
            return std::get<int32_t>(v_);
        case Kind::Int64:
            return std::get<int64_t>(v_);
        case Kind::Double: {
            double d = std::get<double>(v_);
            // 9.2e18 lies just under the int64 limit of about 9.223e18, so the cast below can't
            // overflow; NaN and infinities are refused too.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) throw AutomationError(status::Overflow, "overflow");
            // 2.5 becomes 2 and 3.5 becomes 4.
            return static_cast<int64_t>(std::nearbyint(d));  // default rounding: half to even
        }
        case Kind::String: {
            double d;
            if (!parseDouble(std::get<std::string>(v_), d)) mismatch(*this, "a number");
            // Goes back through the Double case, so a numeric string gets the same rounding and
            // range check: "2.5" gives 2.
            return Value(d).toInt64();
        }
        default:
            mismatch(*this, "an integer");
    }
}

// Kind mismatches and the 64-bit overflow come from toInt64 unchanged; only the narrower range is
// checked here.
int32_t Value::toInt32() const {
    int64_t i = toInt64();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        throw AutomationError(status::Overflow, "overflow");
    return static_cast<int32_t>(i);
}

int16_t Value::toInt16() const {
    int64_t i = toInt64();
    if (i < std::numeric_limits<int16_t>::min() || i > std::numeric_limits<int16_t>::max())
        throw AutomationError(status::Overflow, "overflow");
    return static_cast<int16_t>(i);
}

double Value::toDouble() const {
    switch (kind()) {
        case Kind::Double:
            return std::get<double>(v_);
        case Kind::Bool:
        case Kind::Int16:
        case Kind::Int32:
        case Kind::Int64:
            // A true bool therefore becomes -1.0, not 1.0.
            return static_cast<double>(toInt64());
        case Kind::String: {
            double d;
            if (!parseDouble(std::get<std::string>(v_), d)) mismatch(*this, "a number");
            return d;
        }
        default:
            mismatch(*this, "a number");
    }
}

bool Value::toBool() const {
    if (kind() == Kind::Bool) return std::get<bool>(v_);
    return toDouble() != 0.0;
}

std::string Value::toString() const {
    switch (kind()) {
        case Kind::String:
            return std::get<std::string>(v_);
        case Kind::Empty:
            return {};
        // Handled apart from the integers, as toInt64 would turn true into "-1".
        case Kind::Bool:
            return std::get<bool>(v_) ? "True" : "False";
        case Kind::Int16:
        case Kind::Int32:
        case Kind::Int64:
            return std::to_string(toInt64());
        case Kind::Double:
            return formatDouble(std::get<double>(v_));
        default:
            mismatch(*this, "a string");
    }
}

// A null pointer is refused as well, so callers may use the result without a test.
ObjectPtr Value::toObject() const {
    if (kind() != Kind::Object || !std::get<ObjectPtr>(v_)) mismatch(*this, "an object");
    return std::get<ObjectPtr>(v_);
}

std::vector<double> Value::toDoubles() const {
    if (kind() == Kind::DoubleArray) return std::get<std::vector<double>>(v_);
    if (kind() == Kind::VariantArray) {
        std::vector<double> out;
        // Elements convert singly, so numbers and numeric strings may be mixed; one that can't
        // convert makes the whole call throw.
        for (const Value& e : std::get<std::vector<Value>>(v_)) out.push_back(e.toDouble());
        return out;
    }
    mismatch(*this, "an array");
}

// Converts nothing, unlike toString. The reference points into this Value and lasts only while it
// lives and keeps its content; the same holds for doubles() and variants().
const std::string& Value::string() const {
    if (kind() != Kind::String) mismatch(*this, "a string");
    return std::get<std::string>(v_);
}

const std::vector<double>& Value::doubles() const {
    if (kind() != Kind::DoubleArray) mismatch(*this, "a double array");
    return std::get<std::vector<double>>(v_);
}

const std::vector<Value>& Value::variants() const {
    if (kind() != Kind::VariantArray) mismatch(*this, "a variant array");
    return std::get<std::vector<Value>>(v_);
}

// Kinds must match too: an Int32 of 1 differs from a Double of 1.0. Objects are equal only when
// they are the same instance.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

std::string describe(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Empty:
            return "<empty>";
        case Value::Kind::Omitted:
            return "<omitted>";
        case Value::Kind::Object:
            return "<object>";
        case Value::Kind::String:
            return "\"" + v.string() + "\"";
        case Value::Kind::DoubleArray:
        case Value::Kind::VariantArray: {
            std::string out = "[";
            if (v.kind() == Value::Kind::DoubleArray) {
                // A size above 1 means an element already follows the "[", so a comma is due.
                for (double d : v.doubles()) out += (out.size() > 1 ? ", " : "") + formatDouble(d);
            } else {
                // Recurses, so nested arrays print as nested brackets.
                for (const Value& e : v.variants()) out += (out.size() > 1 ? ", " : "") + describe(e);
            }
            return out + "]";
        }
        // Only bools and numbers get here, and toString accepts them all.
        default:
            return v.toString();
    }
}

// Throws a copy, so the Outcome keeps its error and can be asked again. The reference returned
// belongs to the Outcome; Object::get and call copy the value before their temporary Outcome is
// destroyed.
const Value& Outcome::value() const {
    if (error_) throw *error_;
    return value_;
}

}  // namespace vorlix::cad
