/*
 * Ties a collider's life to the physics world and builds the Bullet shape for boxes, spheres and
 * meshes. Attaching registers the collider; a setter stores its value and calls ShapeChanged,
 * which marks the shape stale and asks the world to refresh it. Teardown follows the borrowing:
 * the collision object leaves Bullet's world and is freed, then the shape, then the mesh arrays
 * the shape reads.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

Collider::Collider() = default;
// Defined here because the unique_ptr members need the complete Bullet types to delete them, and
// the header only declares those.
Collider::~Collider() = default;

void Collider::AttachedToNode() { PhysicsWorld::Current().Add(this); }

void Collider::DestroyNow() {
  ReleaseShape();
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Remove(this);
  Component::DestroyNow();
}

void Collider::ReleaseShape() {
  if (m_InWorld && m_Object) {
    // Bullet's world holds a plain pointer to the object, so it must be taken out before it is
    // freed.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->world().removeCollisionObject(m_Object.get());
  }
  m_InWorld = false;
  // The object points at the shape without owning it, hence object first, shape second.
  m_Object.reset();
  m_Shape.reset();
  m_ShapeDirty = true;
}

void Collider::SetEnabled(bool enabled) {
  m_Enabled = enabled;
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Refresh(*this);
}

bool Collider::isActiveAndEnabled() const {
  return m_Enabled && !IsDestroyed() && node() != nullptr && node()->activeInHierarchy();
}

void Collider::ShapeChanged() {
  // A new shape takes effect at once (only transforms wait for the sync).
  m_ShapeDirty = true;
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->Refresh(*this);
}

Bounds Collider::bounds() const {
  if (!m_Object || !m_Shape) return Bounds();
  btVector3 lo, hi;
  m_Shape->getAabb(m_Object->getWorldTransform(), lo, hi);
  Bounds b;
  b.SetMinMax(Vector3(lo.x(), lo.y(), lo.z()), Vector3(hi.x(), hi.y(), hi.z()));
  return b;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
  // The box around the shape bounds the answer; exact for boxes without rotation.
  const Bounds b = bounds();
  // Clamps each axis on its own: for a box from 0 to 1, (2, 0.5, -3) gives (1, 0.5, 0). A point
  // inside comes back unchanged.
  return Vector3::Max(b.min(), Vector3::Min(b.max(), position));
}

// ---- BoxCollider ----

void BoxCollider::SetCenter(Vector3 center) {
  m_Center = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  m_Size = Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() {
  // Bullet takes half extents. The centre is not part of the shape; it is reported through
  // shapeCenter.
  auto box = std::make_unique<btBoxShape>(btVector3(m_Size.x * 0.5f, m_Size.y * 0.5f, m_Size.z * 0.5f));
  // Thin boxes: the margin must not exceed the smallest half extent.
  const float smallest = std::min({m_Size.x, m_Size.y, m_Size.z}) * 0.5f;
  if (smallest < box->getMargin()) box->setMargin(std::max(0.0f, smallest));
  return box;
}

// ---- SphereCollider ----

void SphereCollider::SetCenter(Vector3 center) {
  m_Center = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  m_Radius = std::fabs(radius);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() {
  return std::make_unique<btSphereShape>(m_Radius);
}

// ---- MeshCollider ----

MeshCollider::MeshCollider() = default;
// The base destructor would run only after this class's arrays are gone, while the shape still
// points into them, so the shape is released here first.
MeshCollider::~MeshCollider() { ReleaseShape(); }

void MeshCollider::SetSharedMesh(Ref<Mesh> mesh) {
  m_Mesh = std::move(mesh);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() {
  // Drops the arrays an earlier shape borrowed, so that shape must not be used once this has
  // begun.
  m_TriangleData.reset();
  m_Indices.clear();
  m_Positions.clear();
  const Mesh* mesh = m_Mesh.Get();
  if (mesh == nullptr) return nullptr;
  // Records which state of the mesh was copied, so a later change can be told by comparing
  // versions.
  m_MeshVersion = mesh->version();
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    if (mesh->GetTopology(s) != MeshTopology::Triangles) continue;
    const auto& indices = mesh->GetIndicesView(s);
    m_Indices.insert(m_Indices.end(), indices.begin(), indices.end());
  }
  if (m_Indices.size() < 3) return nullptr;
  // All vertices are copied, even those of skipped sub-meshes, so the indices fit without
  // renumbering.
  for (const Vector3& v : mesh->vertices()) {
    m_Positions.push_back(v.x);
    m_Positions.push_back(v.y);
    m_Positions.push_back(v.z);
  }
  // Bullet keeps only the pointers and strides given here, so both vectors must stay unchanged
  // while the shape lives. Six indices make two triangles.
  m_TriangleData = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(m_Indices.size() / 3), m_Indices.data(), static_cast<int>(3 * sizeof(int)),
      mesh->vertexCount(), m_Positions.data(), static_cast<int>(3 * sizeof(float)));
  return std::make_unique<btBvhTriangleMeshShape>(m_TriangleData.get(), true);
}

}  // namespace vg::engine
