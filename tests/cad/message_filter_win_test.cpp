#include "cad/message_filter_win.h"

#include <gtest/gtest.h>

#include "base/scoped_win.h"

namespace vorlix {
namespace {

// A filter that was on the thread before ours.
class SpyFilter final : public IMessageFilter {
public:
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IMessageFilter) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // lives on the stack
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override { return 0; }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return 0; }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return 2; }
};

// The thread's current filter, left in place; the caller gets no reference.
IMessageFilter* currentFilter() {
    IMessageFilter* current = nullptr;
    CoRegisterMessageFilter(nullptr, &current);
    CoRegisterMessageFilter(current, nullptr);
    if (current) current->Release();
    return current;
}

struct FilterFixture : ::testing::Test {
    win::ScopedCom com;
    void SetUp() override { ASSERT_TRUE(com.ok()); }
};

TEST_F(FilterFixture, MethodsReturnTheirFixedAnswers) {
    TMessageFilter* f = TMessageFilter::Create();
    f->RegisterFilter();
    for (DWORD callType : {CALLTYPE_TOPLEVEL, CALLTYPE_NESTED, CALLTYPE_ASYNC, CALLTYPE_TOPLEVEL_CALLPENDING})
        EXPECT_EQ(f->HandleInComingCall(callType, nullptr, 0, nullptr), 0u);
    // Retry later: again after a second, however long the call has waited already.
    for (DWORD ticks : {0u, 999u, 60000u, 0xFFFFFFFFu}) EXPECT_EQ(f->RetryRejectedCall(nullptr, ticks, 2), 1000u);
    for (DWORD rejectType : {0u, 1u, 3u}) EXPECT_EQ(f->RetryRejectedCall(nullptr, 0, rejectType), 0xFFFFFFFFu);
    for (DWORD pending : {PENDINGTYPE_TOPLEVEL, PENDINGTYPE_NESTED})
        EXPECT_EQ(f->MessagePending(nullptr, 0, pending), 1u);  // PENDINGMSG_WAITNOPROCESS
    IMessageFilter* asFilter = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IMessageFilter, reinterpret_cast<void**>(&asFilter)), S_OK);
    EXPECT_EQ(asFilter, f);
    asFilter->Release();
    IUnknown* other = nullptr;
    EXPECT_EQ(f->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    f->RevokeFilter();
}

TEST_F(FilterFixture, RegistrationKeepsThePreviousFilterAndPutsItBack) {
    SpyFilter spy;
    IMessageFilter* before = nullptr;
    CoRegisterMessageFilter(&spy, &before);
    ASSERT_EQ(before, nullptr);
    ASSERT_EQ(spy.refs, 2u);  // ours and COM's

    TMessageFilter* f = TMessageFilter::Create();
    EXPECT_EQ(f->FoldFilter.Get(), nullptr);
    f->RegisterFilter();
    EXPECT_EQ(f->FoldFilter.Get(), &spy);
    EXPECT_EQ(currentFilter(), f);
    // COM holds the only reference.
    EXPECT_EQ(f->AddRef(), 2u);
    EXPECT_EQ(f->Release(), 1u);

    f->RevokeFilter();  // the last reference is gone with it
    EXPECT_EQ(currentFilter(), &spy);
    EXPECT_EQ(spy.refs, 2u);  // the reference our filter held went back to COM

    IMessageFilter* last = nullptr;
    CoRegisterMessageFilter(nullptr, &last);
    EXPECT_EQ(last, &spy);
    last->Release();
    EXPECT_EQ(spy.refs, 1u);
}

TEST_F(FilterFixture, WithoutAPreviousFilterRevocationLeavesNone) {
    ASSERT_EQ(currentFilter(), nullptr);
    TMessageFilter* f = TMessageFilter::Create();
    f->RegisterFilter();
    EXPECT_EQ(f->FoldFilter.Get(), nullptr);
    EXPECT_EQ(currentFilter(), f);
    f->RevokeFilter();
    EXPECT_EQ(currentFilter(), nullptr);
}

TEST(FilterWithoutCom, RegistrationFailsQuietlyAndRevocationStillFrees) {
    // No apartment on this thread: nothing is registered, and nothing leaks or crashes.
    TMessageFilter* f = TMessageFilter::Create();
    f->RegisterFilter();
    EXPECT_EQ(f->FoldFilter.Get(), nullptr);
    f->RevokeFilter();
}

}  // namespace
}  // namespace vorlix
