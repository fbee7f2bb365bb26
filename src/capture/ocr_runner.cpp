/*
 * Picks the OCR program, checks that it can run, builds its command line and working folder, and
 * reads what it leaves behind. The string from chosenOcrProgram goes to both checkOcrProgram and
 * ocrProgramPath, where an empty one selects the default engine. The check belongs before the run,
 * because ocrProgramPath joins the name without testing it. After the run, loadResultLines reads
 * the output and ocrExitLine words a failure; nothing is kept between calls.
 */
#include "capture/ocr_runner.h"

#include "base/encoding.h"
#include "base/text.h"

#include <cstdio>

namespace vorlix {

EngineFileCheck checkEngineFiles(const fs::path& folder) {
    EngineFileCheck check;
    for (const char* name : kOcrEngineFiles) {
        if (fileExists(folder / name)) continue;
        check.boxText.append("・").append(name).append("\n");
        check.logLines.push_back(std::string(name).append(" が見つかりません."));
    }
    // The closing sentence is added only after a missing file, so an empty boxText still means
    // success.
    if (!check.boxText.empty()) check.boxText += "ファイルが不足しています。";
    return check;
}

std::string chosenOcrProgram(const IniFile& settings) {
    return std::string(trimBlanks(settings.readString(kOcrSection, kOcrProgramKey, "")));
}

fs::path ocrProgramPath(const fs::path& folder, const std::string& chosen) {
    // Joining an absolute name would discard the folder; checkOcrProgram refuses such names.
    return folder / (chosen.empty() ? fs::path(kOcrProgram) : pathFromUtf8(chosen));
}

EngineFileCheck checkOcrProgram(const fs::path& folder, const std::string& chosen) {
    if (chosen.empty()) return checkEngineFiles(folder);
    const fs::path name = pathFromUtf8(chosen);
    const fs::path program = folder / name;
    EngineFileCheck check;
    // Upper-casing lets "ocr.Exe" pass. This test comes first, so "bin\run.bat" is reported for
    // its extension, not its folder.
    if (asciiUpper(pathToUtf8(name.extension())) != ".EXE") {
        check.logLines.push_back(chosen + " は .exe ではありません.");
        check.boxText =
            chosen +
            "\nOCR プログラムには .exe のファイルだけを指定できます。VORLIX.ini の [OCR] Program= を確認してください。";
    } else if (name.has_parent_path() || name.has_root_path() || !name.has_filename()) {
        // Reached by "bin\ocr.exe" and also by "C:ocr.exe", which has a root but no folder.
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
    // The runner gives CreateProcessW no separate program name, so the quotes keep a path with
    // blanks in one piece.
    std::string line = "\"";
    line.append(pathToUtf8(program)).append("\" ").append(arguments);
    return line;
}

fs::path workingFolderFor(const fs::path& program) {
    // Only a root keeps its delimiter: a bare drive letter would mean its current folder.
    return program.parent_path();
}

std::vector<std::string> loadResultLines(const fs::path& file, size_t maxLines, bool& cut) {
    const std::string text = decodeText(readFileBytes(file), TextEncoding::Utf8).utf8;
    // Split as splitLines does, but stop at the cap: a file of line breaks alone would
    // otherwise cost a string per byte.
    std::vector<std::string> lines;
    cut = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        // Tested only when a further line turns up: with maxLines 2, "a\nb\n" leaves cut false,
        // while "a\nb\n\n" sets it.
        if (lines.size() == maxLines) {
            cut = true;
            return lines;
        }
        // Blank lines are kept as empty strings, so positions still match the file.
        lines.emplace_back(std::string_view(text).substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line break counts as a line; a final break adds none.
    if (start < text.size()) {
        if (lines.size() == maxLines)
            cut = true;
        else
            lines.emplace_back(std::string_view(text).substr(start));
    }
    lines.shrink_to_fit();
    return lines;
}

std::string ocrExitLine(uint32_t exitCode, const fs::path& failureLog) {
    char code[32];
    // Status codes of a crash read as hexadecimal; a program's own codes as decimal.
    if (exitCode >= 0x10000)
        std::snprintf(code, sizeof code, "0x%08X", unsigned(exitCode));
    else
        std::snprintf(code, sizeof code, "%u", unsigned(exitCode));
    std::string line = std::string("OCR プログラムが終了コード ") + code + " で終了しました.";
    if (!fileExists(failureLog)) return line;
    // The reason is optional: if the log cannot be read, the line with the exit code is still
    // returned.
    try {
        std::string bytes = readFileBytes(failureLog);
        // One line is all the log shows: a runaway file is not read further.
        if (bytes.size() > 4096) bytes.resize(4096);
        const std::vector<std::string> lines = splitLines(decodeText(bytes, TextEncoding::Utf8).utf8);
        const std::string reason = lines.empty() ? std::string() : std::string(trimBlanks(lines.front()));
        if (!reason.empty()) line.append(" ").append(reason);
    } catch (const FileError&) {
    }
    return line;
}

}  // namespace vorlix
