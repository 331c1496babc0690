// LZ4Utils from Lua: byte strings in and out, corrupt input as a Lua error.
#include "ScriptingTest.h"

namespace vg::test {
namespace {

class NetBindingTest : public ScriptingTest {};

TEST_F(NetBindingTest, Lz4RoundTripsByteStringsAndRejectsCorruptInput) {
  scripting::LuaState lua;
  lua.DoString("text = string.rep('abc\\0', 200) packed = LZ4Utils.Compress(text)", "lz4");
  EXPECT_EQ(Eval(lua, "LZ4Utils.Decompress(packed) == text"), "true");
  EXPECT_EQ(Eval(lua, "#packed < #text"), "true");
  EXPECT_EQ(Eval(lua, "select(1, pcall(LZ4Utils.Decompress, packed, 10))"), "false");
  EXPECT_EQ(Eval(lua, "select(1, pcall(LZ4Utils.Decompress, '\\0\\0\\1\\0garbage'))"), "false");
  EXPECT_EQ(Eval(lua, "type(NetHandler.OnReceiveProto_Lua.Add)"), "function");
}

}  // namespace
}  // namespace vg::test
