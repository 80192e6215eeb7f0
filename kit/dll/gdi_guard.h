// Owners for drawing objects the painters select into a DC. Windows does not
// free a pen, brush or font that is still selected into a DC when it is
// deleted: the handle leaks, and a control that repaints for hours runs the
// process into its GDI object limit. So every selection goes through a
// SelectGuard, which puts the old object back before anything made for the
// paint is deleted, and every object the kit makes for one paint is owned by
// a GdiObject, which deletes it through checkedDelete.
//
// Checked builds (PELK_GDI_CHECKS) also watch for the fault itself: every DC
// a painter works on is known while it paints (PaintDc), and deleting an
// object that is the current pen, brush or font of such a DC counts as a
// fault, as does a guard that finds its own object replaced behind its back.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace pelk::skin {

#if defined(PELK_GDI_CHECKS)
// Faults seen so far in this process; the checked build exports it.
long gdiFaults();
void noteGdiFault(const char* what);
#endif

// Deletes a pen, brush or font the kit made; in checked builds, first makes
// sure no DC being painted still has it selected.
void checkedDelete(HGDIOBJ object);

// A scope's owner of a DC's state is neither copied nor moved: each undoes
// its change exactly once.
class NoCopy {
 protected:
  NoCopy() = default;
  ~NoCopy() = default;

 public:
  NoCopy(const NoCopy&) = delete;
  NoCopy& operator=(const NoCopy&) = delete;
};

// Marks `dc` as being painted for this scope (checked builds), and saves and
// restores the DC's state, so a painter never leaves a program's DC changed.
class PaintDc : NoCopy {
 public:
  explicit PaintDc(HDC dc);
  ~PaintDc();

 private:
  HDC dc_;
  int saved_;
};

// A window's DC for this scope: its client area's (GetDC) or the whole
// window's (GetWindowDC), given back with ReleaseDC when the scope ends.
// Empty when the system gives none.
class WindowDc : NoCopy {
 public:
  enum Area { client, whole };
  WindowDc(HWND hwnd, Area area) : hwnd_(hwnd), dc_(area == whole ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// The whole window's DC and its rectangle on the screen, marked as painted
// for this scope (PaintDc) and given back when it ends; false when the
// system gives either not.
class WholeWindowPaint : NoCopy {
 public:
  explicit WholeWindowPaint(HWND hwnd) : window_(hwnd, WindowDc::whole) {
    if (window_ && GetWindowRect(hwnd, &rect_)) scope_.emplace(window_.get());
  }
  explicit operator bool() const { return scope_.has_value(); }
  HDC dc() const { return window_.get(); }
  const RECT& rect() const { return rect_; }

 private:
  WindowDc window_;
  RECT rect_{};
  std::optional<PaintDc> scope_;  // goes first: the DC's state is restored before it is given back
};

// Selects `object` into `dc` for this scope and selects the previous object
// back when the scope ends. Declare it after the owner of `object`, so the
// guard goes first.
class SelectGuard : NoCopy {
 public:
  SelectGuard(HDC dc, HGDIOBJ object);
  ~SelectGuard();

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};

// A pen, brush or font made for one paint.
struct CheckedDelete {
  void operator()(HGDIOBJ object) const { checkedDelete(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, CheckedDelete>;

}  // namespace pelk::skin
