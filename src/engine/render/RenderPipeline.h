#pragma once
// The scriptable forward pipeline's shape, headless: a pipeline asset (render scale, HDR,
// shadows, batching, its renderers) per quality level, renderers whose features are asked per
// camera to add passes, passes ordered by their injection point, and the begin/end-camera
// notifications. Nothing is rasterised; passes run their Execute with a context whose command
// buffers land in the draw recorder.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/render/CommandBuffer.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

class Camera;
class ScriptableRenderer;

enum class RenderPassEvent {
  BeforeRendering = 0,
  BeforeRenderingShadows = 50,
  AfterRenderingShadows = 100,
  BeforeRenderingPrePasses = 150,
  AfterRenderingPrePasses = 200,
  BeforeRenderingOpaques = 250,
  AfterRenderingOpaques = 300,
  BeforeRenderingSkybox = 350,
  AfterRenderingSkybox = 400,
  BeforeRenderingTransparents = 450,
  AfterRenderingTransparents = 500,
  BeforeRenderingPostProcessing = 550,
  AfterRenderingPostProcessing = 600,
  AfterRendering = 1000,
};

struct CameraData {
  Camera* camera = nullptr;
  float renderScale = 1.0f;
  bool isHdrEnabled = false;
  bool postProcessEnabled = false;
  int rendererIndex = -1;
  // The camera's requests for a copy of the scene's depth and of its opaque colour.
  bool requiresDepthTexture = false;
  bool requiresOpaqueTexture = false;
};

struct RenderingData {
  CameraData cameraData;
  bool supportsMainLightShadows = true;
  float shadowDistance = 50.0f;
};

// How DrawRenderers orders what it draws: CommonOpaque by render queue, then nearest first;
// CommonTransparent by render queue, then farthest first; None in culling order.
enum class SortingCriteria { None, CommonOpaque, CommonTransparent };

struct RenderQueueRange {
  int lowerBound = 0;
  int upperBound = 5000;
  static constexpr RenderQueueRange all() { return {0, 5000}; }
  static constexpr RenderQueueRange opaque() { return {0, 2500}; }
  static constexpr RenderQueueRange transparent() { return {2501, 5000}; }
  bool Contains(int queue) const { return queue >= lowerBound && queue <= upperBound; }
};

// Which renderers DrawRenderers draws: a shader pass of the renderer's material tagged with one
// of the tags, drawn with the first such pass.
struct DrawingSettings {
  std::vector<std::string> shaderPassTags;
  SortingCriteria sorting = SortingCriteria::CommonOpaque;
};

struct FilteringSettings {
  RenderQueueRange renderQueueRange = RenderQueueRange::all();
  // Bits of the renderer's node layer.
  int layerMask = -1;
  static FilteringSettings All() { return {}; }
};

// Handed to passes and to begin-camera-rendering handlers.
class ScriptableRenderContext {
 public:
  explicit ScriptableRenderContext(Camera* camera) : m_Camera(camera) {}
  void ExecuteCommandBuffer(const CommandBuffer& buffer) const { buffer.Execute(m_Camera, m_Target); }
  void Submit() const {}
  Camera* camera() const { return m_Camera; }
  // Draws the renderers the camera culled this frame that pass the filter and whose material's
  // shader has a pass of one of the tags (DrawKind::RendererList records, into the target of the
  // pass running).
  void DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering) const;

  // The target of the pass running (null: the camera's); set by the renderer around each pass.
  const Ref<RenderTexture>& target() const { return m_Target; }
  void SetTarget(Ref<RenderTexture> target) { m_Target = std::move(target); }

 private:
  Camera* m_Camera;
  Ref<RenderTexture> m_Target;
};

// What a pass reads of the camera's earlier output; the renderer then produces it (bits).
enum class ScriptableRenderPassInput { None = 0, Depth = 1, Normal = 2, Color = 4 };

// What a pass clears of its own target before it runs (bits).
enum class ClearFlag { None = 0, Color = 1, Depth = 2, Stencil = 4, DepthStencil = 6, All = 7 };

class ScriptableRenderPass {
 public:
  virtual ~ScriptableRenderPass() = default;
  RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
  std::string passName = "Pass";
  // Asks for the camera's depth (or colour, or normal) texture as input; a renderer rendering
  // this pass records the request and makes the camera produce it.
  void ConfigureInput(ScriptableRenderPassInput input) { m_Input = input; }
  ScriptableRenderPassInput input() const { return m_Input; }
  // Per camera, before any of the camera's passes runs; the buffer (from the pool) is executed
  // after every pass has set up. A pass names its own target and its clear here; without one it
  // draws into the camera's target.
  virtual void OnCameraSetup(CommandBuffer& /*buffer*/, RenderingData& /*data*/) {}
  virtual void Execute(ScriptableRenderContext& context, RenderingData& data) = 0;
  // After the camera has been rendered.
  virtual void OnCameraCleanup() {}

