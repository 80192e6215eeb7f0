// A program that crashes on purpose with an access violation, so the tests can
// see how a crash under this Wine ends: the process must end with an exception
// code, never hang in a debugger.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
