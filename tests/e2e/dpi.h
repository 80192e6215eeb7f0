// DPI plumbing for the end-to-end tests: sizes at a DPI, reading the
// program's windows in real pixels whatever DPI it runs at, and starting it
// at another system DPI.
#pragma once

#include <windows.h>

namespace e2e {

// A length at 96 DPI, at `dpi`.
inline int scaled(int v, UINT dpi) { return MulDiv(v, static_cast<int>(dpi), 96); }

// Rectangles of the program's windows in real pixels, whatever DPI the
// program runs at: this thread is per-monitor aware while the object lives,
// so the system does not convert them to its own DPI.
class PhysicalPixels {
 public:
  PhysicalPixels();
  ~PhysicalPixels();
  PhysicalPixels(const PhysicalPixels&) = delete;
  PhysicalPixels& operator=(const PhysicalPixels&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

// The system DPI of the program's session, set in the registry of the test
// prefix for the programs started while the object lives. Wine reads it when
// a process starts; this process keeps the DPI it started with.
class SystemDpi {
 public:
  explicit SystemDpi(DWORD dpi);
  ~SystemDpi();
  SystemDpi(const SystemDpi&) = delete;
  SystemDpi& operator=(const SystemDpi&) = delete;
  bool set() const { return set_; }

 private:
  HKEY key_ = nullptr;
  DWORD previous_ = 0;
  bool had_ = false, set_ = false;
};

}  // namespace e2e
