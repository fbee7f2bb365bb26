// The COM message filter of the user-interface thread: accepts every incoming call,
// repeats a call that the CAD application answers "retry later" once a second for as
// long as it does so, cancels a plainly rejected call, and leaves window messages in the
// queue while an outgoing call waits.
//
// Ownership: COM holds the references from RegisterFilter to RevokeFilter; the caller
// keeps a plain pointer and never releases it. RevokeFilter gives back the last
// reference, so the object is gone when it returns.
//   TMessageFilter* f = TMessageFilter::Create();  // last step of FormCreate
//   f->RegisterFilter();
//   ...
//   f->RevokeFilter();                             // last step of FormDestroy
#pragma once

#include <windows.h>

#include <objidl.h>
#include <wrl/client.h>

#include <atomic>

namespace vorlix {

class TMessageFilter final : public IMessageFilter {
public:
    // A new filter with FoldFilter empty. The caller holds no reference of its own: until
    // RegisterFilter the object is kept alive by a creation reference that RegisterFilter
    // hands over to COM.
    static TMessageFilter* Create();

    // Installs this object as the thread's filter; the previous one goes into FoldFilter.
    void RegisterFilter();
    // Puts FoldFilter back and releases this object (the filter COM hands back).
    void RevokeFilter();

    // The filter that was installed before this one; null if there was none.
    Microsoft::WRL::ComPtr<IMessageFilter> FoldFilter;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IMessageFilter
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD dwCallType, HTASK htaskCaller, DWORD dwTickCount,
                                               LPINTERFACEINFO lpInterfaceInfo) override;
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK htaskCallee, DWORD dwTickCount, DWORD dwRejectType) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK htaskCallee, DWORD dwTickCount, DWORD dwPendingType) override;

    // The delay COM waits before repeating a call answered SERVERCALL_RETRYLATER.
    static constexpr DWORD RetryDelayMs = 1000;

private:
    TMessageFilter() = default;
    ~TMessageFilter();

    std::atomic<ULONG> refs_{1};
    bool registered_ = false;
};

}  // namespace vorlix
