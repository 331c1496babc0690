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
  system = engine::Object::Create<scripting::LuaSystem>();
  system->OnStart();
  return *system;
}

std::string EvalText(scripting::LuaState& lua, const std::string& expression) {
  std::vector<scripting::LuaRef> results = lua.DoString("return tostring(" + expression + ")", "eval");
  if (results.empty()) return "nil";
  lua_State* L = lua.L();
  results[0].Push(L);
  std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
  lua_pop(L, 1);
  return text;
}

}  // namespace vg::test
