// The real process runner: the system's error code of a program that cannot start, the
// wait for a program's end, its exit code, and a cancel that ends it and what it started.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "base/files.h"
#include "base/scoped_win.h"
#include "capture/ocr_runner.h"
#include "capture/process_win.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

fs::path writesNothing() { return programFolder() / "ocr-writes-nothing.exe"; }

TEST(SystemProcessRunner, MissingProgramGivesTheSystemsErrorCode) {
    testing::TempDir temp;
    uint32_t code = 0;
    ProcessEnd end;
    EXPECT_FALSE(SystemProcessRunner().execAndWait(temp.path() / "no such program.exe", "x", code, end, {}));
    EXPECT_EQ(code, uint32_t(ERROR_FILE_NOT_FOUND));
}

TEST(SystemProcessRunner, WaitsForAProgramThatWritesNothing) {
    testing::TempDir temp;
    const fs::path program = temp.path() / "with blank" / "silent.exe";
    fs::create_directories(program.parent_path());
    fs::copy_file(writesNothing(), program);
    uint32_t code = 12345;
    const ULONGLONG start = GetTickCount64();
    ProcessEnd end;
    EXPECT_TRUE(SystemProcessRunner().execAndWait(program, "Z:\\some path\\source.png", code, end, {}));
    EXPECT_FALSE(end.cancelled);
    EXPECT_EQ(end.exitCode, 0u);
    EXPECT_GE(GetTickCount64() - start, 150u);  // it waited for the end
    EXPECT_EQ(code, 12345u);                    // untouched on success
}

// The stand-in OCR program in a folder of its own, misbehaving as `mode` says.
fs::path standInOcrIn(const testing::TempDir& temp, const std::string& mode) {
    const fs::path program = temp.path() / "ocr folder" / kOcrProgram;
    fs::create_directories(program.parent_path());
    fs::copy_file(programFolder() / kOcrProgram, program);
    replaceFileAtomically(program.parent_path() / "standin-ocr-mode.txt", mode);
    return program;
}

TEST(SystemProcessRunner, GivesTheExitCode) {
    testing::TempDir temp;
    const fs::path program = standInOcrIn(temp, "fail:7");
    uint32_t code = 0;
    ProcessEnd end;
    ASSERT_TRUE(SystemProcessRunner().execAndWait(program, "x.png", code, end, {}));
    EXPECT_EQ(end.exitCode, 7u);
    EXPECT_FALSE(end.cancelled);
}

// A cancel ends the program and the program it started, which the job holds too.
TEST(SystemProcessRunner, CancelEndsTheProgramAndItsChild) {
    testing::TempDir temp;
    const fs::path program = standInOcrIn(temp, "hang");
    const fs::path pids = program.parent_path() / "standin-ocr-pids.txt";
    std::vector<win::ScopedHandle> processes;
    ProcessWait wait;
    int asked = 0;
    wait.cancelRequested = [&] {
        ++asked;
        if (!fileExists(pids)) {
            Sleep(20);
            PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the wait to ask again
            return false;
        }
        DWORD parent = 0, child = 0;
        if (std::sscanf(readFileBytes(pids).c_str(), "%lu %lu", &parent, &child) == 2) {
            processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, parent));
            processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, child));
        }
        return true;
    };
    uint32_t code = 0;
    ProcessEnd end;
    ASSERT_TRUE(SystemProcessRunner().execAndWait(program, "x.png", code, end, wait));
    EXPECT_TRUE(end.cancelled);
    EXPECT_GT(asked, 0);
    ASSERT_EQ(processes.size(), 2u);
    for (const win::ScopedHandle& p : processes) {
        ASSERT_TRUE(p.valid());
        EXPECT_EQ(WaitForSingleObject(p.get(), 10000), WAIT_OBJECT_0);
    }
}

}  // namespace
}  // namespace vorlix
