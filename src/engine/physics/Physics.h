#pragma once
// Physics queries over the runtime's colliders: ray casts (the first hit, every hit, or into a
// caller's buffer), box and sphere overlaps, and the 2D point test. Layer masks select the
// colliders' node layers; triggers take part when asked (or by queriesHitTriggers).

#include <limits>
#include <span>
#include <vector>

#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

class Collider;
class Collider2D;
class Scenode;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  // The triangle of a mesh collider that was hit; -1 for other shapes.
  int triangleIndex = -1;
  Scenode* node() const;
};

class Physics {
 public:
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
  }
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Fills `results` with up to its size of hits (nearest first); returns how many.
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results,
                             float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the box (or sphere).
  static std::vector<Collider*> OverlapBox(
      Vector3 center, Vector3 halfExtents, const Quaternion& orientation = Quaternion::identity,
      int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation = Quaternion::identity,
                                int layerMask = kAllLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(
      Vector3 center, float radius, int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Moves every collider to its node's transform now.
  static void SyncTransforms();
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool value);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
};

class Physics2D {
 public:
  // The first enabled 2D collider containing the point on the selected layers; null for none.
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = Physics::kDefaultRaycastLayers);
};

}  // namespace vg::engine
