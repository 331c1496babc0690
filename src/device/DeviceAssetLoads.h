#pragma once
// The pooled asset loads the device services use (shader warm-up, staggered model loading).
// The asset manager lives above this library; it installs these loads when its types are
// registered. Without them every load fails through its failure callback. Main thread only.
//
// A pooled get hands back its handle at once; the get callback may run before the load call
// returns. Every handle is given back with Recycle (only the first call counts).

#include <exception>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/object/Object.h"

namespace vg::engine {
class Scenode;
}

namespace vg::device {

// The asset manager's load status: None 0, Succeeded 1, Failed 2.
enum class PooledLoadStatus : int { None = 0, Succeeded = 1, Failed = 2 };
// "None", "Succeeded", "Failed".
const char* PooledLoadStatusName(PooledLoadStatus status);

class IPooledAsset {
 public:
  virtual ~IPooledAsset() = default;
  // The result has been delivered and still exists. A failed get never becomes done.
  virtual bool IsDone() const = 0;
  virtual PooledLoadStatus Status() const = 0;
  virtual engine::Ref<engine::Object> Result() const = 0;
  virtual void Recycle() = 0;
};

using PooledAssetPtr = std::shared_ptr<IPooledAsset>;
using PooledGetCallback = std::function<void(const PooledAssetPtr&)>;
using PooledFailCallback = std::function<void(const std::exception_ptr&)>;

struct DeviceAssetLoads {
  // The pooled load of a shader-variant collection by address.
  std::function<PooledAssetPtr(std::string_view address, PooledGetCallback onGet,
                               PooledFailCallback onFailed)>
      loadShaderVariants;
  // A pooled scene-object instance of the key, delivered under `parent` (local values kept);
  // no get callback, no quality-key resolution.
  std::function<PooledAssetPtr(std::string_view assetKey, engine::Scenode* parent,
                               PooledFailCallback onFailed)>
      getPoolScenode;

  // Returns the previous loads.
  static DeviceAssetLoads Install(DeviceAssetLoads loads);
  static const DeviceAssetLoads& Current();
};

}  // namespace vg::device
