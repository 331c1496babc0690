#pragma once
// The view of one island unit: placed by Init and eased back to that pose every frame whenever
// something else moves it. No code of the island creates units; the view content is scene data.

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

class IslandRenderUnit final : public engine::Behaviour {
 public:
  float lerpSpeed = 10.0f;
  // Set in the scene; not driven by this class.
  engine::Ref<engine::Behaviour> animator;
  // Shown while the unit is highlighted.
  engine::Ref<engine::Scenode> selectionEffect;

  // Stores the id, places the node at pos with a yaw of rot degrees and makes that the target.
  void Init(std::uint32_t instId, engine::Vector3 pos, float rot);
  void SetHighlight(bool active);
  void ApplyState() {}

  std::uint32_t instId() const { return _instId; }
  engine::Vector3 targetPos() const { return _targetPos; }
  const engine::Quaternion& targetRot() const { return _targetRot; }

 protected:
  void Update() override;

 private:
  std::uint32_t _instId = 0;
  engine::Vector3 _targetPos{};
  engine::Quaternion _targetRot = engine::Quaternion::identity;
};

void RegisterIslandRenderUnitType();

}  // namespace vg::island
