// The text of an automation error that the other side raised without a description of
// its own. Windows code only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vorlix::cad {

// The system's message for the status, in the user's language (FormatMessage), followed by
// the status: "<message> (0x80010001)". A status the system has no message for gets
// `fallback` in place of the message.
std::string statusDescription(HRESULT status, std::string_view fallback);

}  // namespace vorlix::cad
