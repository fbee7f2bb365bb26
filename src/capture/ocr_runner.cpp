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

std::string chosenOcrProgram(const IniFile& settings) {
    return std::string(trimBlanks(settings.readString(kOcrSection, kOcrProgramKey, "")));
}

fs::path ocrProgramPath(const fs::path& folder, const std::string& chosen) {
    return folder / (chosen.empty() ? fs::path(kOcrProgram) : pathFromUtf8(chosen));
}

EngineFileCheck checkOcrProgram(const fs::path& folder, const std::string& chosen) {
    if (chosen.empty()) return checkEngineFiles(folder);
    const fs::path name = pathFromUtf8(chosen);
    const fs::path program = folder / name;
    EngineFileCheck check;
    if (name.has_parent_path() || name.has_root_path() || !name.has_filename()) {
        check.logLines.push_back(chosen + " が見つかりません.");
        check.boxText =
            chosen +
            "\nOCR プログラムは VORLIX.exe と同じフォルダーに置き, [OCR] Program= にはファイル名だけを書いてください。";
    } else if (!fileExists(program)) {
        check.logLines.push_back(chosen + " が見つかりません.");
        check.boxText =
            pathToUtf8(program) + "\nOCR プログラムが見つかりません。VORLIX.ini の [OCR] Program= を確認してください。";
    }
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
