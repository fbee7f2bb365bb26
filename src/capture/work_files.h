// The names of the work files in the program folder, shared by the window, the batch tool
// and the tests.
#pragma once

namespace vorlix {

inline constexpr const char* kSourceImage = "source.png";   // the captured region
inline constexpr const char* kResultFile = "result.txt";    // the OCR program's output
inline constexpr const char* kInsertFileName = "temp.dxf";  // the TEXT entities to insert

}  // namespace vorlix
