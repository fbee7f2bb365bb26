// VORLIX.exe in a scratch folder beside the stand-in OCR program, worked from outside as a
// user would, with the stand-in CAD as the target: for the tests of faults and of a long
// day's work.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window_control_ids.h"
#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "capture/ocr_runner.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace vorlix::testing {

// An environment variable of this process (and so of the programs it starts) for a scope.
class ScopedEnv {
public:
    ScopedEnv(const wchar_t* name, const std::wstring& value) : name_(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedEnv() { SetEnvironmentVariableW(name_, nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const wchar_t* name_;
};

// A message box of a process: the dialog and the text of its message.
struct MessageBoxInfo {
    HWND hwnd = nullptr;
    std::string text;
};

inline std::optional<MessageBoxInfo> findMessageBox(DWORD pid) {
    HWND box = topWindow(pid, L"#32770");
    if (!box) return std::nullopt;
    // The message of a message box is the static control with the id 0xFFFF.
    HWND message = GetDlgItem(box, 0xFFFF);
    return MessageBoxInfo{box, message ? windowText(message) : std::string()};
}

// Presses the box's only button (OK), as the user would.
inline void dismiss(const MessageBoxInfo& box) {
    HWND ok = GetDlgItem(box.hwnd, IDOK);
    if (!ok) ok = GetDlgItem(box.hwnd, IDCANCEL);
    if (ok)
        PostMessageW(ok, BM_CLICK, 0, 0);
    else
        PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
}

// VORLIX.exe with the engine files, the stand-in OCR program and settings naming the test's
// target, in a folder of its own (a temporary one unless given).
class Workspace {
public:
    explicit Workspace(std::string_view progId, std::optional<fs::path> at = std::nullopt)
        : folder_(at ? *at : temp_.path() / "work folder") {
        fs::create_directories(folder_);
        fs::copy_file(programFolder() / "VORLIX.exe", folder_ / "VORLIX.exe", fs::copy_options::overwrite_existing);
        fs::copy_file(programFolder() / kOcrProgram, folder_ / kOcrProgram, fs::copy_options::overwrite_existing);
        for (const char* name : kOcrEngineFiles)
            if (!fileExists(folder_ / name)) replaceFileAtomically(folder_ / name, "");
        const std::wstring ini = (folder_ / "VORLIX.ini").wstring();
        WritePrivateProfileStringW(L"TargetCAD", L"ProgID", wideText(progId).c_str(), ini.c_str());
        WritePrivateProfileStringW(L"TargetCAD", L"Name", L"Faults", ini.c_str());
    }
    const fs::path& folder() const { return folder_; }
    fs::path operator/(std::string_view name) const { return folder_ / pathFromUtf8(name); }
    // What the stand-in OCR program writes as result.txt from now on.
    void setOcrAnswer(std::string_view lines) const { replaceFileAtomically(*this / "standin-ocr-answer.txt", lines); }
    void setting(const wchar_t* section, const wchar_t* key, const wchar_t* value) const {
        WritePrivateProfileStringW(section, key, value, (folder_ / "VORLIX.ini").wstring().c_str());
    }

private:
    TempDir temp_;
    fs::path folder_;
};

// The stand-in OCR program's answer for a capture with sampleDrawingArgs' picks: the sample
// drawing's title lines, inside the captured region.
inline constexpr char kSampleTitleAnswer[] =
    "1: VORLIX SAMPLE, (20,40),(300,40),(300,80),(20,80)\n"
    "2: 図面番号 A-123, (20,120),(260,120),(260,150),(20,150)\n";

// A test against the stand-in CAD under ProgId: registered once for the suite, with COM on
// the test's thread.
template <const char* ProgId>
class StandInCadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StandInProcess::registerProgId(ProgId)); }
    void SetUp() override { ASSERT_TRUE(com.ok()); }

    win::ScopedCom com{COINIT_APARTMENTTHREADED};
};

// VORLIX.exe of a workspace, started in it; forced to end only when it does not close.
class App : public VorlixProcess {
public:
    std::optional<MessageBoxInfo> messageBox() const { return findMessageBox(pid()); }
    std::optional<MessageBoxInfo> waitMessageBox(int ms = 60000) const {
        std::optional<MessageBoxInfo> box;
        pumpUntil([&] { return (box = messageBox()).has_value() || !running(); }, ms);
        return box;
    }
    // Whether the window answers a message within the time: it is not stuck.
    bool responsive(int ms = 10000) const {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, UINT(ms), &ignored) != 0;
    }
    // Clicks the capture button and waits until the capture has ended: the window is back
    // and the log's last line is one that ends a capture.
    std::string capture(int ms = 120000) {
        // The click clears the log itself; cleared here too, so that the end of an earlier
        // capture is not taken for the end of this one.
        SendMessageW(item(ids::Memo1), WM_SETTEXT, 0, LPARAM(L""));
        PostMessageW(item(ids::Button2), BM_CLICK, 0, 0);
        pumpUntil([&] { return captureEnded() || messageBox().has_value(); }, ms);
        return lastLine(log());
    }
    // The log and any other window the program shows: for failure messages.
    std::string describe() const {
        std::string s = "log:\n" + log();
        if (auto box = messageBox()) s += "\nmessage box: " + box->text;
        return s;
    }

private:
    bool captureEnded() const {
        if (!main || IsIconic(main)) return false;
        const std::string last = lastLine(log());
        // A file error with its cause ("...に書き込めません: ...") can be followed by the line
        // that ends the capture; one without a cause ends it, as a read error does.
        return last.ends_with("データを読み込みました.") || last == "PNG ファイルが見つかりません." ||
               last.starts_with("OCR 結果ファイル(result.txt) ") || last.ends_with(" が見つかりません.") ||
               last.ends_with("に書き込めません") || last.find("を読み込めません") != std::string::npos;
    }
};

}  // namespace vorlix::testing
