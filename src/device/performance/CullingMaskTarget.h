#pragma once
// What the culling-mask kind of the performance-adaptive components needs of the world
// renderer's culling-mask manager on its node: the stored layer mask. The manager lives in the
// world-rendering library, above this one, and implements this interface.

namespace vg::device {

class ICullingMaskTarget {
 public:
  virtual ~ICullingMaskTarget() = default;
  // The stored mask (one bit per layer).
  virtual int LayerMask() const = 0;
  // Stores a different mask and reapplies it to the camera; an equal value does nothing.
  virtual void SetLayerMask(int mask) = 0;
};

}  // namespace vg::device
