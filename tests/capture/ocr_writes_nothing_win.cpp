// Stands in for an OCR program that ends without writing result.txt: it takes the image
// path as the real one does, waits a moment as if it worked, and exits.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Sleep(200);
    return 0;
}
