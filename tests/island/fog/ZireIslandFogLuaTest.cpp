// The fog from a real script: the flat grid with its sizes, the grid of columns, one cell by
// index, the switches and the sizes read back; bad arguments are script errors, not crashes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "island/fog/FogFixture.h"
#include "scripting/binding/Lua.h"
#include "support/LuaEval.h"

namespace vg::island {
namespace {

// Drives a fog component from Lua text and checks the outcome through the C++ pointer to that same
// component. The fixture makes the component first, because the scripts look it up by the node
// name IslandFog. Lua globals outlive the chunk that sets them, so a later DoString on the same
// LuaState goes on using fog, or IslandFogDemo, from an earlier one.
class ZireIslandFogLuaTest : public test::FogFixture {};

TEST_F(ZireIslandFogLuaTest, AScriptUnlocksTheGridAndSingleCells) {
  ZireIslandFog* fog = MakeFog();
  scripting::LuaState lua;
  // Lua arrays start at 1, so cell (x, y) of a flat grid 6 wide sits at y * 6 + x + 1: (2, 1) is
  // t[9].
  lua.DoString(R"(
    fog = Scenode.Find("IslandFog"):GetComponent("ZireIslandFog")
    local t = {}
    for i = 1, 6 * 4 do t[i] = 0 end
    t[1 * 6 + 2 + 1] = 1                 -- cell (2, 1)
    fog:SetEnableDilation(false)
    fog:UpdateUnlockArea(t, 6, 4)
    fog:UnlockAreaByIndex(5, 3)
    fog:UnlockAreaByIndex(6, 3)          -- outside: ignored
    internal = fog.InternalWidth .. "x" .. fog.InternalHeight
  )", "fog");
  // The border adds 10 cells on each side: 6 + 20 = 26 and 4 + 20 = 24. The mask is read with the
  // same shift, so cell (2, 1) is at (12, 11) and (5, 3) at (15, 13).
  EXPECT_EQ(vg::test::EvalText(lua, "internal"), "26x24");
  EXPECT_EQ(fog->width, 6);
  EXPECT_EQ(fog->height, 4);
  EXPECT_EQ(fog->maskData().at(12, 11), 1);
  EXPECT_EQ(fog->maskData().at(15, 13), 1);
  EXPECT_EQ(fog->maskData().at(13, 11), 0) << "no neighbour marks";
  ASSERT_TRUE(fog->runtimeMaskTexture());

  // Columns: first index x.
  lua.DoString(R"(
    fog:SetEnableDilation(true)
    fog:UpdateUnlockArea({{0, 0, 0}, {0, 0, 1}})
    fog:UpdateUnlockArea({1, 2, 3}, 2, 2)  -- the wrong length: logged, nothing changes
  )", "columns");
  // Two inner tables of three give width 2 and height 3. The height also shows that the refused 2
  // x 2 call left the grid alone.
  EXPECT_EQ(fog->width, 2);
  EXPECT_EQ(fog->height, 3);
  EXPECT_EQ(fog->maskData().at(11, 12), 1) << "cell (1, 2)";
  EXPECT_EQ(fog->maskData().at(10, 12), 1) << "its neighbour (0, 2)";
  EXPECT_TRUE(logs->Contains("[ZireIslandFog] UpdateUnlockArea: Invalid data length! Expected 4, got 3"));
  lua.DoString("fog:UpdateUnlockArea(nil)", "null");
  EXPECT_TRUE(logs->Contains("[ZireIslandFog] UpdateUnlockArea: data is null!"));

  struct Bad {
    const char* script;
    const char* message;
  };
  // pcall turns the script error into ok = false plus a message, so the loop can go on. The
  // messages number entries and columns from 1: 'x' is entry 2.
  for (const Bad& bad : {Bad{"fog:UpdateUnlockArea({1, 'x'}, 2, 1)", "entry 2 is not a 32-bit integer"},
                         Bad{"fog:UpdateUnlockArea({{1, 0}, {1}})", "column 2 holds 1 cells"},
                         Bad{"fog:UpdateUnlockArea({{1}, 5})", "column 2 is not an array"},
                         Bad{"fog:UpdateUnlockArea({1}, 'a', 1)", "must be integers"}}) {
    lua.DoString("ok, err = pcall(function() " + std::string(bad.script) + " end)", "bad");
    EXPECT_EQ(vg::test::EvalText(lua, "ok"), "false") << bad.script;
    EXPECT_NE(vg::test::EvalText(lua, "tostring(err)").find(bad.message), std::string::npos)
        << vg::test::EvalText(lua, "tostring(err)");
  }
  EXPECT_EQ(fog->width, 2);
}

TEST_F(ZireIslandFogLuaTest, TheIslandDemoRevealsItsClearingAndAPathOutOfIt) {
  ZireIslandFog* fog = MakeFog();
  std::ifstream file(std::string(VG_TEST_CONTENT_DIR) + "/scripts/IslandFogDemo.lua");
  const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(source.empty());
  scripting::LuaState lua;
  // The function wrapper turns the table the script returns into a global. The newline before end
  // matters: without it a line comment closing the script would swallow the end.
  lua.DoString("IslandFogDemo = (function()\n" + source + "\nend)()", "IslandFogDemo");
  lua.DoString(R"(
    missing = IslandFogDemo.Unlock(nil)
    done = IslandFogDemo.Unlock(Scenode.Find("IslandFog"):GetComponent("ZireIslandFog"))
  )", "demo");
  EXPECT_EQ(vg::test::EvalText(lua, "missing"), "false");
  EXPECT_EQ(vg::test::EvalText(lua, "done"), "true");
  EXPECT_TRUE(logs->Contains("[IslandDemo] fog unlocked a 12 x 12 clearing and 5 cells along the path (80 x 80 with the border)"));
  const int b = fog->borderSize;
  EXPECT_EQ(fog->maskData().at(24 + b, 24 + b), 1);
  EXPECT_EQ(fog->maskData().at(40 + b, 33 + b), 1) << "the path's end";
  EXPECT_EQ(fog->maskData().at(23 + b, 30 + b), 1) << "the clearing's neighbour mark";
  EXPECT_EQ(fog->maskData().at(10 + b, 10 + b), 0);
  ASSERT_TRUE(fog->runtimeMaskTexture());
}

}  // namespace
}  // namespace vg::island
