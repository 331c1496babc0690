#pragma once
// Shows the runtime's navigation mesh as a translucent mesh lifted a little above it, for
// inspecting where units can walk. One renderer per runtime on its own scene node, created on
// first use. The material arrives through a pooled load; a failed load gives its handle back,
// so the next Show tries again.

#include <memory>
#include <string>

#include "assets/manager/PoolAssetHandle.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"

namespace vg::island {

class NavMeshDebugRenderer final : public engine::Behaviour {
 public:
  static NavMeshDebugRenderer* Instance();

  void Show(const std::string& materialAddress);
  void Hide();
  void Refresh();
  void SetColor(float r, float g, float b, float a);

  bool visible() const { return _visible; }
  bool materialReady() const { return _materialReady; }
  bool loading() const { return _materialHandle != nullptr && !_materialReady; }
  engine::Mesh* mesh() const { return _mesh.Get(); }
  const assets::PoolAssetHandle<engine::Material>* materialHandle() const { return _materialHandle.get(); }
  engine::MeshRenderer* meshRenderer() const { return _meshRenderer.Get(); }

  float r = 0.0f;
  float g = 1.0f;
  float b = 0.0f;
  float a = 0.3f;
  float yOffset = 0.05f;

 protected:
  void OnDestroy() override;

 private:
  void Initialise();
  using MaterialHandle = std::shared_ptr<assets::PoolAssetHandle<engine::Material>>;
  void OnMaterialLoaded(const MaterialHandle& handle, const std::string& address);
  void DropFailedLoad(const std::string& address);

  engine::Ref<engine::MeshFilter> _meshFilter;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::Mesh> _mesh;
  bool _visible = false;
  bool _materialReady = false;
  std::shared_ptr<assets::PoolAssetHandle<engine::Material>> _materialHandle;
  bool _materialFailed = false;  // the last load failed (also when it failed inside the call)
};

}  // namespace vg::island
