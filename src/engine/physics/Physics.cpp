/*
 * Runs ray and overlap queries through Bullet and turns the results into RaycastHit values or
 * Collider pointers. Ray queries go through Cast, which collects hits in a callback, sorts them
 * and hands them one by one to a function that can stop the walk. 3D overlaps wrap a temporary
 * shape in a probe object and go through Overlap. Both call PrepareQuery before testing and share
 * the Accepts filter. The 2D point test walks the world's 2D colliders itself. Without a world,
 * these queries find nothing.
 */
#include "engine/physics/Physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/loop/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

Scenode* RaycastHit::node() const { return collider ? collider->node() : nullptr; }

namespace {
// Rays cannot be infinite in the collision world: this is far beyond any scene.
constexpr float kLongestRay = 1.0e6f;

bool Accepts(const Collider* c, int layerMask, QueryTriggerInteraction triggers, bool hitTriggers) {
  // Passing this check also guarantees a node, which the next line relies on.
  if (c == nullptr || !c->isActiveAndEnabled()) return false;
  const int layer = c->node()->layer();
  // The range check comes first because shifting a 32-bit int by a negative amount or by 32 and
  // more is undefined. With the default ray mask, layer 2 is refused.
  if (layer < 0 || layer >= 32 || (layerMask & (1 << layer)) == 0) return false;
  if (c->isTrigger()) {
    if (triggers == QueryTriggerInteraction::Ignore) return false;
    // Collide passes both tests, so it accepts triggers even when the global switch is off.
    if (triggers == QueryTriggerInteraction::UseGlobal && !hitTriggers) return false;
  }
  return true;
}

// One raw result. The fraction runs from 0 at the ray's start to 1 at its end.
struct RayHit {
  float fraction;
  Collider* collider;
  btVector3 normal;
  int triangle;
};

struct RayCallback final : btCollisionWorld::RayResultCallback {
  RayCallback(int mask, QueryTriggerInteraction triggers, bool hitTriggers, bool closestOnly,
              std::vector<RayHit>& hits)
      : mask(mask), triggers(triggers), hitTriggers(hitTriggers), closestOnly(closestOnly), hits(hits) {}

  // Bullet asks this before the exact shape test, so refused colliders cost little and cannot hide
  // others behind them. It replaces Bullet's own group and mask test. The user pointer is cast
  // back unchecked: it must be a Collider or null.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return Accepts(static_cast<const Collider*>(object->getUserPointer()), mask, triggers, hitTriggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    RayHit hit;
    hit.fraction = r.m_hitFraction;
    hit.collider = static_cast<Collider*>(r.m_collisionObject->getUserPointer());
    // A normal in the object's space is turned by the object's rotation to reach world space.
    hit.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Shapes without parts come with no shape info; they get -1.
    hit.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (closestOnly) {
      // Bullet reports only hits nearer than m_closestHitFraction, so each new one replaces the
      // last: 0.6 followed by 0.2 leaves 0.2.
      hits.assign(1, hit);
      m_closestHitFraction = r.m_hitFraction;
    } else {
      hits.push_back(hit);
    }
    // The returned fraction tells Bullet where to cut the ray. When all hits are wanted it stays
    // at its starting value, so hits behind the first are still reported. One mesh can then appear
    // several times, once for each triangle crossed.
    return closestOnly ? r.m_hitFraction : m_closestHitFraction;
  }

  int mask;
  QueryTriggerInteraction triggers;
  bool hitTriggers;
  bool closestOnly;
  std::vector<RayHit>& hits;
};

