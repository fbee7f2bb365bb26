// The Windows side of connectCad: the running object table and the real desktop.
#pragma once

#include <string_view>

#include "cad/connect.h"

namespace vorlix::cad {

// CLSIDFromProgID, GetActiveObject, QueryInterface(IID_IDispatch).
class SystemRunningObjects final : public RunningObjects {
public:
    ObjectPtr findRunning(std::string_view progId) override;
};

// connectCad against the running object table and the real desktop. COM must be
// initialised on the calling thread.
bool connectCad(ObjectPtr& cad, bool bringToFront, std::string_view progId);

}  // namespace vorlix::cad
