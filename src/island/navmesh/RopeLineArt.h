#pragma once
// A rope from a hook transform through given middle points to its own node, redrawn every
// update while hooked. Needs a line renderer on its node; a cleared rope keeps its last line.

#include <optional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

class RopeLineArt final : public engine::Behaviour {
 public:
  // The points are copied: a caller's later change of its list does not move the rope.
  void SetTarget(engine::Scenode* target, std::optional<std::vector<engine::Vector3>> points);
  void Clear();

  engine::Ref<engine::Scenode> ropeLinkPoint;

 protected:
  void Awake() override;
  void OnEnable() override { Clear(); }
  void Update() override;
  void OnDestroy() override { Clear(); }

 private:
  engine::Ref<engine::LineRenderer> ropeRenderer;
  bool isHooked = false;
  std::optional<std::vector<engine::Vector3>> middlePoints;
  std::vector<engine::Vector3> _positions;
};

}  // namespace vg::island
