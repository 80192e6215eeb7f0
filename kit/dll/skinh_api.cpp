// The exported entry point: check the caller's bytes, unpack, parse, and
// only then touch any window. Every failure is a return code, never a crash
// or an exception crossing into the caller.
#include <windows.h>

#include <memory>
#include <new>
#include <span>
#include <string>

#include "dresser.h"
#include "palette.h"
#include "pelk_kit/container.h"
#include "pelk_kit/skinh.h"
#include "pelk_kit/theme.h"

namespace {

using namespace pelk::kit;

// True when every byte of [p, p+n) is committed, readable memory; a caller
// passing a wild pointer gets an error code instead of an access violation.
bool readable(const void* p, std::size_t n) {
  auto cur = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t end = cur + n;
  if (end < cur) return false;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  while (cur < end) {
    MEMORY_BASIC_INFORMATION mbi{};
    if (VirtualQuery(reinterpret_cast<const void*>(cur), &mbi, sizeof mbi) == 0) return false;
    if (mbi.State != MEM_COMMIT || (mbi.Protect & (PAGE_GUARD | PAGE_NOACCESS)) || !(mbi.Protect & kReadable)) {
      return false;
    }
    const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
    if (next <= cur) return false;
    cur = next;
  }
  return true;
}

int attach(const unsigned char* data, int length) {
  if (!data) return attachNullData;
  if (length <= 0) return attachBadLength;
  if (!readable(data, static_cast<std::size_t>(length))) return attachUnreadable;

  std::string text;
  switch (unpack(std::span(data, static_cast<std::size_t>(length)), text)) {
    case ContainerError::none: break;
    case ContainerError::badStream: return attachBadStream;
    case ContainerError::noMemory: return attachSystemFailure;
    default: return attachBadHeader;
  }
  Theme theme;
  ThemeError err;
  if (!parseTheme(text, theme, err)) return attachBadTheme;

  auto palette = std::make_unique<pelk::skin::Palette>(theme);
  if (!palette->ok()) return attachSystemFailure;
  // Palettes live for the rest of the process (see palette.h); keep this
  // module loaded as well, since hooks and subclasses now point into it.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&attach), &self);
  pelk::skin::setCurrentPalette(palette.release());
  return pelk::skin::dressCurrentThread() ? attachOk : attachSystemFailure;
}

}  // namespace

// Exported undecorated through SkinH_EL.def.
extern "C" int __stdcall SkinH_AttachRes(const unsigned char* data, int length,
                                                               const char* /*options*/, int, int, int) {
  try {
    return attach(data, length);
  } catch (...) {
    return attachSystemFailure;
  }
}

#if defined(PELK_GDI_CHECKS)
#include "gdi_guard.h"

// Checked builds only: drawing objects deleted while still selected, so far.
extern "C" long __stdcall PelkKit_GdiFaults() { return pelk::skin::gdiFaults(); }
#endif

#if defined(PELK_FRAME_CHECKS)
// Checked builds only: frame-painting messages handed to the default
// procedure of a window whose frame the kit paints, so far.
extern "C" long __stdcall PelkKit_DefaultFramePaints() { return pelk::skin::defaultFramePaints(); }
#endif
