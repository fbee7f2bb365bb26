#include "cad/message_filter_win.h"

namespace vorlix {

TMessageFilter* TMessageFilter::Create() { return new TMessageFilter(); }

TMessageFilter::~TMessageFilter() = default;

void TMessageFilter::RegisterFilter() {
    if (registered_) return;
    if (FAILED(CoRegisterMessageFilter(this, FoldFilter.ReleaseAndGetAddressOf())))
        return;  // no apartment on this thread
    registered_ = true;
    Release();  // COM holds its own reference now; the creation reference is not needed
}

void TMessageFilter::RevokeFilter() {
    if (!registered_) {
        Release();  // never registered: only the creation reference keeps the object
        return;
    }
    // What COM hands back is normally this object: its release destroys it, so nothing of
    // this object may be touched after the call.
    Microsoft::WRL::ComPtr<IMessageFilter> handedBack;
    CoRegisterMessageFilter(FoldFilter.Get(), handedBack.GetAddressOf());
}

HRESULT STDMETHODCALLTYPE TMessageFilter::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMessageFilter) {
        *ppv = static_cast<IMessageFilter*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TMessageFilter::AddRef() { return ++refs_; }

ULONG STDMETHODCALLTYPE TMessageFilter::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

DWORD STDMETHODCALLTYPE TMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
    return SERVERCALL_ISHANDLED;
}

DWORD STDMETHODCALLTYPE TMessageFilter::RetryRejectedCall(HTASK, DWORD, DWORD dwRejectType) {
    return dwRejectType == SERVERCALL_RETRYLATER ? RetryDelayMs : static_cast<DWORD>(-1);
}

DWORD STDMETHODCALLTYPE TMessageFilter::MessagePending(HTASK, DWORD, DWORD) { return PENDINGMSG_WAITNOPROCESS; }

}  // namespace vorlix
