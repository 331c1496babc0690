/*
 * Awake caches the camera and its pipeline data, and each switch then runs through ApplyRenderer,
 * which finishes its checks before it changes the camera. It takes entry 0 of the given asset,
 * lets FindOrInjectRenderer turn that into an index in the active pipeline's list, and passes the
 * index to the camera data. Both lists are reached through one static accessor, which stays null
 * until the first instance wakes.
 */
#include "art/rendering/CameraRendererSwitcher.h"

#include <string>

#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"

namespace vg::art {

namespace {

CameraRendererSwitcher::RendererDataList* ForwardRendererDataList(engine::RenderPipelineAsset& asset) {
  return asset.rendererDataList();
}

}  // namespace

CameraRendererSwitcher::RendererDataListAccess CameraRendererSwitcher::_rendererDataListField = nullptr;

// On a node without a camera both references stay empty, and ApplyRenderer later stops at its
// camera data check.
void CameraRendererSwitcher::Awake() {
  if (auto* camera = GetComponent<engine::Camera>()) {
    _camera = camera;
    _cameraData = engine::AdditionalCameraData::GetOrAdd(*camera);
  }
  if (_rendererDataListField == nullptr) _rendererDataListField = &ForwardRendererDataList;
}

void CameraRendererSwitcher::OnEnable() {
  // An empty asset is skipped here, so enabling an unconfigured component does not log the warning
  // that an explicit Apply gives.
  if (applyOnEnable && pipelineAsset) ApplyRenderer(pipelineAsset);
}

std::string CameraRendererSwitcher::Describe() const {
  const engine::Scenode* owner = node();
  return std::string(kLogTag) + " " + (owner != nullptr ? owner->GetName() : std::string());
}

void CameraRendererSwitcher::Apply() { ApplyRenderer(pipelineAsset); }

void CameraRendererSwitcher::ApplyRenderer(const engine::Ref<engine::RenderPipelineAsset>& asset) {
  engine::RenderPipelineAsset* target = asset.Get();
  if (target == nullptr) {
    engine::Debug::LogWarning(Describe() + ": Pipeline Asset 为空，跳过。", this);
    return;
  }
  if (!_cameraData) {
    engine::Debug::LogError(Describe() + ": 相机的管线数据不可用。", this);
    return;
  }
  const RendererData renderer = GetRendererData(target, 0);
  if (!renderer) {
    engine::Debug::LogError(Describe() + ": 无法从 " + target->GetName() + " 获取默认 Renderer。", this);
    return;
  }
  // The index has to refer to the active pipeline's list, which may belong to a different asset
  // than the one passed in.
  engine::RenderPipelineAsset* active = engine::RenderPipelineManager::currentPipeline();
  if (active == nullptr || !active->isScriptableForward()) {
    engine::Debug::LogError(std::string(kLogTag) + " 当前未使用可编程前向管线，无法切换 Renderer。", this);
    return;
  }
  const int index = FindOrInjectRenderer(*active, renderer);
  if (index < 0) {
    engine::Debug::LogError(Describe() + ": 注入 Renderer 失败。", this);
    return;
  }
  _cameraData->SetRenderer(index);
  _injectedIndex = index;
  // Apply passes this very member by reference, so this can be a self-assignment.
  pipelineAsset = asset;
  SyncTextureSettings(target);
}

CameraRendererSwitcher::RendererData CameraRendererSwitcher::GetRendererData(engine::RenderPipelineAsset* asset,
                                                                             int idx) {
  if (_rendererDataListField == nullptr || asset == nullptr) return nullptr;
  const RendererDataList* list = _rendererDataListField(*asset);
  if (list == nullptr || idx < 0 || idx >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<std::size_t>(idx)];
}

int CameraRendererSwitcher::FindOrInjectRenderer(engine::RenderPipelineAsset& active, const RendererData& renderer) {
  if (_rendererDataListField == nullptr) {
    engine::Debug::LogError(std::string(kLogTag) + " 无法访问管线的 Renderer 列表，管线版本可能不兼容。", this);
    return -1;
  }
  RendererDataList* list = _rendererDataListField(active);
  if (list == nullptr) {
    engine::Debug::LogError(std::string(kLogTag) + " " + active.GetName() + " 没有 Renderer 列表。", this);
    return -1;
  }
  // Compares shared pointers, so identity counts and not equal settings. With a list of A and B,
  // renderer C is appended as index 2; applying it again finds 2 and the list does not grow.
  for (std::size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i] == renderer) return static_cast<int>(i);
  }
  list->push_back(renderer);
  return static_cast<int>(list->size()) - 1;
}

void CameraRendererSwitcher::SyncTextureSettings(const engine::RenderPipelineAsset* asset) {
  engine::AdditionalCameraData* data = _cameraData.Get();
  if (data == nullptr || asset == nullptr) return;
  if (asset->supportsCameraDepthTexture) data->SetRequiresDepthTexture(true);
  if (asset->supportsCameraOpaqueTexture) data->SetRequiresColorTexture(true);
}

// Leaves pipelineAsset and the texture requests as they are, so enabling the component again with
// applyOnEnable set repeats the switch.
void CameraRendererSwitcher::ResetToDefault() {
  engine::AdditionalCameraData* data = _cameraData.Get();
  if (data == nullptr) return;
  data->SetRenderer(0);
  _injectedIndex = -1;
}

}  // namespace vg::art
