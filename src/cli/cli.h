// vorlix-cli: the reader, the table operations, the DXF writer and the erased images in
// batch, without a CAD.
#pragma once

#include <string>
#include <vector>

namespace vorlix {

struct CliOutput {
    std::string out;  // UTF-8 for stdout
    std::string err;  // UTF-8 for stderr
};

// Runs the program on UTF-8 arguments (without the program name). Returns the exit code:
// 0 done, 2 bad input (one line in err, no output file left behind).
int runCli(const std::vector<std::string>& args, CliOutput& output);

// Whether the platform can convert text to this code page (cli_*_posix/_win.cpp).
bool codePageAvailable(unsigned codePage);

}  // namespace vorlix
