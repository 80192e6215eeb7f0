// Small owners for Win32 handles, so every handle the runtime creates is
// released exactly once. A raw HWND/HANDLE elsewhere is borrowed. Kernel
// handles have two "no handle" values: CreateFile and its kin fail with
// INVALID_HANDLE_VALUE, most others with null. Both mean empty here.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/win32/late_libraries.h"

namespace pelk::win {

template <typename H, auto Close>
class Unique {
 public:
  Unique() = default;
  explicit Unique(H h) : h_(normal(h)) {}
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, H{})) {}
  Unique& operator=(Unique&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, H{}));
    return *this;
  }
  ~Unique() { reset(); }
  void reset(H h = H{}) {
    if (h_) Close(h_);
    h_ = normal(h);
  }
  H get() const { return h_; }
  H release() { return std::exchange(h_, H{}); }
  explicit operator bool() const { return h_ != H{}; }

 private:
  static H normal(H h) {
    if constexpr (std::is_same_v<H, HANDLE>) {
      if (h == INVALID_HANDLE_VALUE) return H{};
    }
    return h;
  }
  H h_{};
};

inline void closeGdi(HGDIOBJ h) { DeleteObject(h); }
inline void closeIcon(HICON h) { DestroyIcon(h); }
inline void closeMenu(HMENU h) { DestroyMenu(h); }
inline void closeModule(HMODULE h) { FreeLibrary(h); }
inline void closeKey(HKEY h) { RegCloseKey(h); }
inline void closeHandle(HANDLE h) { CloseHandle(h); }
inline void closeFind(HANDLE h) { FindClose(h); }

using UniqueFont = Unique<HFONT, closeGdi>;
using UniqueBrush = Unique<HBRUSH, closeGdi>;
using UniqueIcon = Unique<HICON, closeIcon>;
using UniqueMenu = Unique<HMENU, closeMenu>;
using UniqueModule = Unique<HMODULE, closeModule>;
using UniqueKey = Unique<HKEY, closeKey>;
using UniqueHandle = Unique<HANDLE, closeHandle>;
using UniqueFile = UniqueHandle;  // from CreateFile: INVALID_HANDLE_VALUE is empty
using UniqueFind = Unique<HANDLE, closeFind>;  // from FindFirstFile

// The screen's DC, for the time of a scope (GetDC(nullptr) / ReleaseDC).
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// OLE on the calling thread (a single-threaded apartment, as in-place
// controls need) for this object's lifetime; a failed start is not undone.
class OleSession {
 public:
  OleSession() : ok_(SUCCEEDED(late::oleInitialize())) {}
  ~OleSession() {
    if (ok_) late::oleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool ok_;
};

}  // namespace pelk::win
