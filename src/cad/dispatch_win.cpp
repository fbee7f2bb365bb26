/*
 * Converts between Value and VARIANT and makes late-bound calls over IDispatch. A DispatchObject
 * forwards tryGet, tryPut and tryCall to invokeByName, which looks up the member's id, converts
 * the arguments with toVariant, calls Invoke and converts the result with fromVariant. An object
 * that comes back from a call is wrapped as a DispatchObject in turn, and dispatchOf recovers its
 * interface when it is later passed as an argument. The conversions report failure by throwing
 * AutomationError, which invokeByName catches and returns as an Outcome.
 */
#include "cad/dispatch_win.h"

#include <string>
#include <vector>

#include "base/wide_win.h"
#include "cad/automation_win.h"

using Microsoft::WRL::ComPtr;

namespace vorlix::cad {

namespace {

// The length comes from the BSTR's own prefix, not from a terminator, so text after an embedded
// null character is not cut off. A null BSTR is a valid empty string in COM and is treated as one.
std::string bstrText(BSTR b) { return b ? win::narrow({b, SysStringLen(b)}) : std::string(); }

[[noreturn]] void unsupported(VARTYPE vt) {
    throw AutomationError(status::TypeMismatch, "unsupported variant type " + std::to_string(vt));
}

// Holds one counted reference to the interface for as long as the Object lives.
class DispatchObject final : public Object {
public:
    explicit DispatchObject(ComPtr<IDispatch> d) : d_(std::move(d)) {}
    Outcome tryGet(std::string_view member, std::span<const Value> args) override {
        return invokeByName(d_.Get(), member, CallKind::Get, args);
    }
    Outcome tryPut(std::string_view member, const Value& value) override {
        return invokeByName(d_.Get(), member, CallKind::Put, std::span<const Value>(&value, 1));
    }
    Outcome tryCall(std::string_view member, std::span<const Value> args) override {
        return invokeByName(d_.Get(), member, CallKind::Method, args);
    }
    IDispatch* dispatch() const { return d_.Get(); }

private:
    ComPtr<IDispatch> d_;
};

// SafeArrayGetElement writes the raw element into t, so T must have exactly the array's element
// type; the conversion to double comes afterwards. Indices count from the array's own lower bound:
// lo 1 and count 3 read elements 1, 2 and 3.
template <class T>
std::vector<double> readNumbers(SAFEARRAY* sa, LONG lo, LONG count) {
    std::vector<double> out;
    out.reserve(count);
    for (LONG i = 0; i < count; ++i) {
        LONG index = lo + i;
        T t{};
        if (FAILED(SafeArrayGetElement(sa, &index, &t))) throw AutomationError(status::TypeMismatch, "bad array");
        out.push_back(static_cast<double>(t));
    }
    return out;
}

Value fromSafeArray(VARTYPE elementType, SAFEARRAY* sa) {
    // A null array becomes an empty DoubleArray whatever its element type, VT_VARIANT included.
    if (!sa) return Value(std::vector<double>{});
    if (SafeArrayGetDim(sa) != 1) throw AutomationError(status::TypeMismatch, "array of more than one dimension");
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(sa, 1, &lo);
    SafeArrayGetUBound(sa, 1, &hi);
    // Both bounds are inclusive: 0 and 4 give 5 elements, while 0 and -1, the bounds of an empty
    // array, give 0 and the loops do not run.
    LONG count = hi - lo + 1;
    switch (elementType) {
        case VT_R8:
            return Value(readNumbers<double>(sa, lo, count));
        case VT_R4:
            return Value(readNumbers<float>(sa, lo, count));
        case VT_I2:
            return Value(readNumbers<SHORT>(sa, lo, count));
        case VT_I4:
            return Value(readNumbers<LONG>(sa, lo, count));
        case VT_VARIANT: {
            std::vector<Value> out;
            for (LONG i = 0; i < count; ++i) {
                LONG index = lo + i;
                win::ScopedVariant e;
                if (FAILED(SafeArrayGetElement(sa, &index, e.receive())))
                    throw AutomationError(status::TypeMismatch, "bad array");
                // The recursion allows strings, objects and nested arrays as elements. One element
                // without a Value kind throws and so fails the whole array.
                out.push_back(fromVariant(*e.get()));
            }
            return Value(std::move(out));
        }
        default:
            unsupported(VT_ARRAY | elementType);
    }
}

}  // namespace

// The string and array branches build their data in a scoped holder and release it into the
// variant only when it is complete, so an exception halfway frees the partial data and never
// leaves a type tag without its pointer.
win::ScopedVariant toVariant(const Value& value, const ObjectToDispatch& objects) {
    win::ScopedVariant out;
    VARIANT& v = *out.get();
    switch (value.kind()) {
        case Value::Kind::Empty:
            break;
        case Value::Kind::Omitted:
            // COM's marker for an optional argument that was left out; fromVariant turns the same
            // pair back into Omitted.
            v.vt = VT_ERROR;
            v.scode = DISP_E_PARAMNOTFOUND;
            break;
        case Value::Kind::Bool:
            v.vt = VT_BOOL;
            // VARIANT_TRUE is -1, all bits set, so a C++ true, which converts to 1, must not be
            // stored directly.
            v.boolVal = value.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case Value::Kind::Int16:
            v.vt = VT_I2;
            v.iVal = value.toInt16();
            break;
        case Value::Kind::Int32:
            v.vt = VT_I4;
            v.lVal = value.toInt32();
            break;
        case Value::Kind::Int64:
            v.vt = VT_I8;
            v.llVal = value.toInt64();
            break;
        case Value::Kind::Double:
            v.vt = VT_R8;
            v.dblVal = value.toDouble();
            break;
        case Value::Kind::String: {
            std::wstring w = win::widen(value.string());
            win::ScopedBstr b(w.data(), static_cast<UINT>(w.size()));
            if (!b.get()) throw AutomationError(E_OUTOFMEMORY, "out of memory");
            v.vt = VT_BSTR;
            v.bstrVal = b.release();
            break;
        }
        case Value::Kind::Object: {
            ObjectPtr o = value.toObject();
            IDispatch* d = dispatchOf(o);
            if (d) {
                // dispatchOf only lends its pointer, but the variant releases what it holds, so it
                // needs a reference of its own. The objects callback already returns a new
                // reference, hence no AddRef in the other branch.
                d->AddRef();
            } else if (objects) {
                d = objects(o);
            }
            if (!d) throw AutomationError(status::TypeMismatch, "object cannot cross the boundary");
            v.vt = VT_DISPATCH;
            v.pdispVal = d;
            break;
        }
        case Value::Kind::DoubleArray: {
            const auto& a = value.doubles();
            // With lower bound 0 the loop counter serves both as the position in a and as the
            // SAFEARRAY index.
            win::ScopedSafeArray sa(SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(a.size())));
            if (!sa.get()) throw AutomationError(E_OUTOFMEMORY, "out of memory");
            for (LONG i = 0; i < static_cast<LONG>(a.size()); ++i) {
                double d = a[i];
                SafeArrayPutElement(sa.get(), &i, &d);
            }
            v.vt = VT_ARRAY | VT_R8;
            v.parray = sa.release();
            break;
        }
        case Value::Kind::VariantArray: {
            const auto& a = value.variants();
            win::ScopedSafeArray sa(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(a.size())));
            if (!sa.get()) throw AutomationError(E_OUTOFMEMORY, "out of memory");
            for (LONG i = 0; i < static_cast<LONG>(a.size()); ++i) {
                // objects is passed down so that a server's own objects are also accepted inside
                // arrays, at any depth.
                win::ScopedVariant e = toVariant(a[i], objects);
                SafeArrayPutElement(sa.get(), &i, e.get());  // copies the element
            }
            v.vt = VT_ARRAY | VT_VARIANT;
            v.parray = sa.release();
            break;
        }
    }
    return out;
}

