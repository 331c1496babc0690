#pragma once
// A named list of rendering commands, run when executed (by a render pass through its context,
// or by Graphics::ExecuteCommandBuffer): draws go to the draw recorder, global values and
// keywords to the global shader state, temporary targets to the runtime's pool.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderTexture.h"

namespace vg::engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class Texture;

// A render target named by a temporary target's property id, or a texture.
struct RenderTargetIdentifier {
  int nameId = 0;
  Ref<Texture> texture;
  bool cameraTarget = false;

  RenderTargetIdentifier() : cameraTarget(true) {}
  RenderTargetIdentifier(int id) : nameId(id) {}
  RenderTargetIdentifier(Ref<Texture> t) : texture(std::move(t)) {}
  static RenderTargetIdentifier CameraTarget() { return {}; }
};

class CommandBuffer {
 public:
  CommandBuffer() = default;
  explicit CommandBuffer(std::string name) : m_Name(std::move(name)) {}

  const std::string& name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  int sizeInCommands() const { return static_cast<int>(m_Commands.size()); }
  void Clear() { m_Commands.clear(); }

  void DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int subMesh = 0,
                int pass = -1, const MaterialPropertyBlock* properties = nullptr);
  // At most 1 023 instances (an error, and the command is not added, beyond).
  void DrawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material, int pass,
                         std::vector<Matrix4x4> matrices,
                         const MaterialPropertyBlock* properties = nullptr);
  void DrawRenderer(Ref<Renderer> renderer, Ref<Material> material, int subMesh = 0, int pass = -1);

  void SetGlobalFloat(int id, float value);
  void SetGlobalVector(int id, const Vector4& value);
  void SetGlobalColor(int id, const Color& value);
  void SetGlobalMatrix(int id, const Matrix4x4& value);
  void SetGlobalTexture(int id, RenderTargetIdentifier target);
  void EnableShaderKeyword(std::string keyword);
  void DisableShaderKeyword(std::string keyword);

  void GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor);
  void GetTemporaryRT(int id, int width, int height, int depth = 0,
                      RenderTextureFormat format = RenderTextureFormat::ARGB32) {
    GetTemporaryRT(id, RenderTextureDescriptor(width, height, format, depth));
  }
  void ReleaseTemporaryRT(int id);
  void SetRenderTarget(RenderTargetIdentifier target);
  void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& background);
  void Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination,
            Ref<Material> material = nullptr);

  // A named profiling sample around the commands between them, recorded in the draw recorder
  // (DrawKind::BeginSample / EndSample) when the buffer runs.
  void BeginSample(std::string name);
  void EndSample(std::string name);

  // Runs the commands; `camera` is the camera being rendered (null outside camera rendering).
  void Execute(Camera* camera) const;

 private:
  using Command = std::function<void(struct CommandContext&)>;
  std::string m_Name = "Unnamed";
  std::vector<Command> m_Commands;
};

// Pooled command buffers by name, per runtime: Get hands out a cleared buffer (reusing a released
// one), Release clears it and takes it back. A buffer not released is simply not reused.
class CommandBufferPool {
 public:
  static CommandBuffer* Get(std::string name);
  static void Release(CommandBuffer* buffer);
  // Buffers handed out and not released yet.
  static int activeCount();
};

// A profiling scope on a command buffer: BeginSample when made, EndSample when it ends.
class ProfilingScope {
 public:
  ProfilingScope(CommandBuffer* buffer, std::string name);
  ~ProfilingScope();
  ProfilingScope(const ProfilingScope&) = delete;
  ProfilingScope& operator=(const ProfilingScope&) = delete;

 private:
  CommandBuffer* m_Buffer;
  std::string m_Name;
};

}  // namespace vg::engine
