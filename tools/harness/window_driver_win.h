// Working another process's windows from a test: finding them, reading their text, waiting.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "fields.h"

namespace vorlix::testing {

// A path given on the command line by the build (a Linux path under Wine) as Windows sees it.
inline std::wstring windowsPath(const char* arg) {
    const std::u16string u = toUtf16(arg);
    std::wstring p(u.begin(), u.end());
    if (!p.empty() && p[0] == L'/') p = L"Z:" + p;
    for (auto& c : p)
        if (c == L'/') c = L'\\';
    return p;
}

inline std::string utf8(const std::wstring& w) { return fromUtf16(std::u16string(w.begin(), w.end())); }

inline std::wstring text(HWND hwnd) {
    wchar_t buf[4096];
    const LRESULT n = SendMessageW(hwnd, WM_GETTEXT, 4096, LPARAM(buf));
    return std::wstring(buf, size_t(n));
}

// The whole text of a window, however long (a log or a grid), in UTF-8.
inline std::string windowText(HWND hwnd) {
    const LRESULT n = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring buf(size_t(std::max<LRESULT>(n, 0)) + 1, L'\0');
    const LRESULT got = SendMessageW(hwnd, WM_GETTEXT, WPARAM(buf.size()), LPARAM(buf.data()));
    buf.resize(size_t(std::max<LRESULT>(0, got)));
    return utf8(buf);
}

// The last line of a log that is not empty ("" when there is none).
inline std::string lastLine(const std::string& text) {
    std::vector<std::string> lines = splitLines(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines.empty() ? "" : lines.back();
}

// The rows of the result grid after its header, read from its window text (cells split by tabs).
inline std::vector<std::vector<std::string>> gridRows(HWND grid) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = splitLines(windowText(grid));
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty()) rows.push_back(split(lines[i], '\t'));
    return rows;
}

// A control anywhere under `root` by its ID (the main window keeps its controls in panels).
inline HWND control(HWND root, int id) {
    struct Find {
        int id;
        HWND found;
    } f{id, nullptr};
    EnumChildWindows(
        root,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* state = reinterpret_cast<Find*>(lp);
            if (GetDlgCtrlID(h) != state->id) return TRUE;
            state->found = h;
            return FALSE;
        },
        LPARAM(&f));
    return f.found;
}

// Polls a condition until it holds or the time is up; the other process works meanwhile.
template <class Pred>
bool waitFor(Pred pred, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pred();
}

// Dispatches whatever waits in this thread's queue. A test's COM apartment owns a window, and
// a thread that never reads its queue can hold up the other processes.
inline void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Waits for a condition while keeping this thread's queue empty.
template <class Pred>
bool pumpUntil(Pred pred, int ms = 60000) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(ms);
    while (!pred()) {
        if (GetTickCount64() > end) return pred();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pumpMessages();
    }
    return true;
}

// A window of the test's own, destroyed with its owner, also when a test stops half way.
class ScopedWindow {
public:
    explicit ScopedWindow(HWND hwnd) : hwnd_(hwnd) {}
    ~ScopedWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

// A top-level window of a process by its class name.
inline HWND topWindow(DWORD pid, const wchar_t* cls, bool visibleOnly = true) {
    struct Find {
        DWORD pid;
        const wchar_t* cls;
        bool visible;
        HWND found;
    } f{pid, cls, visibleOnly, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* state = reinterpret_cast<Find*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            wchar_t name[64];
            GetClassNameW(h, name, 64);
            if (owner != state->pid || std::wcscmp(name, state->cls) != 0) return TRUE;
            if (state->visible && !IsWindowVisible(h)) return TRUE;
            state->found = h;
            return FALSE;
        },
        LPARAM(&f));
    return f.found;
}

}  // namespace vorlix::testing
