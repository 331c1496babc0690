/*
 * Supplies local bounds for plain and skinned renderers and bakes a skinned mesh's current pose
 * into another mesh. A MeshRenderer takes its bounds from its filter's shared mesh, so the filter
 * reports to RenderWorld when it is attached, given a mesh or destroyed. BakeMesh builds one
 * matrix per bind pose from the bone nodes, then blends each vertex from up to four of them.
 */
#include "engine/render/MeshRenderer.h"

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void MeshFilter::SetSharedMesh(Ref<Mesh> mesh) {
  m_Shared = std::move(mesh);
  RenderWorld::BoundsSourcesChanged();
}

void MeshFilter::AttachedToNode() { RenderWorld::BoundsSourcesChanged(); }

// An instance that is still the shared mesh is returned as is. If SetSharedMesh has put another
// mesh in since, the old instance is destroyed and a new copy made from the current one.
Ref<Mesh> MeshFilter::mesh() {
  if (m_Instance && m_Instance == m_Shared) return m_Instance;
  Mesh* source = m_Shared.Get();
  if (source == nullptr) return nullptr;
  if (Mesh* old = m_Instance.Get()) Object::Destroy(old);
  Ref<Mesh> copy = Object::Create<Mesh>();
  copy->SetName(source->GetName() + " Instance");
  copy->CopyFrom(*source);
  m_Instance = copy;
  // From here on sharedMesh() returns the copy too, which lets the next mesh() call return early.
  SetSharedMesh(copy);
  return copy;
}

void MeshFilter::DestroyNow() {
  if (Mesh* instance = m_Instance.Get()) Object::Destroy(instance);
  RenderWorld::BoundsSourcesChanged();
  Component::DestroyNow();
}

Bounds MeshRenderer::localBounds() const {
  if (!m_Filter) m_Filter = GetComponent<MeshFilter>();
  const MeshFilter* filter = m_Filter.Get();
  const Mesh* mesh = filter ? filter->sharedMesh().Get() : nullptr;
  return mesh ? mesh->bounds() : Bounds();
}

Bounds SkinnedMeshRenderer::localBounds() const {
  if (m_HasLocalBounds) return m_LocalBounds;
  const Mesh* mesh = m_Mesh.Get();
  return mesh ? mesh->bounds() : Bounds();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out, bool useScale) const {
  const Mesh* source = m_Mesh.Get();
  if (source == nullptr) {
    out.Clear();
    return;
  }
  // Copied first, so that the early returns below leave the unskinned mesh in out.
  out.CopyFrom(*source);
  const auto& weights = source->boneWeights();
  const auto& bindposes = source->bindposes();
  if (weights.empty() || bindposes.empty()) return;

  // Skinning matrices, into this renderer's local space.
  Matrix4x4 worldToRenderer = Matrix4x4::identity;
  // Without a node the matrix stays identity and the result is in world space.
  if (const Scenode* n = node()) {
    worldToRenderer = useScale ? n->worldToLocalMatrix()
                               : Matrix4x4::TRS(n->position(), n->rotation(), Vector3::one).inverse();
  }
  std::vector<Matrix4x4> skin(bindposes.size(), Matrix4x4::identity);
  for (std::size_t i = 0; i < bindposes.size(); ++i) {
    const Scenode* bone = i < m_Bones.size() ? m_Bones[i].Get() : nullptr;
    if (bone == nullptr) {
      Debug::LogError(fmt::format("SkinnedMeshRenderer '{}': bone {} is missing; the mesh is "
                                  "baked unskinned.",
                                  GetName(), i));
      return;
    }
    // Read right to left: the bind pose takes mesh space to bone space, the bone takes it to
    // world, the last step to the renderer.
    skin[i] = worldToRenderer * bone->localToWorldMatrix() * bindposes[i];
  }
  const auto& positions = source->vertices();
  const auto& normals = source->normals();
  std::vector<Vector3> skinned(positions.size());
  std::vector<Vector3> skinnedNormals(normals.size());
  auto boneMatrix = [&](int index) -> const Matrix4x4* {
    return index >= 0 && static_cast<std::size_t>(index) < skin.size() ? &skin[static_cast<std::size_t>(index)] : nullptr;
  };
  for (std::size_t v = 0; v < positions.size(); ++v) {
    const BoneWeight& w = weights[v];
    const int indices[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
    const float amounts[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
    Vector3 p(0, 0, 0), n(0, 0, 0);
    for (int k = 0; k < 4; ++k) {
      if (amounts[k] == 0.0f) continue;
      const Matrix4x4* m = boneMatrix(indices[k]);
      if (m == nullptr) continue;
      // Weights 0.75 and 0.25 on transformed points with x = 2 and x = 4 add up to 1.5 + 1 = 2.5.
      p += m->MultiplyPoint3x4(positions[v]) * amounts[k];
      if (v < normals.size()) n += m->MultiplyVector(normals[v]) * amounts[k];
    }
    skinned[v] = p;
    if (v < normals.size()) skinnedNormals[v] = n.normalized();
  }
  out.SetVertices(skinned);
  if (!skinnedNormals.empty()) out.SetNormals(skinnedNormals);
  // The bounds copied from the source belong to the unskinned pose.
  out.RecalculateBounds();
}

}  // namespace vg::engine
