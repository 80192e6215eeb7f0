// Entry point: one main window, one thread, exit code 0.
#include <windows.h>

#include "frame/runtime.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  pelk::Win32Runtime runtime(instance);
  return runtime.run();
}
