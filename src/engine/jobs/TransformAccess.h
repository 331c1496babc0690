#pragma once
// What a transform job sees of one entry of its TransformAccessArray: the node's pose, read and
// written through the node's own getters and setters. Valid while the job runs; an entry whose
// node was destroyed (or was null) before the job was scheduled is not valid, and touching it
// throws MissingReferenceError (reported at the job's Complete()).

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vg::engine {

class Scenode;

class TransformAccess {
 public:
  explicit TransformAccess(Scenode* node = nullptr) : m_Node(node) {}

  bool isValid() const { return m_Node != nullptr; }

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 localPosition() const;
  void SetLocalPosition(const Vector3& local);
  Quaternion localRotation() const;
  void SetLocalRotation(const Quaternion& local);
  Vector3 localScale() const;
  void SetLocalScale(const Vector3& scale);
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

 private:
  Scenode& Node() const;

  Scenode* m_Node;
};

}  // namespace vg::engine
