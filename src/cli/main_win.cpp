#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>

#include "base/text.h"
#include "cli/cli.h"

// Arguments arrive as UTF-16 (-municode) and are taken to UTF-8; output is UTF-8 bytes.
int wmain(int argc, wchar_t** argv) {
    // The console's code page outlives the process: put the caller's back before leaving.
    const UINT previousOutputCp = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(
            vorlix::fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(argv[i]), std::wcslen(argv[i]))));
    vorlix::CliOutput output;
    const int code = vorlix::runCli(args, output);
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    if (previousOutputCp) SetConsoleOutputCP(previousOutputCp);
    return code;
}
