#pragma once
// Immediate draws and blits. Draws are recorded (DrawRecorder) for the next rendered frame.

#include <span>

#include "engine/math/Matrix4x4.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace vg::engine {

class Camera;
class Material;
class Mesh;
class Texture;
class RenderTexture;

class Graphics {
 public:
  static constexpr int kMaxInstances = 1023;

  // camera null: every camera draws it. False (error logged) without a mesh or material.
  static bool DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int layer,
                       Ref<Camera> camera = nullptr, int subMesh = 0,
                       const MaterialPropertyBlock* properties = nullptr,
                       ShadowCastingMode castShadows = ShadowCastingMode::On,
                       bool receiveShadows = true,
                       LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes);
  // At most kMaxInstances matrices, a material with instancing enabled and a device that
  // instances; otherwise an error and nothing is drawn.
  static bool DrawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material,
                                std::span<const Matrix4x4> matrices,
                                const MaterialPropertyBlock* properties = nullptr,
                                ShadowCastingMode castShadows = ShadowCastingMode::On,
                                bool receiveShadows = true, int layer = 0,
                                Ref<Camera> camera = nullptr);
  // Copies the source's pixels, scaled, into the destination (null: the screen, recorded only).
  static void Blit(Ref<Texture> source, Ref<RenderTexture> destination, Ref<Material> material = nullptr);
  static void ExecuteCommandBuffer(const CommandBuffer& buffer);
};

}  // namespace vg::engine
