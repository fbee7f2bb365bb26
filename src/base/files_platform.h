// The few file operations that differ between Windows and POSIX, behind portable names.
#pragma once

#include <cstdio>
#include <string>

#include "base/files.h"

namespace vorlix::detail {

// fopen with a path that keeps every Unicode character (never the ANSI code page).
std::FILE* openFile(const fs::path& path, const char* mode);
// Pushes written data to the disk before the rename makes it the real file.
bool syncFile(std::FILE* file);
// Renames `from` over `to`, replacing an existing file in one step.
bool renameReplacing(const fs::path& from, const fs::path& to);
unsigned long currentProcessId();
// The text of the last error of the calls above (errno or GetLastError), in UTF-8.
std::string lastErrorText();

}  // namespace vorlix::detail
