/*
 * Keeps a Bullet collision world in step with the registered 3D colliders and turns its contacts
 * into trigger notices. SyncOne is the one place where a collider's shape is rebuilt and where its
 * object joins the world; Add, Refresh, SyncTransforms and, through that, PrepareQuery and
 * FixedStep all lead to it. FixedStep syncs first, lets Bullet find contacts, then compares this
 * step's trigger pairs with those kept in m_Pairs from the step before. The 2D colliders are only
 * listed here and take no part in the Bullet world.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/loop/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

// Members are built in the order the class declares them: the configuration, then the dispatcher
// and broadphase, then the world that holds raw pointers to all three. Destruction runs the other
// way, so the world goes before what it points to.
PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : m_Configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      m_Dispatcher(std::make_unique<btCollisionDispatcher>(m_Configuration.get())),
      m_Broadphase(std::make_unique<btDbvtBroadphase>()),
      m_World(std::make_unique<btCollisionWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                 m_Configuration.get())),
      m_Runtime(runtime) {
  // The collision world steps after the behaviours' FixedUpdate: trigger notices of this step.
  m_FixedStep = runtime.AddFixedStep([this] { FixedStep(); });
}

PhysicsWorld::~PhysicsWorld() {
  // The registered step captures this, so it must be gone before the members are destroyed.
  m_Runtime.RemoveFixedStep(m_FixedStep);
  // Colliders outlive the world at shutdown: take their objects out first.
  for (Collider* collider : m_Colliders) {
    if (collider->m_InWorld && collider->m_Object) m_World->removeCollisionObject(collider->m_Object.get());
    // The colliders keep their Bullet objects; clearing the flag stops them from counting as
    // members of a world that is going away.
    collider->m_InWorld = false;
  }
}

PhysicsWorld& PhysicsWorld::Current() { return Runtime::Current().Extension<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Add(Collider* collider) {
  // A second entry would make SyncTransforms visit the collider twice, so adding it again does
  // nothing.
  if (std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end()) return;
  m_Colliders.push_back(collider);
  // A new collider is placed at once, so queries right after adding it find it.
  SyncOne(*collider);
}

// Drops the list entry only; the collider's Bullet object and its m_InWorld flag are not touched
// here.
void PhysicsWorld::Remove(Collider* collider) { std::erase(m_Colliders, collider); }

void PhysicsWorld::Add(Collider2D* collider) {
  if (std::find(m_Colliders2D.begin(), m_Colliders2D.end(), collider) == m_Colliders2D.end()) {
    m_Colliders2D.push_back(collider);
  }
}

void PhysicsWorld::Remove(Collider2D* collider) { std::erase(m_Colliders2D, collider); }

namespace {
// A btTransform carries no scale, which is why SyncOne puts the node's scale on the shape instead.
btTransform ToBullet(Vector3 position, const Quaternion& rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                     btVector3(position.x, position.y, position.z));
}
}  // namespace

// Runs in a fixed order: membership, then shape, then transform. The invariant it keeps is that
// m_InWorld is true exactly while m_World holds the object, so each add or remove changes the flag
// beside it.
void PhysicsWorld::SyncOne(Collider& c) {
  const bool active = c.isActiveAndEnabled();
  if (!active) {
    if (c.m_InWorld) {
      m_World->removeCollisionObject(c.m_Object.get());
      c.m_InWorld = false;
    }
    return;
  }
  auto* mesh = dynamic_cast<MeshCollider*>(&c);
  // A mesh can be edited in place, so its version is compared as well as the dirty flag.
  if (mesh && mesh->m_Mesh && mesh->m_Mesh->version() != mesh->m_MeshVersion) c.m_ShapeDirty = true;
  // The mesh was taken away while a shape built from it remains; the rebuild drops that shape.
  if (mesh && !mesh->m_Mesh && mesh->m_Shape) c.m_ShapeDirty = true;
  if (c.m_ShapeDirty) {
    if (c.m_InWorld) {
      m_World->removeCollisionObject(c.m_Object.get());
      c.m_InWorld = false;
    }
    // The object points at the shape without owning it, so it leaves the world and is destroyed
    // before the shape is replaced.
    c.m_Object.reset();
    c.m_Shape = c.MakeShape();
    c.m_ShapeDirty = false;
    // A zero matrix equals no ordinary node transform, so the new object gets its placement below.
    c.m_Synced = Matrix4x4::zero;
    // Without a shape there is no object either, and the collider stays out of the world until its
    // shape is marked dirty again.
    if (!c.m_Shape) return;
    c.m_Object = std::make_unique<btCollisionObject>();
    c.m_Object->setCollisionShape(c.m_Shape.get());
    // FixedStep gets from a contact back to the collider through this pointer.
    c.m_Object->setUserPointer(&c);
    c.m_Object->setCollisionFlags(c.m_Object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  if (!c.m_Object) return;
  const Scenode& n = *c.node();
  const Matrix4x4 m = n.localToWorldMatrix();
  // An unmoved collider already in the world costs only this comparison. One that is rejoining is
  // placed again even if its matrix is the same.
  if (!m.ExactlyEquals(c.m_Synced) || !c.m_InWorld) {
    c.m_Synced = m;
    const Vector3 scale = n.lossyScale();
    // Mirroring must not give the shape a negative size: a scale of (-2, 1, 1) becomes (2, 1, 1).
    const Vector3 absScale(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    if (dynamic_cast<SphereCollider*>(&c)) {
      // A sphere cannot be stretched per axis, so the largest scale wins: (1, 3, 2) scales the
      // radius by 3.
      const float s = std::max({absScale.x, absScale.y, absScale.z});
      c.m_Shape->setLocalScaling(btVector3(s, s, s));
    } else {
      c.m_Shape->setLocalScaling(btVector3(absScale.x, absScale.y, absScale.z));
    }
    // The shape's centre is in the node's scaled space.
    const Vector3 center = n.TransformPoint(c.shapeCenter());
    c.m_Object->setWorldTransform(ToBullet(center, n.rotation()));
    if (!c.m_InWorld) {
      m_World->addCollisionObject(c.m_Object.get());
      c.m_InWorld = true;
    } else {
      // The broadphase still has the box of the old position; without this update, pairs would be
      // sought there.
      m_World->updateSingleAabb(c.m_Object.get());
    }
  }
}

void PhysicsWorld::SyncTransforms() {
  for (Collider* c : m_Colliders) SyncOne(*c);
}

// With automatic sync off, queries see the transforms of the last sync.
void PhysicsWorld::PrepareQuery() {
  if (PhysicsSettings::autoSyncTransforms()) SyncTransforms();
}

void PhysicsWorld::FixedStep() {
  // When simulation is off, m_Pairs stays as it was, so no enter or exit is sent.
  if (!PhysicsSettings::autoSimulation()) return;
  SyncTransforms();
  m_World->performDiscreteCollisionDetection();

  std::set<Pair> now;
  const int manifolds = m_Dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
    bool touching = false;
    for (int p = 0; p < manifold->getNumContacts() && !touching; ++p) {
      // Bullet also keeps contact points for shapes that are close but still apart. A distance of
      // 0.01 is a gap and does not count; 0 or less is touching.
      touching = manifold->getContactPoint(p).getDistance() <= 0.0f;
    }
    if (!touching) continue;
    auto* a = static_cast<Collider*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<Collider*>(manifold->getBody1()->getUserPointer());
    if (a == nullptr || b == nullptr || a == b) continue;
    if (!a->isTrigger() && !b->isTrigger()) continue;
    if (a->node() == b->node()) continue;
    // One order per pair gives it the same key in every step: ids 7 and 3 are stored as (3, 7)
    // whichever body Bullet lists first.
    if (b->GetInstanceID() < a->GetInstanceID()) std::swap(a, b);
    now.insert(Pair{a->GetInstanceID(), b->GetInstanceID(), Ref<Collider>(a), Ref<Collider>(b)});
  }

  auto notify = [](Collider& self, Collider& other, bool enter) {
    Scenode* node = self.node();
    if (node == nullptr) return;
    // The list is copied because a handler may add or remove components on the node while the loop
    // runs.
    const std::vector<Component*> components = node->components();
    for (Component* component : components) {
      if (component->IsDestroyed() || other.IsDestroyed()) continue;
      if (auto* handler = dynamic_cast<ITriggerHandler*>(component)) {
        GuardedCall(component, [&] {
          if (enter) {
            handler->OnTriggerEnter(other);
          } else {
            handler->OnTriggerExit(other);
          }
        });
      }
    }
  };
  const std::set<Pair> before = std::move(m_Pairs);
  // The new pairs are stored before any handler runs, so triggerPairCount already gives this
  // step's result. The loops below walk local sets that handlers cannot reach.
  m_Pairs = now;
  for (const Pair& pair : now) {
    // Only new pairs enter: with (3, 7) before and (3, 7), (3, 9) now, just (3, 9) is notified.
    if (before.count(pair)) continue;
    Collider* a = pair.first.Get();
    Collider* b = pair.second.Get();
    if (a && b) notify(*a, *b, true);
    // The first call may have destroyed either collider; notify tests the other collider again
    // before each handler.
    if (a && b) notify(*b, *a, true);
  }
  for (const Pair& pair : before) {
    if (now.count(pair)) continue;
    Collider* a = pair.first.Get();
    Collider* b = pair.second.Get();
    // A pair that ended because a collider was disabled or destroyed ends silently.
    if (a == nullptr || b == nullptr || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    notify(*a, *b, false);
    notify(*b, *a, false);
  }
}

}  // namespace vg::engine
