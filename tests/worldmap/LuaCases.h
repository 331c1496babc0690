#pragma once
// The world map's call-table scripts (tests/worldmap/lua): their text, and their shared helpers
// (cases.lua) opened in a state as the global LuaCases.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scripting/binding/Lua.h"

namespace vg::test {

inline std::string ReadWorldMapScript(const std::string& name) {
  std::ifstream in(std::filesystem::path(VG_TEST_SOURCE_DIR) / "worldmap" / "lua" / name, std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  return source.str();
}

inline void OpenLuaCases(scripting::LuaState& state) {
  std::vector<scripting::LuaRef> results = state.DoString(ReadWorldMapScript("cases.lua"), "@cases.lua");
  results.at(0).Push(state.L());
  lua_setglobal(state.L(), "LuaCases");
}

}  // namespace vg::test