Value fromVariant(const VARIANT& variant) {
    if (variant.vt & VT_BYREF) {
        // VariantCopyInd follows the reference and makes a by-value copy, which direct owns while
        // the recursive call reads it.
        win::ScopedVariant direct;
        if (FAILED(VariantCopyInd(direct.get(), const_cast<VARIANT*>(&variant)))) unsupported(variant.vt);
        return fromVariant(*direct.get());
    }
    if (variant.vt & VT_ARRAY) return fromSafeArray(variant.vt & VT_TYPEMASK, variant.parray);
    switch (variant.vt) {
        case VT_EMPTY:
        case VT_NULL:
            // Empty and Null both become the empty Value, so the difference between them does not
            // survive a round trip.
            return Value();
        case VT_ERROR:
            if (variant.scode == DISP_E_PARAMNOTFOUND) return Value::omitted();
            unsupported(variant.vt);
        case VT_BOOL:
            return Value(variant.boolVal != VARIANT_FALSE);
        case VT_I1:
            // Value has no 8-bit or unsigned kinds, so small and unsigned integers up to 32 bits
            // move to a signed kind that holds their full range: a VT_UI2 of 40000 would not fit
            // Int16 and becomes Int32, and a VT_UI4 of 3000000000 becomes Int64.
            return Value(static_cast<int16_t>(variant.cVal));
        case VT_UI1:
            return Value(static_cast<int16_t>(variant.bVal));
        case VT_I2:
            return Value(static_cast<int16_t>(variant.iVal));
        case VT_UI2:
            return Value(static_cast<int32_t>(variant.uiVal));
        case VT_I4:
            return Value(static_cast<int32_t>(variant.lVal));
        case VT_INT:
            return Value(static_cast<int32_t>(variant.intVal));
        case VT_UI4:
            return Value(static_cast<int64_t>(variant.ulVal));
        case VT_UINT:
            return Value(static_cast<int64_t>(variant.uintVal));
        case VT_I8:
            return Value(static_cast<int64_t>(variant.llVal));
        case VT_UI8:
            return Value(static_cast<int64_t>(variant.ullVal));
        case VT_R4:
            return Value(static_cast<double>(variant.fltVal));
        case VT_R8:
            return Value(variant.dblVal);
        case VT_BSTR:
            return Value(bstrText(variant.bstrVal));
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            // A null object pointer gives the empty Value, not a Value of kind Object.
            if (!variant.punkVal) return Value();
            ComPtr<IDispatch> d;
            // IDispatch derives from IUnknown and both pointers share the variant's union, so one
            // query serves both types. An object that offers no IDispatch is rejected, since
            // nothing could be called on it.
            if (FAILED(variant.punkVal->QueryInterface(IID_PPV_ARGS(&d)))) unsupported(variant.vt);
            return Value(wrapDispatch(std::move(d)));
        }
        default:
            unsupported(variant.vt);
    }
}

