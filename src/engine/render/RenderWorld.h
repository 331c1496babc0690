#pragma once
// The world rendering state of one runtime: cameras, renderers, sorting layers, the pipeline
// asset and quality levels, scene lighting, the draw recorder, and the render phase that runs
// each frame after the GUI phase and before the end of the frame:
//
//   for each base camera by depth, then the overlay cameras of its stack:
//     begin-camera-rendering (handlers may still change the scene)
//     the camera's renderer asks its features for passes
//     culling: enabled renderers on active nodes whose layer the camera draws, inside its frustum
//     the passes run in injection order; their command buffers are recorded
//     end-camera-rendering
//   then each renderer whose visibility changed hears about it.
//
// Culling reads the renderers' world boxes from compact rows (RendererTable) that are read again
// only for renderers whose node moved or whose bounds changed, and keeps each camera's list of
// visible renderers while it draws the same ones: an idle frame allocates nothing and does no
// matrix work.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/loop/Runtime.h"
#include "engine/render/DrawRecorder.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RendererTable.h"

namespace vg::engine {

class Camera;
class Renderer;
class Scenode;
class Light;
class Volume;

struct SortingLayerEntry {
  std::string name;
  int id = 0;
};

struct FogSettings {
  bool enabled = false;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  int mode = 3;  // 1 linear, 2 exponential, 3 exponential squared
  float density = 0.01f;
  float startDistance = 0.0f;
  float endDistance = 300.0f;
};

class RenderWorld final : public RuntimeExtension {
 public:
  explicit RenderWorld(Runtime& runtime);
  ~RenderWorld() override;
  static RenderWorld& Current();
  // Null when no runtime runs or nothing has used the world yet.
  static RenderWorld* Find();

  void AddCamera(Camera* camera);
  void RemoveCamera(Camera* camera);
  const std::vector<Camera*>& cameras() const { return m_Cameras; }
  Camera* currentCamera() const { return m_CurrentCamera; }

  void AddRenderer(Renderer* renderer);
  void RemoveRenderer(Renderer* renderer);
  const std::vector<Renderer*>& renderers() const { return m_Table.renderers(); }
  // Meshes, mesh filters and sprites call this when the local bounds of renderers drawing them
  // may have changed (a mesh's bounds, a filter's mesh, one of them destroyed): every renderer of
  // the running world that reports its bounds changes works its bounds out again.
  static void BoundsSourcesChanged();
  // Counts those changes.
  std::uint64_t boundsSourcesVersion() const { return m_BoundsSourcesVersion; }

  void AddLight(Light* light);
  void RemoveLight(Light* light);
  const std::vector<Light*>& lights() const { return m_Lights; }
  void AddVolume(Volume* volume);
  void RemoveVolume(Volume* volume);
  const std::vector<Volume*>& volumes() const { return m_Volumes; }

  int AddSortingLayer(std::string_view name);
  const std::vector<SortingLayerEntry>& sortingLayers() const { return m_SortingLayers; }

  DrawRecorder& recorder() { return m_Recorder; }

  // Static batching is not modelled: a request to combine a node and its children is only kept
  // (the nodes asked for, in order), so callers can be checked.
  void CombineStaticBatching(Scenode& root);
  const std::vector<Ref<Scenode>>& staticBatchingRequests() const { return m_StaticBatchingRequests; }

  Event<ScriptableRenderContext&, Camera&>& beginCameraRendering() { return m_BeginCamera; }
  Event<ScriptableRenderContext&, Camera&>& endCameraRendering() { return m_EndCamera; }

  // Pipeline and quality levels.
  Ref<RenderPipelineAsset> defaultPipeline;
  std::vector<std::string> qualityNames{"Low", "Medium", "High"};
  std::vector<Ref<RenderPipelineAsset>> qualityPipelines{3};
  int qualityLevel = 2;
  RenderPipelineAsset* currentPipeline() const;

  // Scene lighting.
  Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  float ambientIntensity = 1.0f;
  FogSettings fog;
  Ref<Light> sun;
  Ref<Material> skybox;

  // Temporary targets of command buffers, by property id, for the camera being rendered.
  std::map<int, Ref<RenderTexture>>& commandTargets() { return m_CommandTargets; }

  // The render phase (see the file comment).
  void RenderFrame();
  std::int64_t renderedFrames() const { return m_RenderedFrames; }
  // The renderers a camera drew in the last rendered frame (empty for a camera not rendered).
  const std::vector<Ref<Renderer>>& VisibleRenderers(const Camera& camera) const;
  // The camera's visible renderers of the last frame in the order the engine draws them: opaque
  // ones (render queue below 2500) first, nearest first; then the transparent ones by sorting
  // layer, sorting order (a sorting group's when they are in one) and farthest first.
  std::vector<Renderer*> DrawOrder(const Camera& camera) const;
  // The cameras rendered in the last frame, in order.
  const std::vector<Ref<Camera>>& renderedCameras() const { return m_RenderedCameras; }

 private:
  friend class Renderer;
  struct CameraFrame {
    const Camera* camera = nullptr;
    std::vector<Ref<Renderer>> visible;
    // The table rows `visible` was made from, and the table's membership count then.
    std::vector<std::uint32_t> rows;
    std::uint64_t membership = 0;
    // What `rows` was culled with: the same planes, mask and table version find the same rows.
    std::array<Plane, 6> planes{};
    int cullingMask = 0;
    std::uint64_t tableVersion = 0;
  };
  void RenderCamera(Camera& camera, CameraFrame& frame);
  void RendererEnabledChanged(const Renderer& renderer);
  void RendererBoundsChanged(const Renderer& renderer);

  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  std::vector<Camera*> m_Cameras;
  RendererTable m_Table;
  // Counts additions and removals of renderers (rows move on removal).
  std::uint64_t m_Membership = 1;
  std::uint64_t m_BoundsSourcesVersion = 1;
  bool m_BoundsSourcesChanged = false;
  std::vector<std::uint32_t> m_CullRows;
  std::vector<Light*> m_Lights;
  std::vector<Volume*> m_Volumes;
  std::vector<SortingLayerEntry> m_SortingLayers{{"Default", 0}};
  int m_NextSortingLayerId = 1;
  DrawRecorder m_Recorder;
  std::vector<Ref<Scenode>> m_StaticBatchingRequests;
  Event<ScriptableRenderContext&, Camera&> m_BeginCamera;
  Event<ScriptableRenderContext&, Camera&> m_EndCamera;
  Camera* m_CurrentCamera = nullptr;
  std::map<int, Ref<RenderTexture>> m_CommandTargets;
  std::vector<Camera*> m_BaseCameras;
  std::vector<CameraFrame> m_Frames;
  std::vector<Ref<Camera>> m_RenderedCameras;
  std::vector<Ref<Renderer>> m_Changed;
  std::size_t m_FramesUsed = 0;
  std::int64_t m_RenderedFrames = 0;
  bool m_Rendering = false;
};

}  // namespace vg::engine
