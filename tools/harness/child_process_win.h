// A program started by a test (or by the demo driver) as a child process. One place starts
// it — with its arguments, working folder, window state, extra environment and standard
// error — waits for it while this thread's queue keeps moving, and ends it: a child still
// running when its owner goes is forced to end, also when a test fails half way.
#pragma once

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/scoped_win.h"
#include "window_driver_win.h"

namespace vorlix::testing {

// Variables (name, value) set for a child on top of this process's environment.
using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

struct ChildOptions {
    std::wstring args;           // after the quoted program path, as they are
    fs::path folder;             // the working folder; empty: this process's
    std::optional<WORD> show;    // how its first window shows (SW_...); none: as the program says
    Environment environment;     // passed on to what the child starts in turn
    fs::path standardErrorFile;  // where its standard error goes; empty: inherited as it is
};

class ChildProcess {
public:
    static constexpr DWORD kNoExitCode = 0xFFFFFFFF;

    ChildProcess() = default;
    ~ChildProcess() { terminate(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const fs::path& exe, const ChildOptions& options = {}) {
        terminate();
        process_.reset();
        std::wstring cmd = L"\"" + exe.wstring() + L"\"" + (options.args.empty() ? L"" : L" " + options.args);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (options.show) {
            si.dwFlags |= STARTF_USESHOWWINDOW;
            si.wShowWindow = *options.show;
        }
        win::ScopedHandle err;
        if (!options.standardErrorFile.empty()) {
            // Inheritable, so that the child writes into it; this copy is closed once it runs.
            SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
            err.reset(CreateFileW(options.standardErrorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!err.valid()) return false;
            si.dwFlags |= STARTF_USESTDHANDLES;
            si.hStdError = err.get();
        }
        std::vector<wchar_t> environment = environmentBlock(options.environment);
        const std::wstring folder = options.folder.wstring();
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, err.valid(),
                            environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                            environment.empty() ? nullptr : environment.data(),
                            folder.empty() ? nullptr : folder.c_str(), &si, &pi))
            return false;
        win::ScopedHandle thread(pi.hThread);
        process_.reset(pi.hProcess);
        pid_ = pi.dwProcessId;
        return true;
    }

    bool running() const { return process_.valid() && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

    // True when it has ended within the time; this thread's queue is served meanwhile.
    bool waitForExit(int ms) {
        if (!process_.valid()) return false;
        HANDLE h = process_.get();
        const ULONGLONG end = GetTickCount64() + ULONGLONG(std::max(ms, 0));
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            const DWORD left = now >= end ? 0 : DWORD(end - now);
            const DWORD got = MsgWaitForMultipleObjects(1, &h, FALSE, left, QS_ALLINPUT);
            if (got == WAIT_OBJECT_0) return true;
            if (got != WAIT_OBJECT_0 + 1 || left == 0) return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
            pumpMessages();
        }
    }

    // Its exit code once it has ended; kNoExitCode when it never started, STILL_ACTIVE while it runs.
    DWORD exitCode() const {
        DWORD code = kNoExitCode;
        if (!process_.valid() || !GetExitCodeProcess(process_.get(), &code)) return kNoExitCode;
        return code;
    }

    // Forces it to end (exit code 1) when it still runs, and waits until it is gone.
    void terminate() {
        if (!running()) return;
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 10000);
    }

    HANDLE handle() const { return process_.get(); }
    DWORD pid() const { return pid_; }

private:
    // This process's environment with the given variables set: an empty block (the child
    // inherits this process's own) when there are none. Sorted by name, as Windows keeps it.
    static std::vector<wchar_t> environmentBlock(const Environment& set) {
        if (set.empty()) return {};
        auto nameOf = [](const std::wstring& entry) {
            // A leading "=" belongs to the name ("=C:=C:\\dir", the current folder of a drive).
            return entry.substr(0, entry.find(L'=', 1));
        };
        auto sameName = [](const std::wstring& a, const std::wstring& b) {
            return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
        };
        std::vector<std::wstring> entries;
        {
            std::unique_ptr<wchar_t, decltype(&FreeEnvironmentStringsW)> own(GetEnvironmentStringsW(),
                                                                             &FreeEnvironmentStringsW);
            for (const wchar_t* p = own.get(); p && *p; p += wcslen(p) + 1) {
                std::wstring entry(p);
                const std::wstring name = nameOf(entry);
                if (std::none_of(set.begin(), set.end(), [&](const auto& v) { return sameName(v.first, name); }))
                    entries.push_back(std::move(entry));
            }
        }
        for (const auto& [name, value] : set) entries.push_back(name + L"=" + value);
        std::sort(entries.begin(), entries.end(), [&](const std::wstring& a, const std::wstring& b) {
            const std::wstring x = nameOf(a), y = nameOf(b);
            return CompareStringOrdinal(x.c_str(), int(x.size()), y.c_str(), int(y.size()), TRUE) == CSTR_LESS_THAN;
        });
        std::vector<wchar_t> block;
        for (const std::wstring& e : entries) {
            block.insert(block.end(), e.begin(), e.end());
            block.push_back(L'\0');
        }
        block.push_back(L'\0');
        return block;
    }

    win::ScopedHandle process_;
    DWORD pid_ = 0;
};

}  // namespace vorlix::testing