Outcome invokeByName(IDispatch* target, std::string_view member, CallKind kind, std::span<const Value> args) {
    if (!target) return AutomationError(E_POINTER, "no object");
    try {
        std::wstring name = win::widen(member);
        // GetIDsOfNames takes pointers to writable strings, hence the local copy in name.
        LPOLESTR names[] = {name.data()};
        DISPID id = DISPID_UNKNOWN;
        HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return AutomationError(hr, statusDescription(hr, "unknown member " + std::string(member)));

        // Arguments go in reverse order.
        std::vector<win::ScopedVariant> owned;
        owned.reserve(args.size());
        // For arguments a, b, c the array holds c, b, a. No ObjectToDispatch is given, so only
        // objects made by wrapDispatch can be arguments; any other throws here and comes back as a
        // TypeMismatch Outcome.
        for (auto it = args.rbegin(); it != args.rend(); ++it) owned.push_back(toVariant(*it));
        std::vector<VARIANT> raw;
        raw.reserve(owned.size());
        for (auto& o : owned) raw.push_back(*o.get());  // borrowed: owned keeps them

        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params{};
        params.rgvarg = raw.empty() ? nullptr : raw.data();
        params.cArgs = static_cast<UINT>(raw.size());
        // IDispatch requires the value of a property put to be passed as a named argument with the
        // id DISPID_PROPERTYPUT. putId must stay alive until Invoke returns, because params only
        // points to it.
        if (kind == CallKind::Put) {
            params.rgdispidNamedArgs = &putId;
            params.cNamedArgs = 1;
        }
        win::ScopedVariant result;
        win::ScopedExcepInfo exception;
        UINT argError = 0;
        hr = target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, static_cast<WORD>(kind), &params,
                            kind == CallKind::Put ? nullptr : result.get(), exception.get(), &argError);
        if (hr == DISP_E_EXCEPTION) {
            const EXCEPINFO& info = exception.filled();
            std::string text = bstrText(info.bstrDescription);
            // An object may raise an exception without a failing scode, for example 0;
            // DISP_E_EXCEPTION then stands in, so the returned error carries a failure code.
            int32_t code = FAILED(info.scode) ? info.scode : DISP_E_EXCEPTION;
            // The object's own description where it gave one; else what the system says.
            return AutomationError(code,
                                   text.empty() ? statusDescription(code, std::string(member) + " failed") : text);
        }
        if (FAILED(hr)) return AutomationError(hr, statusDescription(hr, std::string(member) + " failed"));
        // A put passes no result pointer, so its success yields whatever an untouched result
        // converts to.
        return fromVariant(*result.get());
    } catch (const AutomationError& e) {
        return e;
    }
}

ObjectPtr wrapDispatch(ComPtr<IDispatch> dispatch) { return std::make_shared<DispatchObject>(std::move(dispatch)); }

// The pointer is borrowed: it is valid only while the Object lives, and a caller that keeps it
// must add a reference. An empty ObjectPtr also gives null.
IDispatch* dispatchOf(const ObjectPtr& object) {
    auto* d = dynamic_cast<DispatchObject*>(object.get());
    return d ? d->dispatch() : nullptr;
}

}  // namespace vorlix::cad
