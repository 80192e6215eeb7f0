// A small owner for COM interface pointers: one reference held, released
// exactly once. MinGW has no WRL, and the browser host needs only this much.
#pragma once

#include <unknwn.h>

#include <utility>

namespace pelk::win {

template <typename I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller already owns (a fresh object's first).
  static ComPtr adopt(I* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }

  void reset() {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // For out-parameters: releases what is held, then hands out the slot.
  I** put() {
    reset();
    return &p_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  // Another interface of the same object; empty when it has none.
  template <typename J>
  ComPtr<J> as(REFIID iid) const {
    ComPtr<J> other;
    if (p_) p_->QueryInterface(iid, other.putVoid());
    return other;
  }

 private:
  I* p_ = nullptr;
};

}  // namespace pelk::win