// Casts and returns the hits, nearest first (one at most when closestOnly).
template <class Out>
void Cast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
          bool closestOnly, Out out) {
  PhysicsWorld* world = PhysicsWorld::Find();
  // Written as a negated comparison so that a NaN distance is refused as well.
  if (world == nullptr || ray.direction().sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return;
  world->PrepareQuery();
  // An infinite distance would give an end point that is not finite, so it becomes 1,000,000
  // units.
  const float length = std::min(maxDistance, kLongestRay);
  const Vector3 o = ray.origin();
  const Vector3 e = ray.GetPoint(length);
  const btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
  // Queries run on the main thread and do not nest: one buffer serves them all, so casts into a
  // caller's buffer allocate nothing once it is warm.
  static std::vector<RayHit> scratch;
  // The function given as out runs while this buffer is being walked, so it must not start the
  // same query again.
  scratch.clear();
  RayCallback callback(layerMask, triggers, world->queriesHitTriggers, closestOnly, scratch);
  world->world().rayTest(from, to, callback);
  // Bullet reports hits in the order it visits objects, not by distance.
  std::sort(callback.hits.begin(), callback.hits.end(),
            [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& h : callback.hits) {
    RaycastHit hit;
    // Fractions refer to the shortened length: 0.25 on a ray of 40 is a distance of 10.
    hit.distance = h.fraction * length;
    hit.point = ray.GetPoint(hit.distance);
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    const btVector3 n = h.normal.length2() > 0 ? h.normal.normalized() : h.normal;
    hit.normal = Vector3(n.x(), n.y(), n.z());
    hit.collider = h.collider;
    hit.triangleIndex = h.triangle;
    if (!out(hit)) return;
  }
}

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(int mask, QueryTriggerInteraction triggers, bool hitTriggers)
      : mask(mask), triggers(triggers), hitTriggers(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* collider = static_cast<const Collider*>(object->getUserPointer());
    return collider != nullptr && Accepts(collider, mask, triggers, hitTriggers);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // A positive distance is a gap between the shapes; zero or less means touching or overlapping.
    if (point.getDistance() > 0.0f) return 0;
    // Either side can be the probe, whose user pointer is null, so the null check drops it. A
    // collider can yield several contact points, and the search keeps it to one entry.
    for (const btCollisionObjectWrapper* w : {a, b}) {
      auto* collider = static_cast<Collider*>(w->getCollisionObject()->getUserPointer());
      if (collider != nullptr && std::find(found.begin(), found.end(), collider) == found.end()) {
        found.push_back(collider);
      }
    }
    return 0;
  }
  int mask;
  QueryTriggerInteraction triggers;
  bool hitTriggers;
  std::vector<Collider*> found;
};

std::vector<Collider*> Overlap(btCollisionShape& shape, Vector3 center, const Quaternion& rotation,
                               int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Find();
  if (world == nullptr) return {};
  world->PrepareQuery();
  // The probe is never added to the world and only borrows the shape, which must live until
  // contactTest returns.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                                      btVector3(center.x, center.y, center.z)));
  OverlapCallback callback(layerMask, triggers, world->queriesHitTriggers);
  world->world().contactTest(&probe, callback);
  // Ordering by instance ID keeps the result independent of the order in which Bullet visits
  // objects.
  std::sort(callback.found.begin(), callback.found.end(),
            [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return callback.found;
}
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  bool found = false;
  // The caller's hit is written only when something is found; on a miss it keeps its old contents.
  Cast(ray, maxDistance, layerMask, triggers, true, [&](const RaycastHit& h) {
    hit = h;
    found = true;
    return false;
  });
  return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  return Raycast(ray, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  Cast(ray, maxDistance, layerMask, triggers, false, [&](const RaycastHit& h) {
    out.push_back(h);
    return true;
  });
  return out;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
  std::size_t count = 0;
  // Must come before the cast: the function below writes a slot before it checks the count.
  if (results.empty()) return 0;
  Cast(ray, maxDistance, layerMask, triggers, false, [&](const RaycastHit& h) {
    results[count++] = h;
    // Stops once the span is full. As hits arrive sorted, two slots and five hits give the two
    // nearest.
    return count < results.size();
  });
  return static_cast<int>(count);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  btBoxShape box(btVector3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)));
  const float smallest = std::min({std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)});
  // For a thin box, a margin above the smallest half extent would reach past the box's real size.
  if (smallest < box.getMargin()) box.setMargin(smallest);
  return Overlap(box, center, orientation, layerMask, triggers);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, int layerMask,
                                QueryTriggerInteraction triggers) {
  const std::vector<Collider*> found = OverlapBox(center, halfExtents, orientation, layerMask, triggers);
  // When the span is too small, the colliders with the lowest instance IDs are kept, and the
  // result is the number written, not the number found.
  const std::size_t n = std::min(found.size(), results.size());
  std::copy_n(found.begin(), n, results.begin());
  return static_cast<int>(n);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  btSphereShape sphere(std::fabs(radius));
  return Overlap(sphere, center, Quaternion::identity, layerMask, triggers);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->SyncTransforms();
}
bool Physics::autoSyncTransforms() { return PhysicsSettings::autoSyncTransforms(); }
void Physics::SetAutoSyncTransforms(bool value) { PhysicsSettings::SetAutoSyncTransforms(value); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsWorld::Current().queriesHitTriggers = value; }

// The order of the world's 2D list decides between overlapping colliders, not their depth.
// isTrigger is not consulted, and no PrepareQuery is needed because OverlapPoint reads the node's
// transform directly.
Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  PhysicsWorld* world = PhysicsWorld::Find();
  if (world == nullptr) return nullptr;
  for (Collider2D* c : world->colliders2D()) {
    if (!c->isActiveAndEnabled()) continue;
    const int layer = c->node()->layer();
    if (layer < 0 || layer >= 32 || (layerMask & (1 << layer)) == 0) continue;
    if (c->OverlapPoint(point)) return c;
  }
  return nullptr;
}

}  // namespace vg::engine
