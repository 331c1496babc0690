#pragma once
// The ocean tests' fixture: island types registered, an ocean with resources (a one-sub-mesh sea
// mesh and material), cameras placed by position and rotation, and readers of the global shader
// state and of the draws submitted for the next frame.

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "core/log/GLog.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecorder.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "island/ocean/Ocean.h"
#include "support/EngineTest.h"

namespace vg::island::test {

class OceanFixture : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterIslandServices();
  }

  static engine::Ref<engine::Mesh> MakeMesh(int subMeshes) {
    engine::Ref<engine::Mesh> mesh = engine::Object::Create<engine::Mesh>();
    const std::array<engine::Vector3, 3> vertices{engine::Vector3(0, 0, 0), engine::Vector3(1, 0, 0),
                                                  engine::Vector3(0, 0, 1)};
    mesh->SetVertices(vertices);
    mesh->SetSubMeshCount(subMeshes);
    const std::array<int, 3> triangle{0, 2, 1};
    for (int i = 0; i < subMeshes; ++i) mesh->SetTriangles(triangle, i);
    return mesh;
  }

  engine::Ref<WaterResources> MakeResources(int subMeshes = 1) {
    engine::Ref<WaterResources> resources = engine::Object::Create<WaterResources>();
    resources->defaultWaterMesh = MakeMesh(subMeshes);
    resources->defaultWaterMaterial = engine::Material::Create(engine::Shader::Register("Test/Sea"));
    resources->defaultCausticsShader = engine::Shader::Register("Test/Caustics");
    return resources;
  }

  // An ocean whose node is at `position`; resources are set before it wakes.
  Ocean* MakeOcean(engine::Vector3 position = {}, engine::Ref<WaterResources> resources = nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Ocean");
    node->SetPosition(position);
    node->SetActive(false);
    Ocean* ocean = node->AddComponent<Ocean>();
    ocean->m_WaterResources = resources ? resources : MakeResources();
    node->SetActive(true);
    return ocean;
  }

  static engine::Camera* MakeCamera(engine::Vector3 position, engine::Vector3 euler,
                                    engine::CameraType type = engine::CameraType::Game) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Camera");
    node->SetPositionAndRotation(position, engine::Quaternion::Euler(euler));
    auto* camera = node->AddComponent<engine::Camera>();
    camera->SetCameraType(type);
    return camera;
  }

  static engine::DrawRecorder& Recorder() { return engine::RenderWorld::Current().recorder(); }
  // Draws submitted for the next frame with this mesh.
  static std::vector<engine::DrawRecord> DrawsOf(const engine::Ref<engine::Mesh>& mesh) {
    std::vector<engine::DrawRecord> out;
    for (const engine::DrawRecord& r : Recorder().pending()) {
      if (r.mesh == mesh) out.push_back(r);
    }
    return out;
  }

  // A global value as four floats (a float or int fills x), NaN-free zero when never set.
  static engine::Vector4 Global(std::string_view name) {
    const engine::ShaderValue* value =
        engine::GlobalShaderState::Current().Find(engine::Shader::PropertyToID(name));
    if (value == nullptr) return {};
    if (const auto* f = std::get_if<float>(value)) return {*f, 0, 0, 0};
    if (const auto* i = std::get_if<int>(value)) return {static_cast<float>(*i), 0, 0, 0};
    if (const auto* v = std::get_if<engine::Vector4>(value)) return *v;
    if (const auto* c = std::get_if<engine::Color>(value)) return engine::Vector4(*c);
    return {};
  }
  static bool GlobalIsSet(std::string_view name) {
    return engine::GlobalShaderState::Current().Find(engine::Shader::PropertyToID(name)) != nullptr;
  }
  static std::size_t HistorySize() { return engine::GlobalShaderState::Current().history().size(); }
};

}  // namespace vg::island::test
