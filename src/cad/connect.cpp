#include "cad/connect.h"

namespace vorlix::cad {

bool connectCad(ObjectPtr& cad, bool bringToFront, std::string_view progId, RunningObjects& objects, Desktop& desktop) {
    try {
        cad = objects.findRunning(progId);
        if (!cad) return false;
        if (bringToFront) {
            if (cad->get("WindowState").toInt32() == WindowStateMinimized)
                cad->put("WindowState", Value(WindowStateMaximized));
            desktop.setForegroundWindow(cad->get("HWND").toInt64());
            desktop.sleepMs(BringToFrontPauseMs);
        }
        return true;
    } catch (const std::exception&) {
        // A CAD that is not running, has gone away or refuses the call: all the same to callers.
        return false;
    }
}

}  // namespace vorlix::cad
