#pragma once
// What the loader-manager registry needs of each loader manager: the sweep that releases assets
// no target shows any more, and the memory the manager holds. The registry lives in the assets
// library, while some managers live with their components further up; they all meet here.

#include <cstdint>

namespace vg::assets {

class IResLoader {
 public:
  virtual ~IResLoader() = default;
  // Drops bindings whose target is gone or shows something else, and releases the cached assets
  // left without bindings.
  virtual void CheckUnUsingRef() = 0;
  // The sum of the cached assets' run-time memory sizes, in bytes.
  virtual std::int64_t GetTotalMemorySize() const = 0;
};

}  // namespace vg::assets
