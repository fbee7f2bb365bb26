/*
 * Implements the file helpers with POSIX calls that leave the cause of a failure in errno, so
 * lastErrorText must run before another call changes it.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/files.h"
#include "base/files_platform.h"

namespace vorlix {

namespace detail {

std::FILE* openFile(const fs::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool syncFile(std::FILE* file) { return fsync(fileno(file)) == 0; }

// POSIX rename replaces an existing target atomically, but only when both paths are on one file
// system.
bool renameReplacing(const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

unsigned long currentProcessId() { return static_cast<unsigned long>(getpid()); }

std::string lastErrorText() { return std::strerror(errno); }

}  // namespace detail

fs::path executablePath() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw FileError("Cannot find the program's own path: " + ec.message(), "/proc/self/exe");
    return path;
}

}  // namespace vorlix
