/*
 * Tests points against a baked triangle outline and keeps the footprint's registration in step
 * with the component's enabled state. Queries go from world to local space, while the box handed
 * to the grid goes from local to world. OnEnable only marks the registration as pending,
 * LateUpdate carries it out once, and OnDisable cancels or undoes it.
 */
#include "home/buoyancy/HomeBuoyancyFootprint.h"

#include <algorithm>

#include "home/buoyancy/FootprintMath.h"
#include "home/buoyancy/HomeBuoyancyNavMeshManager.h"

namespace vg::home {

engine::Scenode* HomeBuoyancyFootprint::BuoyantTransform() const {
  if (island::BuoyantObject* buoyant = m_BuoyantObject.Get()) return buoyant->node();
  return node();
}

void HomeBuoyancyFootprint::Bake(std::vector<engine::Vector2> localTriangles, const engine::Vector2& localAabbMin,
                                 const engine::Vector2& localAabbMax, FootprintType type) {
  // Cuts at a whole triangle: 4096 triangles are 12288 points.
  if (localTriangles.size() > kMaxTriangles * 3) localTriangles.resize(kMaxTriangles * 3);
  m_LocalTriangles = std::move(localTriangles);
  m_LocalAabbMin = localAabbMin;
  m_LocalAabbMax = localAabbMax;
  m_Type = type;
}

bool HomeBuoyancyFootprint::Contains(const engine::Vector2& worldXz) const {
  const engine::Scenode* own = node();
  if (own == nullptr) return false;
  // The query has no height, so the node's own is used; the local height is then ignored.
  const engine::Vector3 local = own->InverseTransformPoint({worldXz.x, own->position().y, worldXz.y});
  const engine::Vector2 p(local.x, local.z);
  // The box rejects most far points before the triangle loop, so it must enclose the triangles or
  // points in them are missed.
  if (!FootprintMath::PointInAabb(p, m_LocalAabbMin, m_LocalAabbMax)) return false;
  // Leftover points are ignored: with 7 points, i takes 0 and 3 and the seventh is never read.
  for (std::size_t i = 0; i + 2 < m_LocalTriangles.size(); i += 3) {
    if (FootprintMath::PointInTriangle(p, m_LocalTriangles[i], m_LocalTriangles[i + 1], m_LocalTriangles[i + 2])) {
      return true;
    }
  }
  return false;
}

void HomeBuoyancyFootprint::GetWorldAabb(engine::Vector2& min, engine::Vector2& max) const {
  const engine::Scenode* own = node();
  // All four corners are needed, since under rotation any of them can be the extreme: a box from
  // -1 to 1 turned by 45 degrees reaches about 1.41 on each axis.
  const engine::Vector2 corners[4] = {m_LocalAabbMin, {m_LocalAabbMax.x, m_LocalAabbMin.y}, m_LocalAabbMax,
                                      {m_LocalAabbMin.x, m_LocalAabbMax.y}};
  for (int i = 0; i < 4; ++i) {
    const engine::Vector3 world =
        own != nullptr ? own->TransformPoint({corners[i].x, 0, corners[i].y}) : engine::Vector3(corners[i].x, 0, corners[i].y);
    if (i == 0) {
      min = max = {world.x, world.z};
    } else {
      min = {std::min(min.x, world.x), std::min(min.y, world.z)};
      max = {std::max(max.x, world.x), std::max(max.y, world.z)};
    }
  }
}

void HomeBuoyancyFootprint::Register() {
  // A second registration would overwrite the id needed to remove the first.
  if (_registered) return;
  _footprintId = HomeBuoyancyNavMeshManager::Instance()->RegisterFootprint(this);
  _registered = true;
}

void HomeBuoyancyFootprint::Unregister() {
  if (!_registered) return;
  _registered = false;
  if (HomeBuoyancyNavMeshManager* manager = HomeBuoyancyNavMeshManager::Find()) manager->UnregisterFootprint(_footprintId);
}

void HomeBuoyancyFootprint::OnEnable() {
  // An object already assigned is kept; the search only fills an empty reference.
  if (m_BuoyantObject == nullptr && node() != nullptr) {
    m_BuoyantObject = node()->GetComponentInChildren<island::BuoyantObject>(true);
  }
  _pendingRegister = true;
}

void HomeBuoyancyFootprint::LateUpdate() {
  if (!_pendingRegister) return;
  _pendingRegister = false;
  Register();
}

void HomeBuoyancyFootprint::OnDisable() {
  // Disabled before its first late update, the footprint is never registered, and Unregister then
  // does nothing.
  _pendingRegister = false;
  Unregister();
}

}  // namespace vg::home
