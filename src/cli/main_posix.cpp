/*
 * Hands the arguments after the program name to runCli, then writes both texts by length and
 * returns its code.
 */
#include <cstdio>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vorlix::CliOutput output;
    const int code = vorlix::runCli(args, output);
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    return code;
}
