/*
 * Chooses the body a unit stands on from the way node it walks to. UpdateWayNodeId asks the path
 * manager for the node's building, then for its bridge, and fetches the matching transform from
 * HeightFollowsObj; the cached ids and address spare repeated look-ups while the target is alive.
 */
#include "home/units/FollowTransformHeightComp.h"

#include "home/height/HeightFollowsObj.h"
#include "home/waynodes/WayNodePathManager.h"

namespace vg::home {

void FollowTransformHeightComp::SetTargetTransform(engine::Scenode* target) {
  _targetTransform = target;
  _followNodeId = 0;
  _buildId = -1;
  _cacheBridgeAddres.clear();
}

void FollowTransformHeightComp::UpdateWayNodeId(std::int32_t nodeId) {
  if (nodeId == -1 || nodeId == 0) return;
  const bool hasTarget = _targetTransform.Get() != nullptr;
  // A repeated node is skipped only while its target resolves; otherwise the look-up runs again,
  // which picks up a body registered late.
  if (nodeId == _followNodeId && hasTarget) return;
  _followNodeId = nodeId;
  WayNodePathManager* ways = WayNodePathManager::Instance();
  const std::int32_t building = ways != nullptr ? ways->GetLinkBuildingIdByNodeID(nodeId) : -1;
  HeightFollowsObj* service = HeightFollowsObj::Instance();
  if (building > 0) {
    if (building == _buildId && hasTarget) return;
    _buildId = building;
    _cacheBridgeAddres.clear();
    if (service != nullptr) _targetTransform = service->GetBuildTransform(building);
    return;
  }
  std::string address = ways != nullptr ? ways->GetLinkBridgeAddressByNodeID(nodeId) : std::string();
  if (address.empty()) {
    _buildId = -1;
    _targetTransform = nullptr;
    _cacheBridgeAddres.clear();
    return;
  }
  if (address == _cacheBridgeAddres && hasTarget) return;
  _buildId = -1;
  if (service != nullptr) _targetTransform = service->GetBridgeTransform(address);
  _cacheBridgeAddres = std::move(address);
}

void FollowTransformHeightComp::OnEnable() {
  // Sampled on enable only: a later scale change counts after the next enable.
  if (const engine::Scenode* own = node()) _scaleY = own->localScale().y;
  HeightFollowsObj::RegisterHeightFollower(this);
}

void FollowTransformHeightComp::OnDisable() {
  // The node id stays, but with no target the same node is looked up again after re-enabling.
  _targetTransform = nullptr;
  HeightFollowsObj::UnregisterHeightFollower(this);
}

}  // namespace vg::home
