#include "engine/jobs/TransformAccess.h"

#include "engine/scene/Scenode.h"

namespace vg::engine {

Scenode& TransformAccess::Node() const {
  if (m_Node == nullptr) {
    throw MissingReferenceError("The transform of this job entry has been destroyed or was never set.");
  }
  return *m_Node;
}

Vector3 TransformAccess::position() const { return Node().position(); }
void TransformAccess::SetPosition(const Vector3& world) { Node().SetPosition(world); }
Quaternion TransformAccess::rotation() const { return Node().rotation(); }
void TransformAccess::SetRotation(const Quaternion& world) { Node().SetRotation(world); }
Vector3 TransformAccess::localPosition() const { return Node().localPosition(); }
void TransformAccess::SetLocalPosition(const Vector3& local) { Node().SetLocalPosition(local); }
Quaternion TransformAccess::localRotation() const { return Node().localRotation(); }
void TransformAccess::SetLocalRotation(const Quaternion& local) { Node().SetLocalRotation(local); }
Vector3 TransformAccess::localScale() const { return Node().localScale(); }
void TransformAccess::SetLocalScale(const Vector3& scale) { Node().SetLocalScale(scale); }
Matrix4x4 TransformAccess::localToWorldMatrix() const { return Node().localToWorldMatrix(); }
Matrix4x4 TransformAccess::worldToLocalMatrix() const { return Node().worldToLocalMatrix(); }

}  // namespace vg::engine
