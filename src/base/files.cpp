#include "base/files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/files_platform.h"

namespace vorlix {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Messages in the user's language: they end up in message boxes and the log.
[[noreturn]] void fail(const char* what, const fs::path& path, const std::string& cause) {
    throw FileError(pathToUtf8(path) + what + ": " + cause, path);
}

constexpr const char* kCannotRead = " を読み込めません";
constexpr const char* kCannotWrite = " に書き込めません";

}  // namespace

fs::path pathFromUtf8(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string pathToUtf8(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string readFileBytes(const fs::path& path) {
    errno = 0;
    FilePtr file(detail::openFile(path, "rb"));
    if (!file) fail(kCannotRead, path, detail::lastErrorText());
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file.get())) > 0) bytes.append(buf, n);
    if (std::ferror(file.get())) fail(kCannotRead, path, std::strerror(errno));
    return bytes;
}

fs::path temporaryNameFor(const fs::path& path) {
    // Two programs, or two threads of one, replacing the same file at once must not share a
    // scratch file: the process id and a counter tell them apart.
    static std::atomic<uint64_t> counter{0};
    std::string suffix(1, '.');
    suffix.append(std::to_string(detail::currentProcessId())).append(1, '-');
    suffix.append(std::to_string(++counter)).append(".tmp");
    fs::path temp = path;
    temp += suffix;
    return temp;
}

void replaceFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path temp = temporaryNameFor(path);
    errno = 0;
    FilePtr file(detail::openFile(temp, "wb"));
    if (!file) fail(kCannotWrite, path, detail::lastErrorText());
    std::string error;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0 ||
        !detail::syncFile(file.get()))
        error = std::strerror(errno);
    if (std::fclose(file.release()) != 0 && error.empty()) error = std::strerror(errno);
    if (error.empty() && !detail::renameReplacing(temp, path)) error = detail::lastErrorText();
    if (!error.empty()) {
        std::error_code ec;
        fs::remove(temp, ec);
        fail(kCannotWrite, path, error);
    }
}

bool deleteFileIfExists(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return true;
    if (fs::is_directory(status)) return false;
    // Under Wine a delete is done when the last handle closes, and a refusal then (a
    // read-only mount) is not reported: believe the file gone only when it is.
    fs::remove(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

fs::path programFolder() { return executablePath().parent_path() / ""; }

fs::path pathBesideExecutable(std::string_view extension) {
    return executablePath().replace_extension(pathFromUtf8(extension));
}

}  // namespace vorlix
