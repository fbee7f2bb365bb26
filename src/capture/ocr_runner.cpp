#include "capture/ocr_runner.h"

#include "base/encoding.h"
#include "base/text.h"

namespace vorlix {

EngineFileCheck checkEngineFiles(const fs::path& folder) {
    EngineFileCheck check;
    for (const char* name : kOcrEngineFiles) {
        if (fileExists(folder / name)) continue;
        check.boxText.append("・").append(name).append("\n");
        check.logLines.push_back(std::string(name).append(" が見つかりません."));
    }
    if (!check.boxText.empty()) check.boxText += "ファイルが不足しています。";
    return check;
}

std::string commandLineFor(const fs::path& program, const std::string& arguments) {
    std::string line = "\"";
    line.append(pathToUtf8(program)).append("\" ").append(arguments);
    return line;
}

fs::path workingFolderFor(const fs::path& program) {
    // Only a root keeps its delimiter: a bare drive letter would mean its current folder.
    return program.parent_path();
}

std::vector<std::string> loadResultLines(const fs::path& file) {
    return splitLines(decodeText(readFileBytes(file), TextEncoding::Utf8).utf8);
}

}  // namespace vorlix
