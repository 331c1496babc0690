/*
 * Keeps a line renderer's points in step with a stored target. SetTarget computes a path at once
 * and caches it; Update then refreshes that cache when it is old enough and has Draw rebuild the
 * line from it. Enabling the component clears the rope, so a target has to be set after that.
 */
#include "island/navmesh/NavMeshRopeRenderer.h"

#include "engine/loop/Time.h"
#include "island/navmesh/NavMeshPathfinder.h"

namespace vg::island {

namespace {

void ResetLine(engine::LineRenderer* line) {
  if (line == nullptr) return;
  line->SetPositionCount(0);
  line->SetEnabled(false);
}

}  // namespace

void NavMeshRopeRenderer::Awake() {
  lineRenderer = GetComponent<engine::LineRenderer>();
  if (engine::LineRenderer* line = lineRenderer.Get()) {
    line->SetWidths(startWidth, endWidth);
    line->textureMode = engine::LineTextureMode::Tile;
  }
}

void NavMeshRopeRenderer::SetTarget(const engine::Vector3& target) {
  targetPos = target;
  fixedY = target.y;
  isActive = true;
  if (engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(true);
  ComputePath();
}

void NavMeshRopeRenderer::Clear() {
  cachedPath.reset();
  isActive = false;
  ResetLine(lineRenderer.Get());
}

void NavMeshRopeRenderer::ComputePath() {
  lastUpdateTime = engine::Time::time();
  const engine::Vector3 own = node()->position();
  // Both ends are queried at the target's height, so the node's own height has no effect on the
  // path.
  auto found = NavMeshPathfinder::Instance().FindPath({own.x, fixedY, own.z}, {targetPos.x, fixedY, targetPos.z});
  // Fewer than two corners make no line, so the old path is dropped and Draw falls back to the
  // straight one.
  if (found && found->size() >= 2) {
    for (engine::Vector3& point : *found) point.y = fixedY;
    cachedPath = std::move(found);
  } else {
    cachedPath.reset();
  }
}

void NavMeshRopeRenderer::Update() {
  engine::LineRenderer* line = lineRenderer.Get();
  if (!isActive || line == nullptr) return;
  if (engine::Time::time() - lastUpdateTime >= updateInterval) ComputePath();
  Draw();
}

// From the target to the node: the path's inner points in reverse order between them.
void NavMeshRopeRenderer::Draw() {
  const engine::Vector3 own = node()->position();
  _positions.clear();
  _positions.push_back({targetPos.x, fixedY, targetPos.z});
  if (cachedPath && cachedPath->size() >= 2) {
    // With corners 0 to 3 this adds 2, then 1. With two corners i starts at 0 and nothing is
    // added.
    for (std::size_t i = cachedPath->size() - 2; i >= 1; --i) _positions.push_back((*cachedPath)[i]);
  }
  _positions.push_back({own.x, fixedY, own.z});
  lineRenderer->SetPositionCount(static_cast<int>(_positions.size()));
  lineRenderer->SetPositions(_positions);
}

}  // namespace vg::island
