#include "capture/ocr_runner.h"

#include "base/encoding.h"
#include "base/text.h"

namespace vorlix {

EngineFileCheck checkEngineFiles(const fs::path& folder) {
    EngineFileCheck check;
    for (const char* name : kOcrEngineFiles) {
        if (fileExists(folder / name)) continue;
        check.boxText += std::string("・") + name + "\n";
        check.logLines.push_back(std::string(name) + " が見つかりません.");
    }
    if (!check.boxText.empty()) check.boxText += "ファイルが不足しています。";
    return check;
}

std::string commandLineFor(const fs::path& program, const std::string& arguments) {
    return "\"" + pathToUtf8(program) + "\" " + arguments;
}

fs::path workingFolderFor(const fs::path& program) {
    // Only a root keeps its delimiter: a bare drive letter would mean its current folder.
    return program.parent_path();
}

std::vector<std::string> loadResultLines(const fs::path& file) {
    return splitLines(decodeText(readFileBytes(file), TextEncoding::Utf8).utf8);
}

}  // namespace vorlix
