/*
 * Copies the triangles of the navigation mesh into a mesh of its own and draws them with a
 * material loaded by address. Show records the wish in _visible, then either rebuilds at once or
 * starts the load, whose success callback rebuilds if the wish still stands. The drawn mesh is a
 * snapshot, so Refresh has to be called again after the navigation mesh changes.
 */
#include "island/navmesh/NavMeshDebugRenderer.h"

#include <exception>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/runtime/PerRuntime.h"
#include "engine/navigation/NavMesh.h"

namespace vg::island {

namespace {

class RendererState final : public core::PerRuntime<RendererState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { instance = nullptr; }

  engine::Ref<NavMeshDebugRenderer> instance;
};

constexpr std::size_t kMaxAddress = 1024;

}  // namespace

NavMeshDebugRenderer* NavMeshDebugRenderer::Instance() {
  RendererState& state = RendererState::Get();
  // OnDestroy empties this slot, so the next call after a destroyed renderer builds a new node and
  // component.
  if (state.instance == nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("NavMeshDebugRenderer");
    NavMeshDebugRenderer* renderer = node->AddComponent<NavMeshDebugRenderer>();
    state.instance = renderer;
    if (renderer != nullptr) renderer->Initialise();
  }
  return state.instance.Get();
}

void NavMeshDebugRenderer::Initialise() {
  engine::Scenode* own = node();
  _meshFilter = own->AddComponent<engine::MeshFilter>();
  _meshRenderer = own->AddComponent<engine::MeshRenderer>();
  // Stays off until Refresh has both a material and triangles to draw.
  if (_meshRenderer != nullptr) _meshRenderer->SetEnabled(false);
  _mesh = engine::Object::Create<engine::Mesh>();
  _mesh->SetName("NavMeshDebugMesh");
  _mesh->SetHideFlags(engine::HideFlags::HideAndDontSave);
  if (_meshFilter != nullptr) _meshFilter->SetSharedMesh(_mesh);
}

void NavMeshDebugRenderer::Show(const std::string& materialAddress) {
  _visible = true;
  // Once a material is in, the address is ignored: a later Show with another address redraws with
  // the first material.
  if (_materialReady) {
    Refresh();
    return;
  }
  if (_materialHandle != nullptr) return;  // a load is under way
  if (materialAddress.empty() || materialAddress.size() > kMaxAddress) {
    core::GLog::Error("[NavMeshDebugRenderer] 材质加载失败: " + materialAddress.substr(0, kMaxAddress));
    return;
  }
  // The callbacks hold a Ref and not this, because the load may finish after the component is
  // destroyed; Get() then gives null and the result is passed over.
  engine::Ref<NavMeshDebugRenderer> self(this);
  // Reset before the call, since a callback may run inside LoadAssetAsync and the test after it
  // reads what that callback left.
  _materialFailed = false;
  auto handle = assets::AssetManager::LoadAssetAsync<engine::Material>(
      materialAddress,
      [self, materialAddress](const auto& loaded) {
        if (NavMeshDebugRenderer* renderer = self.Get()) renderer->OnMaterialLoaded(loaded, materialAddress);
      },
      [self, materialAddress](std::exception_ptr) {
        if (NavMeshDebugRenderer* renderer = self.Get()) renderer->DropFailedLoad(materialAddress);
      });
  if (_materialFailed || _materialReady) {
    // Settled inside the call: a failure gives the handle back now; a success keeps it.
    if (_materialFailed && handle) handle->Recycle();
    if (_materialFailed) return;
  }
  _materialHandle = handle;
}

void NavMeshDebugRenderer::DropFailedLoad(const std::string& address) {
  core::GLog::Error("[NavMeshDebugRenderer] 材质加载失败: " + address);
  _materialFailed = true;
  if (_materialHandle) _materialHandle->Recycle();
  // An empty handle is what lets the next Show get past its load check and try again.
  _materialHandle.reset();
}

void NavMeshDebugRenderer::OnMaterialLoaded(const MaterialHandle& handle, const std::string& address) {
  engine::Ref<engine::Material> material = handle ? handle->Result() : engine::Ref<engine::Material>();
  if (material == nullptr || _meshRenderer == nullptr) {
    if (handle && handle != _materialHandle) handle->Recycle();
    DropFailedLoad(address);
    return;
  }
  _materialHandle = handle;
  _meshRenderer->SetSharedMaterial(material);
  _materialReady = true;
  // Hide may have been called during the load; the material is then kept ready but nothing is
  // shown.
  if (_visible) Refresh();
}

void NavMeshDebugRenderer::Refresh() {
  if (!_materialReady || _meshFilter == nullptr || _mesh == nullptr) return;
  engine::NavMeshTriangulation triangulation = engine::NavMesh::CalculateTriangulation();
  // Returns before Clear, so an empty result leaves the last mesh and the renderer's state as they
  // were.
  if (triangulation.indices.empty()) {
    core::GLog::Warning("[NavMeshDebugRenderer] NavMesh 三角面数据为空");
    return;
  }
  // Lifts the copy so that it does not flicker against the ground: with the default offset a
  // vertex at height 1 is drawn at 1.05.
  for (engine::Vector3& vertex : triangulation.vertices) vertex.y += yOffset;
  // Cleared first, because old triangle indices could point past the end of a shorter new vertex
  // list.
  _mesh->Clear();
  _mesh->SetVertices(triangulation.vertices);
  _mesh->SetTriangles(triangulation.indices);
  _mesh->RecalculateNormals();
  if (_meshRenderer != nullptr) _meshRenderer->SetEnabled(_visible);
}

void NavMeshDebugRenderer::Hide() {
  _visible = false;
  if (_meshRenderer != nullptr) _meshRenderer->SetEnabled(false);
}

void NavMeshDebugRenderer::SetColor(float red, float green, float blue, float alpha) {
  r = red;
  g = green;
  b = blue;
  a = alpha;
  if (_meshRenderer == nullptr) return;
  // The colour is written to the shared material, so whatever else uses that material changes with
  // it.
  if (engine::Ref<engine::Material> material = _meshRenderer->sharedMaterial()) {
    material->SetColor("_Color", engine::Color(r, g, b, a));
  }
}

void NavMeshDebugRenderer::OnDestroy() {
  // The mesh was created on its own and is not part of the node, so it is destroyed by hand.
  if (_mesh != nullptr) engine::Object::Destroy(_mesh.Get());
  if (_materialHandle) _materialHandle->Recycle();
  _materialHandle.reset();
  // TryGet may give null, for which there is nothing to clear. The comparison keeps a renderer
  // from emptying a slot that holds another one.
  if (RendererState* state = RendererState::TryGet(); state != nullptr && state->instance.Get() == this) {
    state->instance = nullptr;
  }
}

}  // namespace vg::island
