// Where the CAD test inputs are: a copy beside the test executable (the Windows build puts
// one there, since Wine programs cannot use the Linux path), else the source tree's folder.
#pragma once

#include <string>

#include "base/files.h"

namespace vorlix::testing {

inline fs::path cadTestData(const std::string& name) {
    fs::path beside = programFolder() / "testdata" / "cad" / name;
    if (fileExists(beside)) return beside;
    return pathFromUtf8(VORLIX_CAD_TESTDATA) / name;
}

}  // namespace vorlix::testing
