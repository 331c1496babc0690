#pragma once
// Owns the culling mask of the camera on its node: the camera draws the stored mask while the
// manager is enabled and nothing (mask 0) while it is disabled. Components that switch layers
// (the performance-adaptive culling mask among them) change the stored mask through LayerMask;
// scripts show and hide single layers with UpdateCullingMask. Main thread only.

#include <span>

#include "device/performance/CullingMaskTarget.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

void RegisterCullingMaskTypes();

class CullingMaskManager final : public engine::Behaviour, public device::ICullingMaskTarget {
 public:
  // The stored mask, all layers initially.
  int LayerMask() const override { return m_LayerMask; }
  // A different value is stored and applied to the camera; an equal one does nothing.
  void SetLayerMask(int mask) override;
  // The camera's mask from the stored one: the stored mask while enabled, 0 while disabled.
  void UpdateCullingMask() { Apply(); }
  // From the current stored mask, clears (isHide) or sets bit (id mod 32) of every layer id,
  // then stores the result through SetLayerMask.
  void UpdateCullingMask(std::span<const int> layerIds, bool isHide);
  engine::Camera* camera();

  void Awake() override;
  void OnEnable() override { Apply(); }
  void OnDisable() override { Apply(); }

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  friend void RegisterCullingMaskTypes();
  void Apply();

  int m_LayerMask = -1;
  engine::Ref<engine::Camera> m_Camera;
};

}  // namespace vg::worldrender
