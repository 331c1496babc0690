#pragma once
// Colliders: shapes in the runtime's collision world (Bullet's), used by ray casts, overlap
// queries and trigger notices. A collider follows its node's position, rotation and scale when
// the world syncs transforms: in every fixed step, on Physics::SyncTransforms, and before each
// query when Physics autoSyncTransforms is on. It takes part while enabled on an active node.
//
// Triggers: each fixed step, after the behaviours' FixedUpdate, components on both nodes that
// implement ITriggerHandler hear OnTriggerEnter when a pair with a trigger starts overlapping
// and OnTriggerExit when it stops (each call guarded). A pair whose collider is disabled or
// destroyed is dropped without a notice, as the engine does.

#include <memory>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

class btCollisionObject;
class btCollisionShape;
class btTriangleIndexVertexArray;

namespace vg::engine {

class Collider;

class ITriggerHandler {
 public:
  virtual ~ITriggerHandler() = default;
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  bool isTrigger() const { return m_IsTrigger; }
  void SetIsTrigger(bool trigger) { m_IsTrigger = trigger; }
  // Enabled, on an active node, not destroyed.
  bool isActiveAndEnabled() const;
  // The world-space box around the shape, as of the last transform sync.
  Bounds bounds() const;
  // The point on (or in) the collider closest to `position`, as of the last sync.
  Vector3 ClosestPoint(Vector3 position) const;

 protected:
  Collider();
  void DestroyNow() override;
  // Builds the shape in the node's space, unscaled (the world applies the node's scale).
  virtual std::unique_ptr<btCollisionShape> MakeShape() = 0;
  // The shape's offset within the node.
  virtual Vector3 shapeCenter() const { return Vector3(0, 0, 0); }
  // Call after a change of the shape's parameters.
  void ShapeChanged();
  // Takes the collider out of the world and frees its shape (shapes that borrow data from the
  // derived class go before that data).
  void ReleaseShape();

 private:
  friend class PhysicsWorld;
  void AttachedToNode() override;

  bool m_Enabled = true;
  bool m_IsTrigger = false;
  bool m_InWorld = false;
  bool m_ShapeDirty = true;
  std::unique_ptr<btCollisionShape> m_Shape;
  std::unique_ptr<btCollisionObject> m_Object;
  // The transform last handed to the world.
  Matrix4x4 m_Synced = Matrix4x4::zero;
};

class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 center);
  // Full size; negative components count as their absolute values.
  Vector3 size() const { return m_Size; }
  void SetSize(Vector3 size);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape() override;
  Vector3 shapeCenter() const override { return m_Center; }

 private:
  Vector3 m_Center{0, 0, 0};
  Vector3 m_Size{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 center);
  float radius() const { return m_Radius; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape() override;
  Vector3 shapeCenter() const override { return m_Center; }

 private:
  Vector3 m_Center{0, 0, 0};
  float m_Radius = 0.5f;
};

// The triangles of a mesh (its triangle sub-meshes). A mesh without triangles collides with
// nothing. Changes to the mesh are picked up at the next transform sync.
class MeshCollider final : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;
  const Ref<Mesh>& sharedMesh() const { return m_Mesh; }
  void SetSharedMesh(Ref<Mesh> mesh);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape() override;

 private:
  friend class PhysicsWorld;
  Ref<Mesh> m_Mesh;
  std::uint64_t m_MeshVersion = 0;
  std::vector<int> m_Indices;
  std::vector<float> m_Positions;
  std::unique_ptr<btTriangleIndexVertexArray> m_TriangleData;
};

}  // namespace vg::engine
