#pragma once
// Asset<A>: a reference by name to a shared, immutable asset (an audio clip, an animation clip, an
// animator controller, a material). Scene files name assets; the asset registry loads them once.
#include <memory>
#include <string>

namespace eng {

// Each asset class declares its kind:  static constexpr const char* kAssetKind = "audio clip";
template <class A>
struct Asset {
  std::string name;
  std::shared_ptr<const A> ptr;

  const A* get() const { return ptr.get(); }
  const A* operator->() const { return ptr.get(); }
  explicit operator bool() const { return static_cast<bool>(ptr); }
  bool operator==(const Asset& o) const { return ptr == o.ptr; }
};

}  // namespace eng
