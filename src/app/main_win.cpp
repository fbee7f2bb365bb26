#include <windows.h>

#include "app/vorlix_unit_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return vorlix::runApplication(instance, showCommand);
}
