/*
 * Drains the calling thread's message queue without blocking, offering each message except WM_QUIT
 * to the interceptor before normal dispatch.
 */
#include "base/message_pump_win.h"

#include <windows.h>

namespace vorlix::win {

std::optional<int> pumpWaitingMessages(const std::function<bool(const MSG&)>& intercept) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return int(msg.wParam);
        if (intercept && intercept(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return std::nullopt;
}

}  // namespace vorlix::win
