// Entry point: one main window, one thread, exit code 0.
#include <windows.h>

#include "core/win32/module_loading.h"
#include "frame/win32/runtime.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Before anything loads a library by name.
  pelk::win::hardenLibrarySearch();
  pelk::Win32Runtime runtime(instance);
  return runtime.run();
}
