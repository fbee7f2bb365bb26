// Attaching to the running CAD application (connectCad). The logic is portable: it works
// through the running objects and the desktop, so it also runs natively against fakes.
// connect_win.h supplies the running object table.
//
// The main window calls it with the target ProgID read from its own state at each call:
//   cad::ObjectPtr cad;
//   if (!cad::connectCad(cad, bringToFront, targetProgId)) return;  // connect_win.h
#pragma once

#include <cstdint>
#include <string_view>

#include "base/desktop.h"
#include "cad/automation.h"

namespace vorlix::cad {

// Finds the object registered in the system's table of running objects under the class
// of a ProgID; starts nothing. Throws AutomationError when the ProgID is unknown or no
// instance runs.
class RunningObjects {
public:
    virtual ~RunningObjects() = default;
    virtual ObjectPtr findRunning(std::string_view progId) = 0;
};

// The values of the application's WindowState.
inline constexpr int32_t WindowStateMinimized = 2;
inline constexpr int32_t WindowStateMaximized = 3;
// The pause after bringing the CAD to the front.
inline constexpr unsigned BringToFrontPauseMs = 100;

// On success cad holds the CAD application's object. With bringToFront a minimised CAD
// window is maximised (any other state is left alone), made the foreground window, and
// 100 ms pass. Every failure gives false, silently; what was done stays done, and cad may
// then already hold the object but must not be used.
bool connectCad(ObjectPtr& cad, bool bringToFront, std::string_view progId, RunningObjects& objects, Desktop& desktop);

}  // namespace vorlix::cad
