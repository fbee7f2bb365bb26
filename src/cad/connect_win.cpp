/*
 * Looks a ProgID up in the running object table and wraps the found instance's dispatch interface
 * as an ObjectPtr. The three-argument connectCad hands that lookup and the system desktop to the
 * portable overload, where a thrown AutomationError ends as false.
 */
#include "cad/connect_win.h"

#include <windows.h>

#include <oleauto.h>
#include <wrl/client.h>

#include <string>

#include "base/desktop_win.h"
#include "base/wide_win.h"
#include "cad/dispatch_win.h"

using Microsoft::WRL::ComPtr;

namespace vorlix::cad {

ObjectPtr SystemRunningObjects::findRunning(std::string_view progId) {
    const std::wstring id = win::widen(progId);
    CLSID clsid{};
    // An empty ProgID gets the invalid class string status here, without asking CLSIDFromProgID.
    HRESULT hr = id.empty() ? CO_E_CLASSSTRING : CLSIDFromProgID(id.c_str(), &clsid);
    if (FAILED(hr)) throw AutomationError(hr, "unknown ProgID " + std::string(progId));
    ComPtr<IUnknown> running;
    hr = GetActiveObject(clsid, nullptr, &running);
    if (FAILED(hr)) throw AutomationError(hr, "no running instance of " + std::string(progId));
    ComPtr<IDispatch> dispatch;
    hr = running.As(&dispatch);
    if (FAILED(hr)) throw AutomationError(hr, "no dispatch interface");
    return wrapDispatch(std::move(dispatch));
}

bool connectCad(ObjectPtr& cad, bool bringToFront, std::string_view progId) {
    SystemRunningObjects objects;
    win::SystemDesktop desktop;
    return connectCad(cad, bringToFront, progId, objects, desktop);
}

}  // namespace vorlix::cad
