// Entry point: one main window, one thread, exit code 0.
#include <windows.h>

#include "frame/module_loading.h"
#include "frame/runtime.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Before anything loads a library by name.
  pelk::win::hardenLibrarySearch();
  pelk::Win32Runtime runtime(instance);
  return runtime.run();
}
