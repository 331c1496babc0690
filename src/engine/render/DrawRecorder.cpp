/*
 * Keeps one list of draws waiting for the next frame and one for the current frame, and rotates
 * them in BeginFrame. Used records move to a spare list from which Add takes them again, so their
 * storage circulates. The Graphics calls validate a request before filling a pending record, while
 * command buffers write straight into the frame. Mesh draws are only recorded, but a blit also
 * copies pixels on the CPU. A returned record reference lasts only until its list grows or the
 * next frame begins.
 */
#include "engine/render/DrawRecorder.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture2D.h"

namespace vg::engine {

// Pending draws are not counted, and an instanced draw counts once however many matrices it has.
int DrawRecorder::CountOf(DrawKind kind) const {
  return static_cast<int>(std::count_if(m_LastFrame.begin(), m_LastFrame.end(),
                                        [&](const DrawRecord& r) { return r.kind == kind; }));
}

// `properties` must not point into `records`: adding the new element can move the others before
// the block is copied.
DrawRecord& DrawRecorder::Add(std::vector<DrawRecord>& records, std::int64_t frame,
                               const MaterialPropertyBlock* properties) {
  if (m_Spare.empty()) {
    records.emplace_back();
  } else {
    records.push_back(std::move(m_Spare.back()));
    m_Spare.pop_back();
  }
  DrawRecord& record = records.back();
  // Back to the defaults, keeping the buffers of the matrices, the property arrays and the names.
  std::vector<Matrix4x4> matrices = std::move(record.matrices);
  MaterialPropertyBlock block = std::move(record.properties);
  std::string commandBuffer = std::move(record.commandBuffer);
  std::string sampleName = std::move(record.sampleName);
  // Drops the references and settings of the earlier draw. The members that own storage were moved
  // out first, because this assignment would replace their buffers.
  record = DrawRecord{};
  matrices.clear();
  commandBuffer.clear();
  sampleName.clear();
  record.matrices = std::move(matrices);
  record.commandBuffer = std::move(commandBuffer);
  record.sampleName = std::move(sampleName);
  record.properties = std::move(block);
  // Copying over the old block reuses its arrays' storage; Clear would free them.
  if (properties != nullptr) {
    record.properties.CopyFrom(*properties);
  } else {
    record.properties.Clear();
  }
  record.frame = frame;
  return record;
}

DrawRecord& DrawRecorder::AddPending(const MaterialPropertyBlock* properties) {
  Runtime* runtime = Runtime::TryCurrent();
  // Stamped with the frame of submission, or 0 without a runtime. A draw submitted at frame count
  // 41 keeps 41 even if BeginFrame(42) takes it over.
  return Add(m_Pending, runtime ? runtime->TimeData().frameCount : 0, properties);
}

DrawRecord& DrawRecorder::AddToFrame(const MaterialPropertyBlock* properties) {
  // Uses the number given to the latest BeginFrame, so that call has to come before the frame's
  // own records.
  return Add(m_LastFrame, m_Frame, properties);
}

void DrawRecorder::BeginFrame(std::int64_t frame) {
  m_Frame = frame;
  // Must precede the clear, which would otherwise destroy the records along with their storage.
  for (DrawRecord& record : m_LastFrame) m_Spare.push_back(std::move(record));
  m_LastFrame.clear();
  // The list is empty here, so the swap also empties the pending one. With 5 old records and 3
  // pending, the frame starts with 3, none are pending and 5 more are spare.
  m_LastFrame.swap(m_Pending);
}

// ---- Graphics ----

namespace {
// The mesh is tested first because the range check calls into it. A mesh with 2 sub-meshes accepts
// indices 0 and 1.
bool CheckDrawInputs(const Ref<Mesh>& mesh, const Ref<Material>& material, int subMesh,
                     const char* what) {
  if (!mesh) {
    Debug::LogError(fmt::format("{}: the mesh is null or destroyed.", what));
    return false;
  }
  if (!material) {
    Debug::LogError(fmt::format("{}: the material is null or destroyed.", what));
    return false;
  }
  if (subMesh < 0 || subMesh >= mesh->subMeshCount()) {
    Debug::LogError(fmt::format("{}: sub-mesh index {} is out of range.", what, subMesh));
    return false;
  }
  return true;
}
}  // namespace

bool Graphics::DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int layer,
                        Ref<Camera> camera, int subMesh, const MaterialPropertyBlock* properties,
                        ShadowCastingMode castShadows, bool receiveShadows,
                        LightProbeUsage lightProbeUsage) {
  // Validation comes before AddPending, since a record is in the list as soon as it is added; a
  // refused call leaves no trace there.
  if (!CheckDrawInputs(mesh, material, subMesh, "Graphics.DrawMesh")) return false;
  DrawRecord& record = RenderWorld::Current().recorder().AddPending(properties);
  record.kind = DrawKind::Mesh;
  record.mesh = std::move(mesh);
  record.subMesh = subMesh;
  record.material = std::move(material);
  // Add hands back an empty matrix list, so this is the record's single matrix.
  record.matrices.push_back(matrix);
  record.layer = layer;
  record.camera = std::move(camera);
  record.castShadows = castShadows;
  record.receiveShadows = receiveShadows;
  record.lightProbeUsage = lightProbeUsage;
  return true;
}

