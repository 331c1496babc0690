// The runtime that the script system creates carries the native modules.
#include "ScriptingTest.h"

namespace vg::test {
namespace {

class NativeModulesInRuntimeTest : public ScriptingTest {};

TEST_F(NativeModulesInRuntimeTest, MainCanRequireRapidJsonAndProtobufC) {
  WriteScript("main", R"lua(
    local json = require "rapidjson"
    local pb = require "protobuf.c"
    roundTrip = json.decode(json.encode({ n = 3 })).n
    pbFunctions = type(pb._env_new) .. " " .. type(pb._decode) .. " " .. type(pb._gc)
  )lua");
  scripting::LuaSystem& started = StartSystem();
  EXPECT_EQ(Eval(*started.luaEnv(), "roundTrip"), "3");
  EXPECT_EQ(Eval(*started.luaEnv(), "pbFunctions"), "function function function");
}

}  // namespace
}  // namespace vg::test
