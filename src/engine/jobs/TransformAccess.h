#pragma once
// What a transform job sees of one entry of its TransformAccessArray: the node's pose, read and
// written through the node's own getters and setters. Valid while the job runs; an entry whose
// node was destroyed (or was null) before the job was scheduled is not valid, and touching it
// throws MissingReferenceError (reported at the job's Complete()). A node destroyed while the job
// runs is not valid from then on, so a job that tests isValid() before it writes skips it (the
// node's memory must outlive the job: destroyed objects stay until the end of the frame, and an
// owner whose job runs past it keeps them pinned).

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

class TransformAccess {
 public:
  explicit TransformAccess(Scenode* node = nullptr) : m_Node(node) {}

  bool isValid() const { return m_Node != nullptr && !m_Node->IsDestroyed(); }

  Vector3 position() const { return Node().position(); }
  void SetPosition(const Vector3& world) { Node().SetPosition(world); }
  Quaternion rotation() const { return Node().rotation(); }
  void SetRotation(const Quaternion& world) { Node().SetRotation(world); }
  Vector3 localPosition() const { return Node().localPosition(); }
  void SetLocalPosition(const Vector3& local) { Node().SetLocalPosition(local); }
  Quaternion localRotation() const { return Node().localRotation(); }
  void SetLocalRotation(const Quaternion& local) { Node().SetLocalRotation(local); }
  Vector3 localScale() const { return Node().localScale(); }
  void SetLocalScale(const Vector3& scale) { Node().SetLocalScale(scale); }
  Matrix4x4 localToWorldMatrix() const { return Node().localToWorldMatrix(); }
  Matrix4x4 worldToLocalMatrix() const { return Node().worldToLocalMatrix(); }

 private:
  Scenode& Node() const {
    if (m_Node == nullptr) ThrowInvalid();
    return *m_Node;
  }
  [[noreturn]] static void ThrowInvalid();

  Scenode* m_Node;
};

}  // namespace vg::engine
