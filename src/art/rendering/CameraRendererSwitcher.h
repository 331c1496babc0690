#pragma once
// Makes one camera render with the default (first) renderer of a given pipeline asset. The
// renderer is looked for in the renderer list of the pipeline asset in use and added to its end
// when missing; the camera then selects it by index, and asks for the depth and opaque textures
// the given asset requires. Used by the UI's model displays, whose cameras render models into
// textures with a renderer of their own.
//
// Every failure is logged (a warning for a missing asset, errors otherwise) and leaves the
// camera's renderer selection as it was. Renderers added to the active asset stay in its list.

#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/Behaviour.h"

namespace vg::art {

class CameraRendererSwitcher final : public engine::Behaviour {
 public:
  using RendererData = std::shared_ptr<engine::ScriptableRenderer>;
  using RendererDataList = std::vector<RendererData>;
  // How the renderer-data list of a pipeline asset is reached (null: not reachable).
  using RendererDataListAccess = RendererDataList* (*)(engine::RenderPipelineAsset& asset);

  static constexpr const char* kLogTag = "[CameraRendererSwitcher]";

  // The asset whose default renderer the camera shall use; set by a successful ApplyRenderer.
  engine::Ref<engine::RenderPipelineAsset> pipelineAsset;
  bool applyOnEnable = true;

  // ApplyRenderer(pipelineAsset).
  void Apply();
  // Selects the default renderer of `asset` for this camera.
  void ApplyRenderer(const engine::Ref<engine::RenderPipelineAsset>& asset);
  // Entry `idx` of the asset's renderer list; null when the list cannot be reached, the asset
  // or its list is missing, or `idx` is outside it.
  static RendererData GetRendererData(engine::RenderPipelineAsset* asset, int idx);
  // The position of `renderer` in the active asset's list, after adding it to the end when it is
  // not there; -1 (error logged) when the list cannot be reached or the asset has none.
  int FindOrInjectRenderer(engine::RenderPipelineAsset& active, const RendererData& renderer);
  // Switches the camera's depth and colour texture requests on where the asset requires them;
  // never off. Nothing without camera data or asset.
  void SyncTextureSettings(const engine::RenderPipelineAsset* asset);
  // The camera goes back to renderer 0.
  void ResetToDefault();

  int injectedIndex() const { return _injectedIndex; }
  engine::Camera* camera() const { return _camera.Get(); }
  engine::AdditionalCameraData* cameraData() const { return _cameraData.Get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  std::string Describe() const;

  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::AdditionalCameraData> _cameraData;
  int _injectedIndex = -1;
  // Resolved when the first switcher wakes; the same for every runtime of the process.
  static RendererDataListAccess _rendererDataListField;
};

}  // namespace vg::art
