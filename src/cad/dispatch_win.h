// Late binding over IDispatch, in one place: invokeByName does GetIDsOfNames + Invoke
// and turns the result or the error (HRESULT and EXCEPINFO text) into an Outcome.
// Nothing else builds DISPPARAMS.
#pragma once

#include <windows.h>

#include <oaidl.h>
#include <wrl/client.h>

#include <functional>
#include <span>
#include <string_view>

#include "base/scoped_win.h"
#include "cad/automation.h"

namespace vorlix::cad {

// How a call is made: the INVOKEKIND flags of IDispatch::Invoke.
enum class CallKind : WORD { Get = DISPATCH_PROPERTYGET, Put = DISPATCH_PROPERTYPUT, Method = DISPATCH_METHOD };

// Turns a Value of kind Object into an IDispatch (a new reference) for a VARIANT. The default
// accepts the objects that wrapDispatch made; a server supplies its own for its own objects.
using ObjectToDispatch = std::function<IDispatch*(const ObjectPtr&)>;

// Value -> VARIANT. Points become VT_ARRAY|VT_R8, variant arrays VT_ARRAY|VT_VARIANT,
// Omitted VT_ERROR with DISP_E_PARAMNOTFOUND. Throws AutomationError for an object that
// cannot be turned into an IDispatch.
win::ScopedVariant toVariant(const Value& value, const ObjectToDispatch& objects = {});
// VARIANT -> Value, by-reference variants included. One-dimensional arrays of R8, R4, I2
// and I4 become DoubleArray; of VARIANT, VariantArray. Throws AutomationError
// (DISP_E_TYPEMISMATCH) for what has no Value kind.
Value fromVariant(const VARIANT& variant);

// The one late-bound call. For Put, args holds the single value to assign.
Outcome invokeByName(IDispatch* target, std::string_view member, CallKind kind, std::span<const Value> args);

// An Object over a dispatch interface (cross-process or in-process).
ObjectPtr wrapDispatch(Microsoft::WRL::ComPtr<IDispatch> dispatch);
// The dispatch interface behind an Object made by wrapDispatch; null for any other.
IDispatch* dispatchOf(const ObjectPtr& object);

}  // namespace vorlix::cad
