/*
 * Accepts UTF-8 directly and asks Windows about other code pages.
 */
#include <windows.h>

#include "cli/cli.h"

namespace vorlix {

bool codePageAvailable(unsigned codePage) { return codePage == CP_UTF8 || IsValidCodePage(codePage); }

}  // namespace vorlix
