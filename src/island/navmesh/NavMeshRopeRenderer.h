#pragma once
// A rope drawn from a target point to its own node along a navigation-mesh path, re-pathed at
// an interval and drawn flat at the target's height; between re-paths its two ends follow the
// live node and the stored target. Without a path it is a straight two-point line.
// Needs a line renderer on its node.

#include <optional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

class NavMeshRopeRenderer final : public engine::Behaviour {
 public:
  void SetTarget(const engine::Vector3& targetPos);
  void Clear();

  float updateInterval = 0.3f;
  float startWidth = 0.5f;
  float endWidth = 0.5f;

  bool active() const { return isActive; }
  const std::optional<std::vector<engine::Vector3>>& path() const { return cachedPath; }

 protected:
  void Awake() override;
  void OnEnable() override { Clear(); }
  void Update() override;
  void OnDestroy() override { Clear(); }

 private:
  void ComputePath();
  void Draw();

  engine::Ref<engine::LineRenderer> lineRenderer;
  bool isActive = false;
  engine::Vector3 targetPos;
  float fixedY = 0.0f;
  double lastUpdateTime = 0.0;
  std::optional<std::vector<engine::Vector3>> cachedPath;
  std::vector<engine::Vector3> _positions;  // the drawn line, reused
};

}  // namespace vg::island
