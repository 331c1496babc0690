/*
 * Records one draw of a shared quad for a camera and hands it to the render context. Execute skips
 * the camera when the material or the ocean is absent or the camera is neither a game nor a scene
 * view; otherwise it puts the light matrix and water level on the material, then draws the quad
 * from SharedMesh.
 */
#include "island/ocean/WaterCausticsPass.h"

#include <array>

#include "engine/loop/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Lighting.h"
#include "engine/scene/Scenode.h"
#include "island/ocean/Ocean.h"

namespace vg::island {

namespace {

using engine::Vector3;

// The quad every pass draws, one per runtime.
struct CausticsMeshState final : engine::RuntimeExtension {
  explicit CausticsMeshState(engine::Runtime&) {}
  engine::Ref<engine::Mesh> mesh;
};

}  // namespace

WaterCausticsPass::WaterCausticsPass() {
  passName = k_RenderWaterCausticsTag;
  renderPassEvent = engine::RenderPassEvent::AfterRenderingOpaques;
  ConfigureInput(engine::ScriptableRenderPassInput::Depth);
}

engine::Ref<engine::Mesh> WaterCausticsPass::GenerateCausticsMesh(float size, bool flat) {
  const float h = size * 0.5f;
  const std::array<Vector3, 4> vertices =
      flat ? std::array<Vector3, 4>{Vector3(-h, 0, -h), Vector3(h, 0, -h), Vector3(-h, 0, h), Vector3(h, 0, h)}
           : std::array<Vector3, 4>{Vector3(-h, -h, 0), Vector3(h, -h, 0), Vector3(-h, h, 0), Vector3(h, h, 0)};
  // Both triangles share the edge between vertices 1 and 2 and wind the same way, so they face the
  // same side: for the flat quad, (v2 - v0) x (v1 - v0) points to +y.
  static constexpr std::array<int, 6> kTriangles{0, 2, 1, 2, 3, 1};
  engine::Ref<engine::Mesh> mesh = engine::Object::Create<engine::Mesh>();
  mesh->SetName("CausticsQuad");
  mesh->SetVertices(vertices);
  mesh->SetTriangles(kTriangles);
  return mesh;
}

engine::Ref<engine::Mesh> WaterCausticsPass::SharedMesh() {
  // A reference into the runtime's state, so the assignment below fills the cache itself.
  engine::Ref<engine::Mesh>& mesh = engine::Runtime::Current().Extension<CausticsMeshState>().mesh;
  if (!mesh) {
    mesh = GenerateCausticsMesh(kQuadSize, true);
    mesh->SetHideFlags(engine::HideFlags::DontUnloadUnusedAsset | engine::HideFlags::DontSave);
  }
  return mesh;
}

void WaterCausticsPass::Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) {
  engine::Camera* camera = data.cameraData.camera;
  if (camera == nullptr || !m_Material) return;
  const engine::CameraType type = camera->cameraType();
  if (type != engine::CameraType::Game && type != engine::CameraType::SceneView) return;
  Ocean* ocean = Ocean::Instance();
  if (ocean == nullptr) return;

  static const int kMainLightDirId = engine::Shader::PropertyToID("_MainLightDir");
  static const int kWaterLevelId = engine::Shader::PropertyToID("_WaterLevel");
  engine::CommandBuffer* buffer = engine::CommandBufferPool::Get(k_RenderWaterCausticsTag);
  {
    // The inner block ends the profiling scope before the buffer is executed and released to the
    // pool.
    engine::ProfilingScope scope(buffer, k_RenderWaterCausticsTag);
    engine::Matrix4x4 light;
    if (engine::Light* sun = engine::RenderSettings::sun()) {
      light = sun->node()->localToWorldMatrix();
    } else {
      // Without a sun, a fixed rotation stands in, so the material still gets a light matrix.
      light = engine::Matrix4x4::TRS(Vector3(0, 0, 0), engine::Quaternion::Euler(-45.0f, 45.0f, 0.0f),
                                     Vector3(1, 1, 1));
    }
    m_Material->SetMatrix(kMainLightDirId, light);
    const float waterLevel = ocean->node()->position().y;
    m_Material->SetFloat(kWaterLevelId, waterLevel);
    const Vector3 eye = camera->node()->position();
    // The quad follows the eye in x and z but stays at the water level: an eye at (120, 30, -40)
    // over water at 2 puts the centre at (120, 2, -40), with x reaching from -380 to 620.
    buffer->DrawMesh(SharedMesh(),
                     engine::Matrix4x4::TRS(Vector3(eye.x, waterLevel, eye.z), engine::Quaternion::identity,
                                            Vector3(1, 1, 1)),
                     m_Material, 0, 0);
  }
  context.ExecuteCommandBuffer(*buffer);
  engine::CommandBufferPool::Release(buffer);
}

}  // namespace vg::island
