#pragma once
// An island camera scene driven through the real input module: an event system with the fallback
// input module, a main camera with a physics raycaster, a virtual camera pitched 50 degrees and
// looking at the origin from 20 units up (orthographic size 10 once the controller is enabled),
// and the controller on its input collider with the fallback marker, inside the default bounds
// (-50..50). A script system records the name of every message that reaches Event.dispatch.

#include <cmath>
#include <string>

#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycasters.h"
#include "island/IslandFixture.h"
#include "island/camera/IslandInteractableController.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/preload/PreloadConfigs.h"
#include "support/LuaEval.h"
#include "ui/input/InputModuleFallback.h"
#include "ui/input/StandaloneFallbackInputModule.h"

namespace vg::island::test {

class IslandCameraFixture : public IslandFixture {
 protected:
  static constexpr float kPitch = 50.0f;
  static constexpr float kHeight = 20.0f;

  void SetUp() override {
    IslandFixture::SetUp();
    scripting::PreloadConfigs::Instance().Clear();
    scripting::LuaManager::luaCustomLoader = &scripting::PreloadConfigs::Instance();
    content.Write("scripts/main.lua", R"(
      received = {}
      Event = { dispatch = function(message, point)
        if type(point) == 'table' and (point.x ~= point.x or point.z ~= point.z
            or math.abs(point.x) == math.huge or math.abs(point.z) == math.huge) then
          message = message .. '(not finite)'
        end
        received[#received + 1] = message
      end }
    )");
    system = engine::Object::Create<scripting::LuaSystem>();
    system->OnStart();
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<ui::StandaloneFallbackInputModule>();
    cameraNode->AddComponent<engine::PhysicsRaycaster>();
    Step();  // the module becomes current

    vcamNode = engine::Scenode::Create("IslandVirtualCamera");
    const float back = kHeight / std::tan(kPitch * 3.14159265f / 180.0f);
    vcamNode->SetPositionAndRotation({0, kHeight, -back}, engine::Quaternion::Euler(kPitch, 0, 0));
    vcam = vcamNode->AddComponent<engine::LensrigVirtualCamera>();
    input = engine::Scenode::Create("IslandInput");
    input->SetActive(false);
    input->AddComponent<engine::BoxCollider>();
    controller = input->AddComponent<IslandInteractableController>();
    controller->m_LensrigVirtualCamera = engine::Ref<engine::LensrigVirtualCamera>(vcam);
    controller->m_OrthographicSizeRange = {4.0f, 40.0f};
    input->AddComponent<ui::InputModuleFallback>();
    input->SetActive(true);
    Frames(6);  // past the tap gate of a pinch that never happened
    ClearReceived();
  }

  void TearDown() override {
    if (system) engine::Object::DestroyImmediate(system.Get());
    scripting::PreloadConfigs::Instance().Clear();
    IslandFixture::TearDown();
  }

  std::string Received() { return EvalText("table.concat(received, ';')"); }
  void ClearReceived() { system->luaEnv()->DoString("received = {}", "clear"); }
  std::string EvalText(const std::string& expression) { return vg::test::EvalText(*system->luaEnv(), expression); }

  // The ground point the virtual camera looks at.
  engine::Vector3 Focus() const {
    const engine::Vector3 forward = vcamNode->forward();
    return vcamNode->position() + forward * (-vcamNode->position().y / forward.y);
  }

  engine::Ref<scripting::LuaSystem> system;
  engine::Ref<engine::Scenode> vcamNode;
  engine::LensrigVirtualCamera* vcam = nullptr;
  engine::Ref<engine::Scenode> input;
  IslandInteractableController* controller = nullptr;
};

}  // namespace vg::island::test
