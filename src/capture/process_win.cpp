#include "capture/process_win.h"

#include <optional>
#include <vector>

#include "base/message_pump_win.h"
#include "base/scoped_win.h"
#include "base/wide_win.h"

namespace vorlix {

namespace {

// A job whose processes all end when its last handle closes; invalid where the system
// refuses one.
win::ScopedHandle killOnCloseJob() {
    win::ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.valid()) return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) job.reset();
    return job;
}

}  // namespace

bool SystemProcessRunner::execAndWait(const fs::path& program, const std::string& arguments, uint32_t& errorCode,
                                      ProcessEnd& end, const ProcessWait& wait) {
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
    // Suspended until it is in the job, so that nothing it starts escapes the job.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        errorCode = GetLastError();
        return false;
    }
    win::ScopedHandle process(info.hProcess);
    win::ScopedHandle thread(info.hThread);
    // Where the system refuses a job (this program itself in one that forbids it), only the
    // program itself can be ended.
    win::ScopedHandle job = killOnCloseJob();
    if (job.valid() && !AssignProcessToJobObject(job.get(), process.get())) job.reset();
    ResumeThread(thread.get());
    thread.reset();

    const auto escape = [&](const MSG& msg) {
        if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE || !escapeWindow_ || !wait.onEscape) return false;
        if (msg.hwnd != escapeWindow_ && !IsChild(escapeWindow_, msg.hwnd)) return false;
        wait.onEscape();
        return true;
    };
    // A WM_QUIT taken from the queue here belongs to the main loop: it is posted again.
    std::optional<int> quit;
    end = {};
    for (;;) {
        // Everything after a quit is still handled: the wait goes on until the child ends.
        while (const auto taken = win::pumpWaitingMessages(escape)) quit = taken;
        if (wait.cancelRequested && wait.cancelRequested()) {
            if (job.valid())
                TerminateJobObject(job.get(), 1);
            else
                TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 10000);
            end.cancelled = true;
            break;
        }
        HANDLE handle = process.get();
        const DWORD woken = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1) break;
    }
    DWORD code = 0;
    if (!end.cancelled && GetExitCodeProcess(process.get(), &code)) end.exitCode = code;
    if (quit) PostQuitMessage(*quit);
    return true;
}

}  // namespace vorlix
