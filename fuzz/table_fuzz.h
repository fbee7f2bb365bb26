// A result table made of fuzzer bytes: one row per line, cells split at TAB.
#pragma once

#include "capture/result_table.h"
#include "fuzz_input.h"

namespace vorlix::fuzz {

inline ResultTable tableOf(std::string_view text) {
    ResultTable table;
    for (const std::string& line : linesOf(text)) {
        ResultRow row;
        size_t start = 0;
        for (int col = 0; col < kResultColumns && start <= line.size(); ++col) {
            size_t end = line.find('\t', start);
            if (end == std::string::npos) end = line.size();
            row[size_t(col)] = line.substr(start, end - start);
            start = end + 1;
        }
        table.rows.push_back(row);
    }
    return table;
}

}  // namespace vorlix::fuzz
