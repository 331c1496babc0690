#pragma once
// A pool that takes back an instance delivered after its handle was recycled, without counting
// the use a second time (the recycle already gave it back).

#include "engine/object/Object.h"

namespace vg::assets {

template <class T>
class ILateRecyclablePool {
 public:
  virtual ~ILateRecyclablePool() = default;
  virtual void RecycleLateDelivered(const engine::Ref<T>& obj) = 0;
};

}  // namespace vg::assets
