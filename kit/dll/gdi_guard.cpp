// Select guards and the checked delete for the kit's painters.
#include "gdi_guard.h"

#if defined(PELK_GDI_CHECKS)
#include <atomic>
#endif

namespace pelk::skin {

#if defined(PELK_GDI_CHECKS)
namespace {

std::atomic<long> g_faults{0};
// The DCs this thread is painting now, innermost last. Painting nests only
// when one paint makes another window paint into a DC of its own.
constexpr int kMaxDepth = 16;
thread_local HDC t_painting[kMaxDepth];
thread_local int t_depth = 0;

bool selectedSomewhere(HGDIOBJ object) {
  for (int i = 0; i < t_depth && i < kMaxDepth; ++i) {
    for (UINT type : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT}) {
      if (GetCurrentObject(t_painting[i], type) == object) return true;
    }
  }
  return false;
}

}  // namespace

long gdiFaults() { return g_faults.load(); }

void noteGdiFault(const char* what) {
  ++g_faults;
  OutputDebugStringA(what);
}
#endif

void checkedDelete(HGDIOBJ object) {
  if (!object) return;
#if defined(PELK_GDI_CHECKS)
  if (selectedSomewhere(object)) noteGdiFault("SkinH_EL: a drawing object was deleted while still selected into a DC\n");
#endif
  DeleteObject(object);
}

PaintDc::PaintDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {
#if defined(PELK_GDI_CHECKS)
  if (t_depth < kMaxDepth) t_painting[t_depth] = dc_;
  ++t_depth;
#endif
}

PaintDc::~PaintDc() {
#if defined(PELK_GDI_CHECKS)
  --t_depth;
#endif
  if (saved_) RestoreDC(dc_, saved_);
}

SelectGuard::SelectGuard(HDC dc, HGDIOBJ object)
    : dc_(dc), object_(object), old_(object ? SelectObject(dc, object) : nullptr) {}

SelectGuard::~SelectGuard() {
  if (!object_ || !old_ || old_ == HGDI_ERROR) return;  // nothing was selected
#if defined(PELK_GDI_CHECKS)
  const DWORD type = GetObjectType(object_);
  const UINT current = type == OBJ_EXTPEN ? OBJ_PEN : type;
  if (GetCurrentObject(dc_, current) != object_) noteGdiFault("SkinH_EL: a selected object was replaced behind its guard\n");
#endif
  SelectObject(dc_, old_);
}

}  // namespace pelk::skin