bool Graphics::DrawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material,
                                 std::span<const Matrix4x4> matrices,
                                 const MaterialPropertyBlock* properties,
                                 ShadowCastingMode castShadows, bool receiveShadows, int layer,
                                 Ref<Camera> camera) {
  if (!CheckDrawInputs(mesh, material, subMesh, "Graphics.DrawMeshInstanced")) return false;
  // Without a current device this check is passed over and the draw can still be recorded.
  if (GraphicsDevice* device = GraphicsDevice::TryCurrent(); device && !device->supportsInstancing) {
    Debug::LogError("Graphics.DrawMeshInstanced: this device does not support instancing.");
    return false;
  }
  if (matrices.size() > static_cast<std::size_t>(kMaxInstances)) {
    Debug::LogError(fmt::format("Graphics.DrawMeshInstanced: {} instances requested; at most {} "
                                "are drawn in one call.",
                                matrices.size(), kMaxInstances));
    return false;
  }
  if (!material->enableInstancing()) {
    Debug::LogError(fmt::format("Graphics.DrawMeshInstanced: material '{}' needs to enable "
                                "instancing.",
                                material->GetName()));
    return false;
  }
  // An empty request succeeds without a record, but only after the checks above, so an unsuitable
  // material is reported even for zero instances.
  if (matrices.empty()) return true;
  DrawRecord& record = RenderWorld::Current().recorder().AddPending(properties);
  record.kind = DrawKind::MeshInstanced;
  record.mesh = std::move(mesh);
  record.subMesh = subMesh;
  record.material = std::move(material);
  record.matrices.assign(matrices.begin(), matrices.end());
  record.layer = layer;
  record.camera = std::move(camera);
  record.castShadows = castShadows;
  record.receiveShadows = receiveShadows;
  return true;
}

void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> destination, Ref<Material> material) {
  RenderWorld& world = RenderWorld::Current();
  // While a camera is being rendered the blit joins the current frame; otherwise it waits with the
  // pending draws.
  BlitAndRecord(std::move(source), std::move(destination), std::move(material),
                world.currentCamera() != nullptr);
}

DrawRecord& BlitAndRecord(Ref<Texture> source, Ref<RenderTexture> destination,
                          Ref<Material> material, bool inFrame) {
  RenderWorld& world = RenderWorld::Current();
  DrawRecord& record = inFrame ? world.recorder().AddToFrame() : world.recorder().AddPending();
  if (Camera* camera = world.currentCamera()) record.camera = Ref<Camera>(camera);
  record.kind = DrawKind::Blit;
  record.material = material;
  record.source = source;
  record.destination = destination;
  RenderTexture* dst = destination.Get();
  Texture* src = source.Get();
  // The record is already complete, so a blit with a null source or destination, or a destination
  // that cannot be created, is still listed although no pixel is copied.
  if (dst == nullptr || src == nullptr || !dst->EnsureCreated()) return record;
  const int w = dst->width(), h = dst->height();
  auto* src2d = dynamic_cast<Texture2D*>(src);
  auto* srcRt = dynamic_cast<RenderTexture*>(src);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Samples at pixel centres. For a destination 4 wide, x = 0 gives 0.125 and x = 3 gives
      // 0.875, which in a source 8 wide are pixels 1 and 7.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
      // Keeps its default value, and is still written, when the source is neither a readable
      // Texture2D nor a RenderTexture.
      Color c;
      if (src2d && src2d->isReadable()) {
        // The filter mode matters only for a Texture2D; a RenderTexture source always takes the
        // single pixel under the sample point.
        c = src2d->filterMode() == FilterMode::Point
                ? src2d->GetPixel(static_cast<int>(u * static_cast<float>(src2d->width())),
                                  static_cast<int>(v * static_cast<float>(src2d->height())))
                : src2d->GetPixelBilinear(u, v);
      } else if (srcRt) {
        c = srcRt->GetPixel(static_cast<int>(u * static_cast<float>(srcRt->width())),
                            static_cast<int>(v * static_cast<float>(srcRt->height())));
      }
      dst->SetPixel(x, y, c);
    }
  }
  return record;
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
  // The current camera is null outside camera rendering; commands that resolve the camera target
  // then get a null texture.
  buffer.Execute(RenderWorld::Current().currentCamera());
}

}  // namespace vg::engine
