#pragma once
// What every pool of the asset manager shows to its maintenance (unloading, trimming, the debug
// listing): its counters and its release. Main thread only.

#include <cstdint>

namespace vg::assets {

class IAssetPool {
 public:
  virtual ~IAssetPool() = default;

  // Outstanding gets of the pool's handles: the reference count.
  virtual std::int32_t UseCount() const = 0;
  // Objects the pool made that still exist (a shared asset counts 1 once loaded).
  virtual std::int32_t TotalCount() const = 0;
  // Runtime memory of one object times TotalCount; 0 while the size is unknown.
  virtual std::int64_t TotalMemorySize() const = 0;
  // Engine frame number of the latest get.
  virtual std::int64_t LastUseTime() const = 0;
  // Gives the pool's asset back to the loader when nobody uses it (see each pool).
  virtual void Release() = 0;
};

}  // namespace vg::assets