  void ConfigureTarget(Ref<RenderTexture> target) { m_Target = std::move(target); }
  void ConfigureClear(ClearFlag flags, const Color& color) {
    m_ClearFlag = flags;
    m_ClearColor = color;
  }
  const Ref<RenderTexture>& colorAttachment() const { return m_Target; }
  ClearFlag clearFlag() const { return m_ClearFlag; }
  const Color& clearColor() const { return m_ClearColor; }
  // The renderer calls this before each camera's set-up: the camera's target, no clear.
  void ResetTarget() {
    m_Target = nullptr;
    m_ClearFlag = ClearFlag::None;
  }

 private:
  ScriptableRenderPassInput m_Input = ScriptableRenderPassInput::None;
  Ref<RenderTexture> m_Target;
  ClearFlag m_ClearFlag = ClearFlag::None;
  Color m_ClearColor{0, 0, 0, 0};
};

class ScriptableRendererFeature {
 public:
  virtual ~ScriptableRendererFeature() = default;
  std::string name = "Feature";
  bool isActive() const { return m_Active; }
  void SetActive(bool active) { m_Active = active; }
  virtual void Create() {}
  // Asked once per camera per frame: enqueue passes on the renderer.
  virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) = 0;

 private:
  bool m_Active = true;
};

class ScriptableRenderer {
 public:
  explicit ScriptableRenderer(std::string name = "ForwardRenderer") : m_Name(std::move(name)) {}
  const std::string& name() const { return m_Name; }
  // Features are Created when added.
  void AddFeature(std::shared_ptr<ScriptableRendererFeature> feature);
  const std::vector<std::shared_ptr<ScriptableRendererFeature>>& features() const { return m_Features; }
  // Passes for the camera being rendered; cleared before each camera.
  void EnqueuePass(ScriptableRenderPass* pass);
  const std::vector<ScriptableRenderPass*>& activePasses() const { return m_Passes; }
  // The inputs the passes of the last rendered camera asked for (bits of ScriptableRenderPassInput).
  int requestedInputs() const { return m_RequestedInputs; }

  // One camera: features add passes, each pass sets up (OnCameraSetup), then the passes run in
  // injection order (stable), each into its own target (cleared first as it asked) or the
  // camera's.
  void RenderCamera(ScriptableRenderContext& context, RenderingData& data);

 private:
  std::string m_Name;
  std::vector<std::shared_ptr<ScriptableRendererFeature>> m_Features;
  std::vector<ScriptableRenderPass*> m_Passes;
  int m_RequestedInputs = 0;
};

// What renders the frames: the scriptable forward pipeline (a renderer list, one renderer per
// camera by index) or a pipeline of another kind, which keeps no renderer list.
enum class RenderPipelineKind { ScriptableForward, Other };

class RenderPipelineAsset : public DataObject {
 public:
  RenderPipelineKind kind = RenderPipelineKind::ScriptableForward;
  bool isScriptableForward() const { return kind == RenderPipelineKind::ScriptableForward; }
  // 0.1..2 (clamped).
  float renderScale() const { return m_RenderScale; }
  void SetRenderScale(float scale);
  bool supportsHDR = true;
  bool supportsMainLightShadows = true;
  float shadowDistance = 50.0f;
  int msaaSampleCount = 1;
  bool useSRPBatcher = true;
  bool supportsDynamicBatching = false;
  // The global shader level of detail and depth-blur keyword the asset applies.
  int globalShaderLOD = -1;
  bool useDepthBlur = false;
  // Whether the cameras this asset renders need a copy of the scene's depth and of its opaque
  // colour.
  bool supportsCameraDepthTexture = false;
  bool supportsCameraOpaqueTexture = false;

  // The renderer list; a camera picks one by index (-1 or out of range: the default one). Each
  // entry is the renderer data a camera renders with, told apart by identity.
  std::vector<std::shared_ptr<ScriptableRenderer>>& renderers() { return m_Renderers; }
  const std::vector<std::shared_ptr<ScriptableRenderer>>& renderers() const { return m_Renderers; }
  // The renderer-data list of a forward pipeline asset; null for an asset of another kind.
  // Replacing the list through it changes what every camera's renderer index selects.
  std::vector<std::shared_ptr<ScriptableRenderer>>* rendererDataList() {
    return isScriptableForward() ? &m_Renderers : nullptr;
  }
  int defaultRendererIndex = 0;
  ScriptableRenderer* GetRenderer(int index) const;

  // Re-applies the asset's global settings after a quality change: the global shader level of
  // detail and the keyword "_USE_DEPTH_BLUR".
  void ApplyGlobalSettings() const;

 private:
  float m_RenderScale = 1.0f;
  std::vector<std::shared_ptr<ScriptableRenderer>> m_Renderers;
};

class RenderPipelineManager {
 public:
  // Raised for every camera rendered in a frame, before its culling and passes (and after).
  static Event<ScriptableRenderContext&, Camera&>& beginCameraRendering();
  static Event<ScriptableRenderContext&, Camera&>& endCameraRendering();
  // The pipeline asset in use: the current quality level's, else the default one.
  static RenderPipelineAsset* currentPipeline();
};

class GraphicsSettings {
 public:
  static Ref<RenderPipelineAsset> defaultRenderPipeline();
  static void SetDefaultRenderPipeline(Ref<RenderPipelineAsset> asset);
};

}  // namespace vg::engine
