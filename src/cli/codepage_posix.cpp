/*
 * Asks iconv for a converter from UTF-8 to the code page and closes it at once; 65001 needs none
 * and is accepted directly.
 */
#include <iconv.h>

#include <string>

#include "cli/cli.h"

namespace vorlix {

bool codePageAvailable(unsigned codePage) {
    if (codePage == 65001) return true;
    const std::string name = codePage == 20127 ? "ASCII" : "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open(name.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

}  // namespace vorlix
