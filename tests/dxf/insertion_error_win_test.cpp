// The error that ends the insertion when an automation call fails: the CAD's own
// description where it gives one, else the system's message for the status in the user's
// language with the status after it. The CAD is a small dispatch object of this test that fails as told;
// Windows' own message table (FormatMessage) is the oracle for the texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "base/scoped_win.h"
#include "base/text.h"
#include "cad/dispatch_win.h"
#include "dxf/insertion.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

// An application object whose every call fails: from Invoke itself, or as an exception
// with an EXCEPINFO, or already when its names are looked up.
class FailingDispatch final : public IDispatch {
public:
    enum class Way { ReturnedByInvoke, Exception, UnknownName };
    FailingDispatch(Way way, HRESULT status, const wchar_t* description)
        : way_(way), status_(status), description_(description) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IDispatch) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; i < count; ++i) ids[i] = way_ == Way::UnknownName ? DISPID_UNKNOWN : 1;
        return way_ == Way::UnknownName ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO* info,
                                     UINT*) override {
        if (way_ != Way::Exception) return status_;
        if (info) {
            *info = EXCEPINFO{};
            info->bstrSource = SysAllocString(L"test CAD");
            info->bstrDescription = description_ ? SysAllocString(description_) : nullptr;
            info->scode = status_;
        }
        return DISP_E_EXCEPTION;
    }

private:
    std::atomic<ULONG> refs_{1};
    Way way_;
    HRESULT status_;
    const wchar_t* description_;
};

// The system's message for a status in the user's interface language, as Windows words it.
std::string systemText(HRESULT status) {
    wchar_t buffer[1024];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, DWORD(status),
                                   GetUserDefaultUILanguage(), buffer, DWORD(std::size(buffer)), nullptr);
    return std::string(trimBlanks(fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n))));
}

std::string hex(HRESULT status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    return code;
}

bool hasNonAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The text of the error that ends the insertion of one result line against a failing CAD;
// `dxf` must stay unwritten.
std::string insertionError(IDispatch* cad, const fs::path& dxf) {
    Microsoft::WRL::ComPtr<IDispatch> owned;
    owned.Attach(cad);
    ResultTable table;
    try {
        insertResultTable(*cad::wrapDispatch(owned), table, 1, dxf, GetACP());
    } catch (const std::exception& e) {
        return e.what();
    }
    ADD_FAILURE() << "the insertion did not fail";
    return {};
}

TEST(InsertionError, TheErrorIsTheCadsDescriptionOrTheSystemsMessageWithTheStatus) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    using Way = FailingDispatch::Way;
    const HRESULT serverGone = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
    struct Case {
        const char* what;
        Way way;
        HRESULT status;
        const wchar_t* description;
    } cases[] = {
        {"status returned by Invoke", Way::ReturnedByInvoke, serverGone, nullptr},
        {"exception without a description", Way::Exception, E_ACCESSDENIED, nullptr},
        {"exception with an empty description", Way::Exception, E_FAIL, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string system = systemText(c.status);
        ASSERT_FALSE(system.empty()) << "the system has no message for " << hex(c.status);
        testing::TempDir temp;
        const std::string text =
            insertionError(new FailingDispatch(c.way, c.status, c.description), temp.file("temp.dxf"));
        EXPECT_EQ(text, system + " (" + hex(c.status) + ")");
        // In the user's language: not the English one on a Japanese system.
        if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE) {
            EXPECT_TRUE(hasNonAscii(text)) << text;
        }
        EXPECT_FALSE(fileExists(temp.file("temp.dxf")));  // the insertion ended at the failed call
    }
}

TEST(InsertionError, TheCadsOwnDescriptionIsShownAsItIs) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    testing::TempDir temp;
    EXPECT_EQ(insertionError(new FailingDispatch(FailingDispatch::Way::Exception, E_FAIL, L"図面は読み取り専用です"),
                             temp.file("temp.dxf")),
              "図面は読み取り専用です");
}

// A status the system may have no message for (Wine has none for the dispatch statuses):
// the text still ends with the status, and begins with the system's message where it has one.
TEST(InsertionError, UnknownNameEndsWithItsStatus) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    testing::TempDir temp;
    const std::string text = insertionError(
        new FailingDispatch(FailingDispatch::Way::UnknownName, DISP_E_UNKNOWNNAME, nullptr), temp.file("temp.dxf"));
    EXPECT_TRUE(text.ends_with(" (0x80020006)")) << text;
    const std::string system = systemText(DISP_E_UNKNOWNNAME);
    if (!system.empty()) {
        EXPECT_EQ(text, system + " (0x80020006)");
    }
}

}  // namespace
}  // namespace vorlix
