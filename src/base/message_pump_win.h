// Handling the window messages that are waiting, for the places that wait for something
// else (a child process, a fixed delay) while the windows stay responsive.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace vorlix::win {

// Translates and dispatches every message waiting in this thread's queue. A WM_QUIT ends
// the pumping and is not dispatched: its exit code is returned, and it belongs to the
// main loop, so the caller posts it again (PostQuitMessage) once its own wait is over.
// Posting it at once would wake a MsgWaitForMultipleObjects wait again and again.
// A message for which `intercept` returns true is taken as handled and not dispatched.
std::optional<int> pumpWaitingMessages(const std::function<bool(const MSG&)>& intercept = {});

}  // namespace vorlix::win
