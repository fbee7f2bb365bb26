#include "dispatch_server_win.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "cad/dispatch_win.h"
#include "fake_cad.h"

namespace standin {

namespace cad = vorlix::cad;

namespace {

// Names get one DISPID for the whole process, whatever the object.
DISPID idOfName(const std::string& upperName) {
    static std::map<std::string, DISPID> ids;
    auto [it, added] = ids.try_emplace(upperName, static_cast<DISPID>(ids.size() + 1));
    return it->second;
}

std::map<DISPID, std::string>& namesById() {
    static std::map<DISPID, std::string> names;
    return names;
}

// Statuses that a real server returns from Invoke itself rather than as an exception.
bool returnedDirectly(int32_t hr) {
    uint32_t u = static_cast<uint32_t>(hr);
    return (u & 0xFFFF0000u) == 0x80010000u ||  // RPC_E_*: busy, rejected, disconnected
           hr == cad::status::MemberNotFound || hr == cad::status::BadParamCount || hr == cad::status::TypeMismatch ||
           hr == cad::status::ParamNotFound;
}

// STANDIN_CAD_EXIT_AT names a member ("MEMBER" or "MEMBER:N" for its N-th call) at whose
// call the application ends at once, before the call runs: a CAD application that dies in
// the middle of a client's work.
bool endsHere(const std::string& member) {
    static std::string exitAt;
    static int callsLeft = [] {
        wchar_t buf[128];
        const DWORD n = GetEnvironmentVariableW(L"STANDIN_CAD_EXIT_AT", buf, 128);
        if (n == 0 || n >= 128) return 0;
        exitAt = vorlix::asciiUpper(vorlix::fromUtf16(std::u16string(buf, buf + n)));
        const size_t colon = exitAt.find(':');
        if (colon == std::string::npos) return 1;
        const int count = std::atoi(exitAt.c_str() + colon + 1);
        exitAt.resize(colon);
        return count > 0 ? count : 1;
    }();
    return callsLeft > 0 && vorlix::asciiUpper(member) == exitAt && --callsLeft == 0;
}

class ObjectDispatch final : public IDispatch {
public:
    ObjectDispatch(cad::ObjectPtr object, AfterCall after) : object_(std::move(object)), after_(std::move(after)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids) return E_POINTER;
        try {
            for (UINT i = 0; i < count; ++i) {
                std::string name = vorlix::fromUtf16(reinterpret_cast<const char16_t*>(names[i] ? names[i] : L""));
                if (i > 0) {  // named arguments are not supported
                    ids[i] = DISPID_UNKNOWN;
                    continue;
                }
                // A server built on a type library knows its names: an unknown one fails
                // here, before any Invoke.
                std::optional<unsigned> kinds = cad::fake::memberKinds(*object_, name);
                if (kinds && *kinds == 0) {
                    for (UINT j = 0; j < count; ++j) ids[j] = DISPID_UNKNOWN;
                    return DISP_E_UNKNOWNNAME;
                }
                // One id for every spelling of a name; the first spelling is kept for the dump.
                ids[i] = idOfName(vorlix::asciiUpper(name));
                namesById().try_emplace(ids[i], name);
            }
            return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* info, UINT* argError) override {
        HRESULT hr;
        try {
            hr = invoke(id, flags, params, result, info, argError);
        } catch (...) {
            hr = E_UNEXPECTED;
        }
        if (after_) {
            try {
                after_();
            } catch (...) {
            }
        }
        return hr;
    }

private:
    HRESULT invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info, UINT* argError) {
        auto found = namesById().find(id);
        if (found == namesById().end()) return DISP_E_MEMBERNOTFOUND;
        const std::string& member = found->second;
        if (endsHere(member)) TerminateProcess(GetCurrentProcess(), 3);
        std::vector<cad::Value> args;
        UINT n = params ? params->cArgs : 0;
        for (UINT i = 0; i < n; ++i) {
            UINT at = n - 1 - i;  // arguments arrive in reverse order
            try {
                args.push_back(cad::fromVariant(params->rgvarg[at]));
            } catch (const cad::AutomationError&) {
                if (argError) *argError = at;
                return DISP_E_TYPEMISMATCH;
            }
        }
        // Clients may ask for a method or a property get in one call (DISPATCH_METHOD |
        // DISPATCH_PROPERTYGET, as Visual Basic does); the member's declared kind decides.
        // A kind it was not declared with fails in the model as a typed server fails it.
        const unsigned kinds = cad::fake::memberKinds(*object_, member).value_or(cad::fake::kCallMember);
        std::optional<cad::Outcome> outcome;
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
            outcome = object_->tryPut(member, args[0]);
        } else if ((flags & DISPATCH_METHOD) && (!(flags & DISPATCH_PROPERTYGET) || (kinds & cad::fake::kCallMember))) {
            outcome = object_->tryCall(member, args);
        } else {
            outcome = object_->tryGet(member, args);
        }
        if (const cad::AutomationError* e = outcome->error()) {
            if (e->hresult() == cad::status::UnknownName) return DISP_E_MEMBERNOTFOUND;
            if (returnedDirectly(e->hresult())) return e->hresult();
            if (info) {
                *info = EXCEPINFO{};
                std::u16string text = vorlix::toUtf16(e->description());
                info->bstrSource = SysAllocString(L"standin-cad");
                info->bstrDescription =
                    SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()), static_cast<UINT>(text.size()));
                info->scode = e->hresult();
            }
            return DISP_E_EXCEPTION;
        }
        if (result) {
            AfterCall after = after_;
            vorlix::win::ScopedVariant v =
                cad::toVariant(outcome->value(), [after](const cad::ObjectPtr& o) { return serveObject(o, after); });
            *result = v.release();
        }
        return S_OK;
    }

    std::atomic<ULONG> refs_{1};
    cad::ObjectPtr object_;
    AfterCall after_;
};

}  // namespace

IDispatch* serveObject(cad::ObjectPtr object, AfterCall afterCall) {
    return new ObjectDispatch(std::move(object), std::move(afterCall));
}

}  // namespace standin
