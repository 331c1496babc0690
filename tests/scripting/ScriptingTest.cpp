/*
 * Surrounds a scripting test with an empty preload store, which also serves as the Lua loader, and
 * destroys the script system before the engine fixture goes down.
 */
#include "ScriptingTest.h"

#include "core/log/GLog.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/preload/PreloadConfigs.h"

namespace vg::test {

void ScriptingTest::SetUp() {
  EngineTest::SetUp();
  scripting::PreloadConfigs::Instance().Clear();
  scripting::LuaManager::luaCustomLoader = &scripting::PreloadConfigs::Instance();
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
}

void ScriptingTest::TearDown() {
  if (system) engine::Object::DestroyImmediate(system.Get());
  scripting::PreloadConfigs::Instance().Clear();
  EngineTest::TearDown();
}

void ScriptingTest::WriteScript(const std::string& module, const std::string& source) {
  std::string path = module;
  for (char& c : path) {
    if (c == '.') c = '/';
  }
  content.Write("scripts/" + path + ".lua", source);
}

scripting::LuaSystem& ScriptingTest::StartSystem() {
  // Stored in the member before OnStart runs, so TearDown still destroys the system when OnStart
  // throws.
  system = engine::Object::Create<scripting::LuaSystem>();
  system->OnStart();
  return *system;
}

}  // namespace vg::test
