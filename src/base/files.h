// Files: paths from and to UTF-8, whole-file reads, atomic replacement, the program folder.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlix {

namespace fs = std::filesystem;

// An I/O failure; what() is UTF-8 text naming the file and the cause.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, fs::path path) : std::runtime_error(message), path_(std::move(path)) {}
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Paths built from UTF-8 text (never from the ANSI code page) and back.
fs::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const fs::path& path);

bool fileExists(const fs::path& path);  // a regular file, or a link to one
// Reads a whole file; throws FileError when it cannot.
std::string readFileBytes(const fs::path& path);
// Writes `bytes` beside the target and renames it over the target, so that a failed write
// never leaves a half-written file. Throws FileError; the target is then unchanged. Writers
// that race leave one of their files whole.
void replaceFileAtomically(const fs::path& path, std::string_view bytes);
// A scratch name beside `path` that no other call, in this process or another, gets:
// "<path>.<process id>-<counter>.tmp".
fs::path temporaryNameFor(const fs::path& path);
// Deletes a file; a missing file is no error. Returns false when it exists and cannot go.
bool deleteFileIfExists(const fs::path& path);

// The folder of the running executable, with a trailing delimiter.
fs::path programFolder();
// The running executable's full path.
fs::path executablePath();
// The executable's path with its extension replaced ("VORLIX.exe" -> "VORLIX.ini").
fs::path pathBesideExecutable(std::string_view extension);

}  // namespace vorlix
