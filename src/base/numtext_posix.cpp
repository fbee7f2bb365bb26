/*
 * Supplies a fixed dot separator without asking the system locale.
 */
#include "base/numtext.h"

namespace vorlix {

std::string systemDecimalSeparator() { return "."; }

}  // namespace vorlix
