// The program: start-up, the main window TForm102 as a Win32 window, the message loop.
#pragma once

#include <windows.h>

namespace vorlix {

// Runs the program from start-up to the end of the message loop; returns the exit code.
int runApplication(HINSTANCE instance, int showCommand);

}  // namespace vorlix
