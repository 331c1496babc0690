#pragma once
// What would be drawn, recorded for inspection: every Graphics::DrawMesh and DrawMeshInstanced
// call, every draw of an executed command buffer, and every blit, with mesh, material,
// matrices, layer and camera.
//
// Draws submitted between frames (Graphics::DrawMesh...) are pending until the next rendered
// frame takes them; that frame's record (submitted draws first, then command-buffer draws and
// blits in the order they ran) is lastFrame() until the frame after.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/object/Object.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace vg::engine {

class Camera;
class Material;
class Mesh;
class Texture;

enum class DrawKind {
  Mesh,
  MeshInstanced,
  CommandBufferMesh,
  CommandBufferInstanced,
  CommandBufferRenderer,
  Blit,
  // A command buffer's profiling sample opening and closing (sampleName).
  BeginSample,
  EndSample,
  // A culled renderer drawn by a render pass with its shader's pass of a tag (pass).
  RendererList,
};

struct DrawRecord {
  DrawKind kind = DrawKind::Mesh;
  std::int64_t frame = 0;
  Ref<Mesh> mesh;
  int subMesh = 0;
  Ref<Material> material;
  // One matrix per instance (one for a plain draw).
  std::vector<Matrix4x4> matrices;
  int layer = 0;
  // Null: every camera draws it.
  Ref<Camera> camera;
  MaterialPropertyBlock properties;
  ShadowCastingMode castShadows = ShadowCastingMode::On;
  bool receiveShadows = true;
  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
  // The command buffer's name for its draws; the renderer for renderer draws.
  std::string commandBuffer;
  Ref<Renderer> renderer;
  std::string sampleName;
  // The shader pass of a renderer-list draw (-1 otherwise).
  int pass = -1;
  // Blits: source and destination (null destination: the screen). Draws: the target drawn into
  // when a pass or a command buffer set one (null: the camera's).
  Ref<Texture> source;
  Ref<Texture> destination;

  int instanceCount() const { return static_cast<int>(matrices.size()); }
};

class DrawRecorder {
 public:
  const std::vector<DrawRecord>& pending() const { return m_Pending; }
  const std::vector<DrawRecord>& lastFrame() const { return m_LastFrame; }
  // Every record of lastFrame() for this kind.
  int CountOf(DrawKind kind) const;

  // A fresh record (default fields, `properties` copied in when given). Records of past frames
  // are recycled: their matrix and property storage is reused, so a steady frame allocates
  // nothing.
  DrawRecord& AddPending(const MaterialPropertyBlock* properties = nullptr);
  DrawRecord& AddToFrame(const MaterialPropertyBlock* properties = nullptr);
  // The rendered frame begins: pending draws become the frame's record.
  void BeginFrame(std::int64_t frame);

 private:
  DrawRecord& Add(std::vector<DrawRecord>& records, std::int64_t frame,
                  const MaterialPropertyBlock* properties);

  std::vector<DrawRecord> m_Pending;
  std::vector<DrawRecord> m_LastFrame;
  // Records of frames gone by, kept for their storage.
  std::vector<DrawRecord> m_Spare;
  std::int64_t m_Frame = 0;
};

class RenderTexture;
// Copies source into destination (scaled) and records the blit, in the rendered frame or as
// pending. Graphics::Blit and command buffers use it.
DrawRecord& BlitAndRecord(Ref<Texture> source, Ref<RenderTexture> destination,
                          Ref<Material> material, bool inFrame);

}  // namespace vg::engine
