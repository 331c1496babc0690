#pragma once
// A unit's height follower: the transform the unit stands on (the floating body of a building or
// bridge) and the offset above it. HeightFollowsObj asks every enabled follower for its height
// once per frame and writes it into the follower's world y. The body is chosen from the way-node
// the unit walks to (UpdateWayNodeId) or set directly (SetTargetTransform). Main thread.

#include <cstdint>
#include <string>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::home {

class FollowTransformHeightComp final : public engine::Behaviour {
 public:
  float followHeightOffset = 0.0f;    // added to the target's height
  float unFollowHeightOffset = 0.0f;  // the height while nothing is followed

  // Follows `target` (null: nothing); forgets the node, building and bridge it came from.
  void SetTargetTransform(engine::Scenode* target);
  // scaleY x (target's world y + followHeightOffset), or unFollowHeightOffset without a target.
  float GetHeight() const {
    const engine::Scenode* target = _targetTransform.Get();
    if (target == nullptr) return unFollowHeightOffset;
    return _scaleY * (target->position().y + followHeightOffset);
  }
  // Follows the body of the building or bridge linked to the node (ids 0 and -1 are ignored).
  void UpdateWayNodeId(std::int32_t nodeId);

  engine::Scenode* TargetTransform() const { return _targetTransform.Get(); }
  std::int32_t followNodeId() const { return _followNodeId; }
  std::int32_t buildId() const { return _buildId; }
  const std::string& bridgeAddress() const { return _cacheBridgeAddres; }
  float scaleY() const { return _scaleY; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  std::int32_t _followNodeId = 0;
  std::int32_t _buildId = -1;
  std::string _cacheBridgeAddres;
  engine::Ref<engine::Scenode> _targetTransform;
  float _scaleY = 1.0f;
};

}  // namespace vg::home
