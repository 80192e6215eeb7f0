// Skin preview: the real main window, dressed in the carried skin named on
// the command line once start-up is done. Used to make the gallery in docs/;
// the program itself always applies skin 11.
#include <windows.h>

#include <cwchar>

#include "core/win32/module_loading.h"
#include "frame/win32/runtime.h"
#include "skin/skin_loader.h"

namespace {

pelk::Win32Runtime* g_runtime = nullptr;  // borrowed: lives for the whole run
int g_skin = pelk::kStartupSkin;

void CALLBACK applyRequestedSkin(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  pelk::applySkin(*g_runtime, g_skin);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  const long requested = std::wcstol(commandLine, nullptr, 10);
  if (requested >= 1 && requested <= pelk::kSkinCount) g_skin = static_cast<int>(requested);
  pelk::win::hardenLibrarySearch();
  pelk::Win32Runtime runtime(instance);
  g_runtime = &runtime;
  // A thread timer runs inside the message loop, after the window exists.
  SetTimer(nullptr, 0, 100, applyRequestedSkin);
  return runtime.run();
}
