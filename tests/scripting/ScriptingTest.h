#pragma once
// Fixture for the scripting tests: the engine fixture plus scripts in the test's content folder
// (content/scripts/<module>.lua), a clean preload store and GLog lines on the engine's log.

#include <memory>
#include <string>

#include "scripting/binding/Lua.h"
#include "scripting/lua/LuaSystem.h"
#include "support/EngineTest.h"
#include "support/LuaEval.h"

namespace vg::test {

class ScriptingTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes content/scripts/<module with dots as slashes>.lua.
  void WriteScript(const std::string& module, const std::string& source);
  // Creates a script system and runs its OnStart (which may throw).
  scripting::LuaSystem& StartSystem();
  // Runs `return <expression>` in the state and gives the result as text ("nil" for none).
  static std::string Eval(scripting::LuaState& lua, const std::string& expression) { return EvalText(lua, expression); }

  engine::Ref<scripting::LuaSystem> system;
};

// The scripting fixture with a bare Lua state of its own (no script system), for binding tests.
class LuaStateTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    state = std::make_unique<scripting::LuaState>();
  }
  void TearDown() override {
    state.reset();
    ScriptingTest::TearDown();
  }
  std::string Run(const std::string& expression) { return Eval(*state, expression); }

  std::unique_ptr<scripting::LuaState> state;
};

}  // namespace vg::test
