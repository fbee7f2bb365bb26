// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "base/files.h"

namespace vorlix::testing {

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() / ("vorlix-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    // The folder with a trailing delimiter, the form in which the program folder is given.
    fs::path folder() const { return path_ / ""; }
    fs::path file(std::string_view utf8Name) const { return *this / utf8Name; }
    fs::path operator/(std::string_view utf8Name) const { return path_ / pathFromUtf8(utf8Name); }

private:
    fs::path path_;
};

}  // namespace vorlix::testing
