#pragma once
// A path for the rig's path-following cameras: one full turn about the world up axis that widens
// from `minDistance` to `maxDistance` and rises from `minHeight` to `maxHeight` as the position
// goes from 0 to 1 (clamped), for a camera that spirals out from a subject or into it. The turn
// starts on the path node's forward direction and runs counter-clockwise seen from above, or the
// other way with `reverse`. The points are measured from the world origin: the node's rotation
// counts, its position does not. Tangents are zero and orientations the identity.

#include "engine/camerarig/LensrigPathBase.h"

namespace vg::worldrender {

class LensrigSwirlPath final : public engine::LensrigPathBase {
 public:
  bool reverse = false;
  float minDistance = 1.0f;
  float maxDistance = 2.0f;
  float minHeight = 0.0f;
  float maxHeight = 2.0f;

  float MinPos() const override { return 0.0f; }
  float MaxPos() const override { return 1.0f; }
  bool Looped() const override { return false; }
  int DistanceCacheSampleStepsPerSegment() const override { return 20; }
  engine::Vector3 EvaluatePosition(float pos) const override;
  engine::Vector3 EvaluateTangent(float) const override { return engine::Vector3::zero; }
  engine::Quaternion EvaluateOrientation(float) const override { return engine::Quaternion::identity; }
};

void RegisterLensrigSwirlPathType();

}  // namespace vg::worldrender
