#include "capture/process_win.h"

#include <optional>
#include <vector>

#include "base/message_pump_win.h"
#include "base/scoped_win.h"
#include "base/wide_win.h"

namespace vorlix {

bool SystemProcessRunner::execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode) {
    // CreateProcessW may write into the command line: it needs a buffer of its own.
    std::wstring line = win::widen(commandLineFor(program, arguments));
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');
    const std::wstring folder = workingFolderFor(program).wstring();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        errorCode = GetLastError();
        return false;
    }
    win::ScopedHandle process(info.hProcess);
    win::ScopedHandle thread(info.hThread);  // not needed

    // A WM_QUIT taken from the queue here belongs to the main loop: it is posted again.
    std::optional<int> quit;
    for (;;) {
        // Everything after a quit is still handled: the wait goes on until the child ends.
        while (const auto taken = win::pumpWaitingMessages()) quit = taken;
        HANDLE handle = process.get();
        const DWORD woken = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1) break;
    }
    if (quit) PostQuitMessage(*quit);
    return true;
}

}  // namespace vorlix
