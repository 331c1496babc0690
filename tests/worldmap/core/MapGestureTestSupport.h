#pragma once
// A world-map scene driven through the real input module: an event system with the fallback
// input module, a main camera with a physics raycaster, a virtual camera pitched 50 degrees, the
// map's input collider (layer "Map") carrying the gesture component and the fallback marker,
// and a map system wired to both, over a 1000 x 1000 map on a 1920 x 1080 screen. A script
// system records every message that reaches Event.dispatch (with the x and z of a point).

#include <string>

#include "core/log/GLog.h"
#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycasters.h"
#include "scripting/binding/Lua.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/preload/PreloadConfigs.h"
#include "support/EngineTest.h"
#include "ui/input/InputModuleFallback.h"
#include "ui/input/StandaloneFallbackInputModule.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapSystem.h"

namespace vg::test {

class MapGestureTest : public EngineTest {
 protected:
  static constexpr int kMapLayer = 8;

  void SetUp() override {
    EngineTest::SetUp();
    worldmap::RegisterWorldMapServices();
    engine::LayerMask::SetLayerName(kMapLayer, "Map");
    engine::Screen::SetResolution(1920, 1080);
    scripting::PreloadConfigs::Instance().Clear();
    scripting::LuaManager::luaCustomLoader = &scripting::PreloadConfigs::Instance();
    content.Write("scripts/main.lua", R"(
      received = {}
      Event = { dispatch = function(message, point)
        if type(point) == 'table' then
          message = message .. string.format(' %.3f %.3f', point.x, point.z)
        end
        received[#received + 1] = message
      end }
    )");
    system = engine::Object::Create<scripting::LuaSystem>();
    system->OnStart();

    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<ui::StandaloneFallbackInputModule>();
    cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    cameraNode->AddComponent<engine::PhysicsRaycaster>();
    Step();  // the module becomes current

    vcamNode = engine::Scenode::Create("MapVirtualCamera");
    vcamNode->SetRotation(engine::Quaternion::Euler(50, 0, 0));
    vcamNode->SetPosition({500, 20, 480});
    auto* vcam = vcamNode->AddComponent<engine::LensrigVirtualCamera>();
    input = engine::Scenode::Create("MapInput");
    input->SetLayer(kMapLayer);
    input->AddComponent<engine::BoxCollider>();
    controller = input->AddComponent<worldmap::MapInteractableController>();
    controller->m_LensrigVirtualCamera = engine::Ref<engine::LensrigVirtualCamera>(vcam);
    controller->m_CameraZoomRange = {10.0f, 60.0f};
    controller->SetDragSensitivity(0.02f);
    input->AddComponent<ui::InputModuleFallback>();
    map = engine::Scenode::Create("Map")->AddComponent<worldmap::MapSystem>();
    map->SetInteractableController(controller);
  }

  void TearDown() override {
    if (system) engine::Object::DestroyImmediate(system.Get());
    scripting::PreloadConfigs::Instance().Clear();
    engine::LayerMask::ResetNames();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  std::string Received() {
    return EvalText("table.concat(received, ';')");
  }
  void ClearReceived() { system->luaEnv()->DoString("received = {}", "clear"); }
  std::string EvalText(const std::string& expression) {
    std::vector<scripting::LuaRef> results = system->luaEnv()->DoString("return tostring(" + expression + ")", "eval");
    lua_State* L = system->luaEnv()->L();
    results[0].Push(L);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }

  // The map point the camera looks at.
  engine::Vector3 Focus() const {
    const engine::Vector3 forward = vcamNode->forward();
    const float along = -vcamNode->position().y / forward.y;
    return vcamNode->position() + forward * along;
  }

  // One finger down at `from`, moved by `step` per frame `frames` times, then lifted.
  void Drag(engine::Vector2 from, engine::Vector2 step, int frames, bool release = true) {
    engine::Input::BeginTouch(0, from);
    Step();
    engine::Vector2 at = from;
    for (int i = 0; i < frames; ++i) {
      at = at + step;
      engine::Input::MoveTouch(0, at);
      Step();
    }
    if (release) {
      engine::Input::EndTouch(0);
      Step();
    }
  }

  void Tap(engine::Vector2 at) {
    engine::Input::BeginTouch(0, at);
    Step();
    engine::Input::EndTouch(0);
    Step();
  }

  engine::Ref<scripting::LuaSystem> system;
  engine::Ref<engine::Scenode> cameraNode;
  engine::Camera* camera = nullptr;
  engine::Ref<engine::Scenode> vcamNode;
  engine::Ref<engine::Scenode> input;
  worldmap::MapInteractableController* controller = nullptr;
  worldmap::MapSystem* map = nullptr;
};

}  // namespace vg::test
