#pragma once
// Fixture of the world-map tests: the engine with a fake clock, the world map's types registered,
// the logger's lines down to Debug in the captured log, and on request a script system whose
// "main" script records the messages it receives, and a package of test assets.

#include <memory>
#include <string>

#include "core/log/GLog.h"
#include "engine/object/Object.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/preload/PreloadConfigs.h"
#include "support/EngineTest.h"
#include "worldmap/WorldMapServices.h"

namespace vg::test {

class WorldMapTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    worldmap::RegisterWorldMapServices();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    scripting::PreloadConfigs::Instance().Clear();
    scripting::LuaManager::luaCustomLoader = &scripting::PreloadConfigs::Instance();
  }
  void TearDown() override {
    if (system) engine::Object::DestroyImmediate(system.Get());
    scripting::PreloadConfigs::Instance().Clear();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  // A script system whose main script keeps every message as "NAME" or "NAME,arg,...", in
  // order, in the global `received`; `extra` runs after that.
  scripting::LuaSystem& StartScripts(const std::string& extra = "") {
    content.Write("scripts/main.lua", std::string(R"(
received = {}
Event = { dispatch = function(message, ...)
  local parts = { message }
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  received[#received + 1] = table.concat(parts, ",")
end }
)") + extra);
    system = engine::Object::Create<scripting::LuaSystem>();
    system->OnStart();
    return *system;
  }
  // The messages received so far, joined with ";".
  std::string Received();
  // tostring(expression) evaluated in the script system.
  std::string EvalText(const std::string& expression);

  engine::Ref<scripting::LuaSystem> system;
};

}  // namespace vg::test
