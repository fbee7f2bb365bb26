// Serves an automation Object over IDispatch: the object's member names get DISPIDs (an
// unknown name fails with DISP_E_UNKNOWNNAME), calls are passed to the object, errors
// come back as EXCEPINFO or as the Invoke HRESULT.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <functional>

#include "cad/automation.h"

namespace standin {

// Called after every Invoke (to write the dump file, to act on a quit request).
using AfterCall = std::function<void()>;

// A new dispatch object over `object`, with one reference for the caller.
IDispatch* serveObject(vorlix::cad::ObjectPtr object, AfterCall afterCall);

}  // namespace standin
