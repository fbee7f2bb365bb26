/*
 * Windows entry point: runs the application and returns its exit code.
 */
#include <windows.h>

#include "app/main_window_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return vorlix::runApplication(instance, showCommand);
}
