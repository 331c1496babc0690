#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

// The "Render" phase follows the runtime's "GUI" from the moment the world is made.
RenderWorld::RenderWorld(Runtime& runtime)
    : m_Runtime(runtime), m_Phase(runtime.Loop().InsertPhaseAfter("GUI", "Render", [this] { RenderFrame(); })) {}

RenderWorld::~RenderWorld() {
  m_Runtime.Loop().RemovePhase(m_Phase);
  // Components outlive the extension at shutdown; they must not reach back into it.
  for (Renderer* renderer : m_Renderers) renderer->m_WorldIndex = -1;
}

RenderWorld& RenderWorld::Current() { return Runtime::Current().Extension<RenderWorld>(); }

RenderWorld* RenderWorld::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<RenderWorld>() : nullptr;
}

void RenderWorld::AddCamera(Camera* camera) {
  if (std::find(m_Cameras.begin(), m_Cameras.end(), camera) == m_Cameras.end()) {
    m_Cameras.push_back(camera);
  }
}

void RenderWorld::RemoveCamera(Camera* camera) {
  std::erase(m_Cameras, camera);
  if (m_CurrentCamera == camera) m_CurrentCamera = nullptr;
}

void RenderWorld::AddRenderer(Renderer* renderer) {
  if (renderer->m_WorldIndex >= 0) return;
  renderer->m_WorldIndex = static_cast<int>(m_Renderers.size());
  m_Renderers.push_back(renderer);
}

void RenderWorld::RemoveRenderer(Renderer* renderer) {
  const int index = renderer->m_WorldIndex;
  if (index < 0 || index >= static_cast<int>(m_Renderers.size()) ||
      m_Renderers[static_cast<std::size_t>(index)] != renderer) {
    return;
  }
  Renderer* last = m_Renderers.back();
  m_Renderers[static_cast<std::size_t>(index)] = last;
  last->m_WorldIndex = index;
  m_Renderers.pop_back();
  renderer->m_WorldIndex = -1;
}

void RenderWorld::AddLight(Light* light) {
  if (std::find(m_Lights.begin(), m_Lights.end(), light) == m_Lights.end()) m_Lights.push_back(light);
}
void RenderWorld::RemoveLight(Light* light) { std::erase(m_Lights, light); }
void RenderWorld::AddVolume(Volume* volume) {
  if (std::find(m_Volumes.begin(), m_Volumes.end(), volume) == m_Volumes.end()) m_Volumes.push_back(volume);
}
void RenderWorld::RemoveVolume(Volume* volume) { std::erase(m_Volumes, volume); }

int RenderWorld::AddSortingLayer(std::string_view name) {
  for (const SortingLayerEntry& layer : m_SortingLayers) {
    if (layer.name == name) return layer.id;
  }
  m_SortingLayers.push_back({std::string(name), m_NextSortingLayerId});
  return m_NextSortingLayerId++;
}

RenderPipelineAsset* RenderWorld::currentPipeline() const {
  if (qualityLevel >= 0 && qualityLevel < static_cast<int>(qualityPipelines.size())) {
    if (RenderPipelineAsset* asset = qualityPipelines[static_cast<std::size_t>(qualityLevel)].Get()) {
      return asset;
    }
  }
  return defaultPipeline.Get();
}

const std::vector<Ref<Renderer>>& RenderWorld::VisibleRenderers(const Camera& camera) const {
  static const std::vector<Ref<Renderer>> kNone;
  for (std::size_t i = 0; i < m_FramesUsed; ++i) {
    if (m_Frames[i].camera == &camera) return m_Frames[i].visible;
  }
  return kNone;
}

