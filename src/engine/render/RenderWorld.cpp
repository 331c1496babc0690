/*
 * Runs the render phase of a runtime and keeps the lists it works from. Cameras, renderers, lights
 * and volumes add and remove themselves by raw pointer, and renderers also carry their table row
 * in m_WorldIndex. RenderFrame sorts the base cameras and sends each one, with its overlays,
 * through RenderCamera, which culls the table, marks the rows seen and runs the pipeline's
 * renderer. After the last camera the seen flags are compared with the shown flags to tell
 * renderers of a change. VisibleRenderers and DrawOrder then answer from the CameraFrame slots
 * that remain until the next frame.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
// Compares floats exactly, so the smallest camera movement causes a new culling. A NaN never
// equals itself, so planes containing one are culled again every time.
bool SamePlanes(const std::array<Plane, 6>& a, const std::array<Plane, 6>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].normal.x != b[i].normal.x || a[i].normal.y != b[i].normal.y ||
        a[i].normal.z != b[i].normal.z || a[i].distance != b[i].distance) {
      return false;
    }
  }
  return true;
}
}  // namespace

// The "Render" phase follows the runtime's "GUI" from the moment the world is made.
RenderWorld::RenderWorld(Runtime& runtime)
    : m_Runtime(runtime), m_Phase(runtime.Loop().InsertPhaseAfter("GUI", "Render", [this] { RenderFrame(); })) {}

// The phase goes first because its callback captures this world and would otherwise be left
// pointing at a destroyed object.
RenderWorld::~RenderWorld() {
  m_Runtime.Loop().RemovePhase(m_Phase);
  // Components outlive the extension at shutdown; they must not reach back into it.
  for (Renderer* renderer : m_Table.renderers()) {
    renderer->m_WorldIndex = -1;
    renderer->m_World = nullptr;
  }
}

RenderWorld& RenderWorld::Current() { return Runtime::Current().Extension<RenderWorld>(); }

RenderWorld* RenderWorld::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<RenderWorld>() : nullptr;
}

// A camera already listed is skipped, since a second entry would render it twice. The order of
// adding also decides between base cameras of equal depth.
void RenderWorld::AddCamera(Camera* camera) {
  if (std::find(m_Cameras.begin(), m_Cameras.end(), camera) == m_Cameras.end()) {
    m_Cameras.push_back(camera);
  }
}

// Also clears the current camera, so currentCamera() does not keep a pointer to a camera that
// removed itself while rendering.
void RenderWorld::RemoveCamera(Camera* camera) {
  std::erase(m_Cameras, camera);
  if (m_CurrentCamera == camera) m_CurrentCamera = nullptr;
}

// An index of 0 or more means the renderer is already in a table, so adding it again changes
// nothing.
void RenderWorld::AddRenderer(Renderer* renderer) {
  if (renderer->m_WorldIndex >= 0) return;
  renderer->m_WorldIndex = static_cast<int>(m_Table.Add(renderer));
  renderer->m_World = this;
  ++m_Membership;
}

// The row must really hold this renderer before it is removed; a stale index would otherwise take
// out another one. The table may move a renderer into the gap: when row 1 is removed, the moved
// renderer's index becomes 1.
void RenderWorld::RemoveRenderer(Renderer* renderer) {
  const int index = renderer->m_WorldIndex;
  if (index < 0 || index >= static_cast<int>(m_Table.size()) ||
      m_Table.renderer(static_cast<std::size_t>(index)) != renderer) {
    return;
  }
  if (Renderer* moved = m_Table.Remove(static_cast<std::size_t>(index))) moved->m_WorldIndex = index;
  renderer->m_WorldIndex = -1;
  renderer->m_World = nullptr;
  ++m_Membership;
}

void RenderWorld::RendererEnabledChanged(const Renderer& renderer) {
  if (renderer.m_WorldIndex >= 0) m_Table.SetEnabled(static_cast<std::size_t>(renderer.m_WorldIndex), renderer.m_Enabled);
}

void RenderWorld::RendererBoundsChanged(const Renderer& renderer) {
  if (renderer.m_WorldIndex >= 0) m_Table.MarkStale(static_cast<std::size_t>(renderer.m_WorldIndex));
}

void RenderWorld::BoundsSourcesChanged() {
  RenderWorld* world = Find();
  if (world == nullptr) return;
  ++world->m_BoundsSourcesVersion;
  // The rows are read again at the next culling; bounds() sees the count at once.
  world->m_BoundsSourcesChanged = true;
}

void RenderWorld::CombineStaticBatching(Scenode& root) { m_StaticBatchingRequests.emplace_back(&root); }

void RenderWorld::AddLight(Light* light) {
  if (std::find(m_Lights.begin(), m_Lights.end(), light) == m_Lights.end()) m_Lights.push_back(light);
}
void RenderWorld::RemoveLight(Light* light) { std::erase(m_Lights, light); }
void RenderWorld::AddVolume(Volume* volume) {
  if (std::find(m_Volumes.begin(), m_Volumes.end(), volume) == m_Volumes.end()) m_Volumes.push_back(volume);
}
void RenderWorld::RemoveVolume(Volume* volume) { std::erase(m_Volumes, volume); }

// Names are unique: asking again returns the existing id. "Default" holds id 0, so the first new
// name gets 1 and the next 2.
int RenderWorld::AddSortingLayer(std::string_view name) {
  for (const SortingLayerEntry& layer : m_SortingLayers) {
    if (layer.name == name) return layer.id;
  }
  m_SortingLayers.push_back({std::string(name), m_NextSortingLayerId});
  return m_NextSortingLayerId++;
}

// A level out of range, or one whose entry is empty, falls back to the default pipeline. The
// result can still be null, and callers check for that.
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
  // Slots from m_FramesUsed onward are leftovers of earlier frames with more cameras and must not
  // be searched.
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
    // A renderer without a material counts as queue 2000 and so sorts with the opaque ones.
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
  // Squared distances order the same way as distances. Opaque renderers at 9 and 4 are drawn 4, 9;
  // transparent ones of equal layer and order are drawn 9, 4. Full ties keep the order of the
  // visible list.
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

// A nested call returns before touching anything, because it would reset the camera slots and seen
// flags the outer frame is still using.
void RenderWorld::RenderFrame() {
  if (m_Rendering) return;  // a handler asked for a nested render
  m_Rendering = true;
  ++m_RenderedFrames;
  Runtime* runtime = Runtime::TryCurrent();
  m_Recorder.BeginFrame(runtime ? runtime->TimeData().frameCount : 0);
  std::fill(m_Table.seen().begin(), m_Table.seen().end(), std::uint8_t{0});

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
    // The strict comparison leaves equal depths in place: depths 1, 0, 1 become 0, 1, 1 with the
    // two 1s in their original order.
    for (; j > 0 && moving->depth() < m_BaseCameras[j - 1]->depth(); --j) m_BaseCameras[j] = m_BaseCameras[j - 1];
    m_BaseCameras[j] = moving;
  }

  m_FramesUsed = 0;
  m_RenderedCameras.clear();
  auto render = [&](Camera& camera) {
    if (m_FramesUsed == m_Frames.size()) m_Frames.emplace_back();
    // A slot may have served another camera last frame. Its cached rows stay valid because they
    // are checked against planes, mask and table version, not against the camera. The reference
    // must be taken after the vector has grown.
    CameraFrame& frame = m_Frames[m_FramesUsed++];
    frame.camera = &camera;
    m_RenderedCameras.emplace_back(&camera);
    RenderCamera(camera, frame);
  };
  for (Camera* base : m_BaseCameras) {
    // Checked again because handlers run for an earlier camera may have disabled or destroyed this
    // one since the list was made.
    if (base->IsDestroyed() || !base->isActiveAndEnabled()) continue;
    render(*base);
    for (const Ref<Camera>& overlay : base->cameraStack()) {
      Camera* o = overlay.Get();
      if (o && o->isActiveAndEnabled() && o->renderType() == CameraRenderType::Overlay) render(*o);
    }
  }

  // Visibility notices; handlers may destroy renderers, so gather first.
  m_Changed.clear();
  {
    // Groups of rows whose flags all agree, the usual case, cost one block compare.
    constexpr std::size_t kGroup = 64;
    const std::uint8_t* seen = m_Table.seen().data();
    const std::uint8_t* shown = m_Table.shown().data();
    const std::size_t count = m_Table.size();
    // With 130 rows the blocks are 0 to 63, 64 to 127 and 128 to 129; only a block that differs is
    // searched row by row.
    for (std::size_t base = 0; base < count; base += kGroup) {
      const std::size_t end = std::min(count, base + kGroup);
      if (std::equal(seen + base, seen + end, shown + base)) continue;
      for (std::size_t row = base; row < end; ++row) {
        if (seen[row] != shown[row]) m_Changed.emplace_back(m_Table.renderer(row));
      }
    }
  }
  for (const Ref<Renderer>& changed : m_Changed) {
    Renderer* renderer = changed.Get();
    // An earlier SetVisible may have destroyed or removed this renderer, or moved it to another
    // row, so its row and flag are looked up afresh instead of being remembered from the
    // gathering.
    if (renderer == nullptr || renderer->m_WorldIndex < 0) continue;
    const auto row = static_cast<std::size_t>(renderer->m_WorldIndex);
    const bool seen = m_Table.seen()[row] != 0;
    m_Table.shown()[row] = seen;
    renderer->SetVisible(seen);
  }
  m_Changed.clear();
  m_Rendering = false;
}

void RenderWorld::RenderCamera(Camera& camera, CameraFrame& frame) {
  m_CurrentCamera = &camera;
  ScriptableRenderContext context(&camera);
  m_BeginCamera.ForEachHandler(
      [&](const auto& handler) { GuardedCall(&camera, [&] { handler(context, camera); }); });
  // A begin handler destroyed the camera: the slot is emptied, its version returns to the initial
  // 0, and the end handlers do not run.
  if (camera.IsDestroyed()) {
    frame.visible.clear();
    frame.rows.clear();
    frame.tableVersion = 0;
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
    data.cameraData.requiresDepthTexture = additional->requiresDepthTexture();
    data.cameraData.requiresOpaqueTexture = additional->requiresColorTexture();
  }
  if (asset) {
    data.supportsMainLightShadows = asset->supportsMainLightShadows;
    data.shadowDistance = asset->shadowDistance;
  }

  // Tested after the begin handlers, so bounds they change already count for this camera. The rows
  // must be marked before Sync, which reads stale rows again.
  if (m_BoundsSourcesChanged) {
    m_BoundsSourcesChanged = false;
    m_Table.MarkAllStale();
  }
  m_Table.Sync();
  const std::array<Plane, 6> planes = camera.frustumPlanes();
  if (frame.tableVersion != m_Table.version() || frame.cullingMask != camera.cullingMask() ||
      !SamePlanes(frame.planes, planes)) {
    frame.tableVersion = m_Table.version();
    frame.cullingMask = camera.cullingMask();
    frame.planes = planes;
    m_CullRows.clear();
    m_Table.Cull(planes, frame.cullingMask, m_CullRows);
    // The references are made again (each costs atomic counts) only when the list changed.
    if (m_CullRows != frame.rows || frame.membership != m_Membership) {
      frame.rows.swap(m_CullRows);
      frame.membership = m_Membership;
      frame.visible.clear();
      for (const std::uint32_t row : frame.rows) frame.visible.emplace_back(m_Table.renderer(row));
    }
  }
  std::vector<std::uint8_t>& seen = m_Table.seen();
  // Flags are only raised here, so a renderer seen by at least one camera of the frame counts as
  // visible.
  for (const std::uint32_t row : frame.rows) seen[row] = 1;

  // Without a pipeline or a renderer at that index no passes run, but culling, visibility and both
  // camera events still take place.
  if (ScriptableRenderer* renderer = asset ? asset->GetRenderer(camera.rendererIndex()) : nullptr) {
    GuardedCall(&camera, [&] { renderer->RenderCamera(context, data); });
  }

  m_EndCamera.ForEachHandler(
      [&](const auto& handler) { GuardedCall(&camera, [&] { handler(context, camera); }); });
  // Temporary targets a command buffer forgot to release go back to the pool.
  for (auto& [id, target] : m_CommandTargets) RenderTexture::ReleaseTemporary(target);
  // Emptied after each camera so that a property id cannot lead the next camera to a target
  // already given back.
  m_CommandTargets.clear();
  m_CurrentCamera = nullptr;
}

}  // namespace vg::engine
