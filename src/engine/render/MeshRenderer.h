#pragma once
// A mesh filter holds the mesh a mesh renderer on the same node draws; the skinned renderer
// deforms its mesh by bones.
//
// MeshFilter::mesh() gives the filter its own copy of the shared mesh on first use (as the
// engine does), destroyed with the filter; sharedMesh() never copies.

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace vg::engine {

class Scenode;

class MeshFilter final : public Component {
 public:
  const Ref<Mesh>& sharedMesh() const { return m_Shared; }
  void SetSharedMesh(Ref<Mesh> mesh);
  Ref<Mesh> mesh();
  void SetMesh(Ref<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

 protected:
  // The renderer on the node reads its bounds through the filter: each change is reported.
  void AttachedToNode() override;
  void DestroyNow() override;

 private:
  Ref<Mesh> m_Shared;
  Ref<Mesh> m_Instance;
};

class MeshRenderer final : public Renderer {
 public:
  // The mesh filter's mesh bounds (a zero box without one).
  Bounds localBounds() const override;
  bool reportsBoundsChanges() const override { return true; }

 private:
  // The node's filter, looked up again once it is gone (culling asks every frame).
  mutable Ref<MeshFilter> m_Filter;
};

class SkinnedMeshRenderer final : public Renderer {
 public:
  const Ref<Mesh>& sharedMesh() const { return m_Mesh; }
  void SetSharedMesh(Ref<Mesh> mesh) {
    m_Mesh = std::move(mesh);
    LocalBoundsChanged();
  }
  // One node per bind pose of the mesh.
  const std::vector<Ref<Scenode>>& bones() const { return m_Bones; }
  void SetBones(std::vector<Ref<Scenode>> bones) { m_Bones = std::move(bones); }
  const Ref<Scenode>& rootBone() const { return m_RootBone; }
  void SetRootBone(Ref<Scenode> bone) { m_RootBone = std::move(bone); }
  bool updateWhenOffscreen = false;

  // The mesh in its current pose, in this renderer's local space: positions and normals skinned
  // by the bone weights, every other attribute and the indices copied. Without bone weights or
  // with a bone missing, the unskinned mesh is copied (error logged for a missing bone).
  // useScale false removes the renderer node's scale, as the engine's default bake does.
  void BakeMesh(Mesh& out, bool useScale = false) const;

  Bounds localBounds() const override;
  bool reportsBoundsChanges() const override { return true; }
  void SetLocalBounds(const Bounds& bounds) {
    m_LocalBounds = bounds;
    m_HasLocalBounds = true;
    LocalBoundsChanged();
  }

 private:
  Ref<Mesh> m_Mesh;
  std::vector<Ref<Scenode>> m_Bones;
  Ref<Scenode> m_RootBone;
  Bounds m_LocalBounds;
  bool m_HasLocalBounds = false;
};

}  // namespace vg::engine
