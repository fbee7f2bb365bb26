// What another process holds: GDI objects, USER objects, kernel handles, private memory.
//
// Windows answers with GetGuiResources, GetProcessHandleCount and PrivateUsage. Wine 8
// does not (GetGuiResources fails with ERROR_CALL_NOT_IMPLEMENTED, the handle count and
// PrivateUsage read 0), so where they give nothing the counts come from what Wine does
// keep: the process's own GDI handle table (PEB GdiSharedHandleTable), the system handle
// list filtered by the process id, the process's windows for the USER objects, and the
// pagefile (commit) figure for the private memory.
#pragma once

#include <windows.h>

#include <psapi.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::testing {

struct ProcessResources {
    long gdiObjects = -1;
    long userObjects = -1;  // under Wine: the process's windows
    long handles = -1;
    long long privateBytes = -1;
    std::string describe() const {
        return "GDI " + std::to_string(gdiObjects) + ", USER " + std::to_string(userObjects) + ", handles " +
               std::to_string(handles) + ", private " + std::to_string(privateBytes / 1024) + " KB";
    }
};

namespace detail {

// One entry of the GDI handle table as Windows and Wine lay it out on x64.
struct GdiHandleEntry {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr size_t kGdiHandleCount = 0x10000;
constexpr size_t kPebGdiSharedHandleTable = 0xF8;  // offset in the x64 PEB

inline long gdiFromHandleTable(HANDLE process) {
    using Query = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info{};
    ULONG length = 0;
    if (!query || query(process, ProcessBasicInformation, &info, sizeof info, &length) != 0) return -1;
    uint64_t table = 0;
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<char*>(info.PebBaseAddress) + kPebGdiSharedHandleTable, &table,
                           sizeof table, &got) ||
        table == 0)
        return -1;
    std::vector<GdiHandleEntry> entries(kGdiHandleCount);
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(table), entries.data(),
                           entries.size() * sizeof(GdiHandleEntry), &got))
        return -1;
    long n = 0;
    for (const GdiHandleEntry& e : entries) n += e.type != 0;
    return n;
}

// SYSTEM_HANDLE_INFORMATION (class 16), as ntdll fills it.
struct SystemHandleEntry {
    USHORT processId;
    USHORT creatorBackTraceIndex;
    UCHAR objectTypeIndex;
    UCHAR handleAttributes;
    USHORT handleValue;
    PVOID object;
    ULONG grantedAccess;
};
struct SystemHandles {
    ULONG count;
    SystemHandleEntry handles[1];
};

inline long handlesFromSystemList(DWORD pid) {
    using Query = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ULONG length = 0;
        const NTSTATUS status = query(16, buffer.data(), ULONG(buffer.size()), &length);
        if (status == NTSTATUS(0xC0000004)) {  // STATUS_INFO_LENGTH_MISMATCH
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0) return -1;
        break;
    }
    const auto* list = reinterpret_cast<const SystemHandles*>(buffer.data());
    long n = 0;
    for (ULONG i = 0; i < list->count; ++i) n += list->handles[i].processId == USHORT(pid);
    return n;
}

inline long windowsOf(DWORD pid) {
    struct State {
        DWORD pid;
        long count;
    } state{pid, 0};
    auto countOne = [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<State*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner == s->pid) ++s->count;
        return TRUE;
    };
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<State*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != s->pid) return TRUE;
            ++s->count;
            EnumChildWindows(
                h,
                [](HWND, LPARAM l) -> BOOL {
                    ++reinterpret_cast<State*>(l)->count;
                    return TRUE;
                },
                lp);
            return TRUE;
        },
        LPARAM(&state));
    for (HWND h = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr))
        countOne(h, LPARAM(&state));
    return state.count;
}

}  // namespace detail

inline ProcessResources resourcesOf(HANDLE process, DWORD pid) {
    ProcessResources r;
    SetLastError(0);
    const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
    const bool guiCounted = gdi != 0 || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
    r.gdiObjects = guiCounted ? long(gdi) : detail::gdiFromHandleTable(process);
    r.userObjects = guiCounted ? long(GetGuiResources(process, GR_USEROBJECTS)) : detail::windowsOf(pid);
    DWORD handles = 0;
    r.handles =
        GetProcessHandleCount(process, &handles) && handles > 0 ? long(handles) : detail::handlesFromSystemList(pid);
    PROCESS_MEMORY_COUNTERS_EX m{};
    m.cb = sizeof m;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m))
        r.privateBytes = (long long)(m.PrivateUsage > 0 ? m.PrivateUsage : m.PagefileUsage);
    return r;
}

}  // namespace vorlix::testing
