#pragma once
// The runtime's collision world: Bullet's broadphase, dispatcher and collision world over the
// enabled colliders, the transform sync, and the trigger pairs of the fixed step.

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/object/Object.h"

class btCollisionWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;

namespace vg::engine {

class Collider;
class Collider2D;

class PhysicsWorld final : public RuntimeExtension {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;
  static PhysicsWorld& Current();
  static PhysicsWorld* Find();

  btCollisionWorld& world() { return *m_World; }
  bool queriesHitTriggers = true;

  void Add(Collider* collider);
  void Remove(Collider* collider);
  const std::vector<Collider*>& colliders() const { return m_Colliders; }
  void Add(Collider2D* collider);
  void Remove(Collider2D* collider);
  const std::vector<Collider2D*>& colliders2D() const { return m_Colliders2D; }

  // Every collider to its node's transform (and its shape rebuilt when it changed); colliders
  // that became inactive leave the world, active ones join it.
  void SyncTransforms();
  // One collider now: its shape, membership and transform (after a change of its parameters).
  void Refresh(Collider& collider) { SyncOne(collider); }
  // Before a query: syncs when the settings ask for it.
  void PrepareQuery();
  // One fixed step: sync, find overlapping pairs, notify trigger enter and exit.
  void FixedStep();
  // Trigger pairs overlapping after the last fixed step.
  std::size_t triggerPairCount() const { return m_Pairs.size(); }

 private:
  void SyncOne(Collider& collider);

  Runtime& m_Runtime;
  Runtime::FixedStepId m_FixedStep = 0;
  std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
  std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
  std::unique_ptr<btBroadphaseInterface> m_Broadphase;
  std::unique_ptr<btCollisionWorld> m_World;
  std::vector<Collider*> m_Colliders;
  std::vector<Collider2D*> m_Colliders2D;
  // Pairs by instance id (smaller first), with references that tell a dead collider.
  struct Pair {
    InstanceId a, b;
    Ref<Collider> first, second;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
  };
  std::set<Pair> m_Pairs;
};

}  // namespace vg::engine