std::vector<Renderer*> RenderWorld::DrawOrder(const Camera& camera) const {
  struct Key {
    Renderer* renderer;
    bool transparent;
    int layerValue;
    int order;
    float distance;
  };
  std::vector<Key> keys;
  const Vector3 eye = camera.node() ? camera.node()->position() : Vector3(0, 0, 0);
  for (const Ref<Renderer>& ref : VisibleRenderers(camera)) {
    Renderer* r = ref.Get();
    if (r == nullptr) continue;
    const Material* m = r->sharedMaterial().Get();
    const int queue = m ? m->renderQueue() : 2000;
    int layer = r->sortingLayerID();
    int order = r->sortingOrder();
    if (const SortingGroup* group = SortingGroup::Of(*r)) {
      layer = group->sortingLayerID();
      order = group->sortingOrder();
    }
    keys.push_back({r, queue >= 2500, SortingLayer::GetLayerValueFromID(layer), order,
                    (r->bounds().center - eye).sqrMagnitude()});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (!a.transparent) return a.distance < b.distance;
    if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  std::vector<Renderer*> out;
  out.reserve(keys.size());
  for (const Key& k : keys) out.push_back(k.renderer);
  return out;
}

void RenderWorld::RenderFrame() {
  if (m_Rendering) return;  // a handler asked for a nested render
  m_Rendering = true;
  ++m_RenderedFrames;
  Runtime* runtime = Runtime::TryCurrent();
  m_Recorder.BeginFrame(runtime ? runtime->TimeData().frameCount : 0);
  for (Renderer* renderer : m_Renderers) renderer->m_SeenThisFrame = false;

  m_BaseCameras.clear();
  for (Camera* camera : m_Cameras) {
    if (camera->isActiveAndEnabled() && camera->renderType() == CameraRenderType::Base) {
      m_BaseCameras.push_back(camera);
    }
  }
  // Stable by depth; an insertion sort, as std::stable_sort takes a buffer from the heap.
  for (std::size_t i = 1; i < m_BaseCameras.size(); ++i) {
    Camera* moving = m_BaseCameras[i];
    std::size_t j = i;
    for (; j > 0 && moving->depth() < m_BaseCameras[j - 1]->depth(); --j) m_BaseCameras[j] = m_BaseCameras[j - 1];
    m_BaseCameras[j] = moving;
  }

  m_FramesUsed = 0;
  m_RenderedCameras.clear();
  auto render = [&](Camera& camera) {
    if (m_FramesUsed == m_Frames.size()) m_Frames.emplace_back();
    CameraFrame& frame = m_Frames[m_FramesUsed++];
    frame.camera = &camera;
    frame.visible.clear();
    m_RenderedCameras.emplace_back(&camera);
    RenderCamera(camera, frame);
  };
  for (Camera* base : m_BaseCameras) {
    if (base->IsDestroyed() || !base->isActiveAndEnabled()) continue;
    render(*base);
    for (const Ref<Camera>& overlay : base->cameraStack()) {
      Camera* o = overlay.Get();
      if (o && o->isActiveAndEnabled() && o->renderType() == CameraRenderType::Overlay) render(*o);
    }
  }

  // Visibility notices; handlers may destroy renderers, so gather first.
  m_Changed.clear();
  for (Renderer* renderer : m_Renderers) {
    if (renderer->m_SeenThisFrame != renderer->m_Visible) m_Changed.push_back(renderer);
  }
  for (const Ref<Renderer>& changed : m_Changed) {
    if (Renderer* renderer = changed.Get()) renderer->SetVisible(renderer->m_SeenThisFrame);
  }
  m_Changed.clear();
  m_Rendering = false;
}

void RenderWorld::RenderCamera(Camera& camera, CameraFrame& frame) {
  m_CurrentCamera = &camera;
  ScriptableRenderContext context(&camera);
  m_BeginCamera.ForEachHandler(
      [&](const auto& handler) { GuardedCall(&camera, [&] { handler(context, camera); }); });
  if (camera.IsDestroyed()) {
    m_CurrentCamera = nullptr;
    return;
  }

  RenderPipelineAsset* asset = currentPipeline();
  RenderingData data;
  data.cameraData.camera = &camera;
  data.cameraData.renderScale = asset ? asset->renderScale() : 1.0f;
  data.cameraData.isHdrEnabled = camera.allowHDR() && (asset == nullptr || asset->supportsHDR);
  data.cameraData.rendererIndex = camera.rendererIndex();
  if (const auto* additional = camera.GetComponent<AdditionalCameraData>()) {
    data.cameraData.postProcessEnabled = additional->renderPostProcessing();
  }
  if (asset) {
    data.supportsMainLightShadows = asset->supportsMainLightShadows;
    data.shadowDistance = asset->shadowDistance;
  }

  const std::array<Plane, 6> planes = camera.frustumPlanes();
  for (Renderer* renderer : m_Renderers) {
    if (!renderer->isActiveAndEnabled()) continue;
    if (!camera.CullsLayer(renderer->node()->layer())) continue;
    if (!GeometryUtility::TestPlanesAABB(planes, renderer->bounds())) continue;
    renderer->m_SeenThisFrame = true;
    frame.visible.emplace_back(renderer);
  }

  if (ScriptableRenderer* renderer = asset ? asset->GetRenderer(camera.rendererIndex()) : nullptr) {
    GuardedCall(&camera, [&] { renderer->RenderCamera(context, data); });
  }

  m_EndCamera.ForEachHandler(
      [&](const auto& handler) { GuardedCall(&camera, [&] { handler(context, camera); }); });
  // Temporary targets a command buffer forgot to release go back to the pool.
  for (auto& [id, target] : m_CommandTargets) RenderTexture::ReleaseTemporary(target);
  m_CommandTargets.clear();
  m_CurrentCamera = nullptr;
}

}  // namespace vg::engine
