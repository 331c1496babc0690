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

// Handed to passes and to begin-camera-rendering handlers.
class ScriptableRenderContext {
 public:
  explicit ScriptableRenderContext(Camera* camera) : m_Camera(camera) {}
  void ExecuteCommandBuffer(const CommandBuffer& buffer) const { buffer.Execute(m_Camera); }
  void Submit() const {}
  Camera* camera() const { return m_Camera; }

 private:
  Camera* m_Camera;
};

// What a pass reads of the camera's earlier output; the renderer then produces it (bits).
enum class ScriptableRenderPassInput { None = 0, Depth = 1, Normal = 2, Color = 4 };

class ScriptableRenderPass {
 public:
  virtual ~ScriptableRenderPass() = default;
  RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
  std::string passName = "Pass";
  // Asks for the camera's depth (or colour, or normal) texture as input; a renderer rendering
  // this pass records the request and makes the camera produce it.
  void ConfigureInput(ScriptableRenderPassInput input) { m_Input = input; }
  ScriptableRenderPassInput input() const { return m_Input; }
  virtual void Execute(ScriptableRenderContext& context, RenderingData& data) = 0;
  // After the camera has been rendered.
  virtual void OnCameraCleanup() {}

 private:
  ScriptableRenderPassInput m_Input = ScriptableRenderPassInput::None;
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

  // One camera: features add passes, then the passes run in injection order (stable).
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
