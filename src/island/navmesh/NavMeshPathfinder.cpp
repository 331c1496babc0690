/*
 * Computes a walking path between two world points without moving an agent. FindPath snaps both
 * ends to the navigation mesh through GetClosestPoint and asks for the path between the snapped
 * points. No result means no path, while a path that stops short is still returned, with a
 * warning.
 */
#include "island/navmesh/NavMeshPathfinder.h"

#include "core/log/GLog.h"
#include "engine/navigation/NavMesh.h"

namespace vg::island {

using engine::Vector3;

NavMeshPathfinder& NavMeshPathfinder::Instance() {
  static NavMeshPathfinder instance;
  return instance;
}

bool NavMeshPathfinder::GetClosestPoint(Vector3 worldPos, Vector3& closestPos, float maxDistance) const {
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(worldPos, hit, maxDistance, engine::NavMesh::AllAreas)) {
    closestPos = hit.position;
    return true;
  }
  // The output is written on failure too, as the unchanged input, so callers must go by the return
  // value.
  closestPos = worldPos;
  return false;
}

std::optional<std::vector<Vector3>> NavMeshPathfinder::FindPath(Vector3 startPos, Vector3 endPos) const {
  Vector3 start;
  if (!GetClosestPoint(startPos, start, kSnapRadius)) {
    core::GLog::WarningFormat("NavMeshPathfinder: 起点 {0} 附近没有找到有效的 NavMesh 点。", startPos.ToString());
    return std::nullopt;
  }
  // The end is looked for at the start's height: a unit walks on one level.
  const Vector3 endProbe(endPos.x, startPos.y, endPos.z);
  // With a start height of 0, an end of (5, 3, 5) is probed at (5, 0, 5).
  Vector3 end;
  if (!GetClosestPoint(endProbe, end, kSnapRadius)) {
    core::GLog::WarningFormat("NavMeshPathfinder: 终点 {0} 附近没有找到有效的 NavMesh 点。", endProbe.ToString());
    return std::nullopt;
  }
  engine::NavMeshPath path;
  if (!engine::NavMesh::CalculatePath(start, end, engine::NavMesh::AllAreas, path) ||
      path.status() == engine::NavMeshPathStatus::PathInvalid) {
    core::GLog::Warning("NavMeshPathfinder: 未能找到路径。");
    return std::nullopt;
  }
  if (path.status() == engine::NavMeshPathStatus::PathPartial) {
    core::GLog::Warning("NavMeshPathfinder: 找到了部分路径，目标点可能不可达。");
  }
  return path.corners();
}

}  // namespace vg::island
