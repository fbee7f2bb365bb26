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

// The stand-in CAD's options for the sample drawing: an 800 x 600 view of 150 units around
// (100, 70), 0.25 units a pixel, and for each capture two picks framing the four texts above
// y = 50.
inline std::wstring sampleDrawingArgs(int captures = 1) {
    std::wstring picks;
    for (int i = 0; i < captures; ++i) picks += L"5,125;195,50;";
    return L"--drawing \"" + cadTestData("sample.dxf").wstring() + L"\" --size 800,600 --view 100,70,150 --picks \"" +
           picks + L"\"";
}

}  // namespace vorlix::testing
