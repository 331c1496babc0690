#pragma once
// Fixture of the helper families' tests: a bare Lua state that loads a script of tables of calls
// from tests/scripting/lua/ and runs statements protected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scripting/ScriptingTest.h"

namespace vg::test {

class HelperScriptTest : public LuaStateTest {
 protected:
  // Loads tests/scripting/lua/<file> as the global `helper` (the module the script returns),
  // after the case tables it runs its calls with (case_tables.lua, the global `caseTables`).
  void LoadHelperScript(const std::string& file) {
    LoadModule("case_tables.lua", "caseTables");
    LoadModule(file, "helper");
  }
  void LoadModule(const std::string& file, const std::string& global) {
    const auto path = std::filesystem::path(VG_TEST_SOURCE_DIR) / "scripting" / "lua" / file;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream source;
    source << in.rdbuf();
    state->DoString(global + " = (function() " + source.str() + " end)()", "@" + file);
  }

  // The error of the statements run protected, without the caller's position; "" without one.
  std::string ErrorOf(const std::string& statements) {
    return Run("(function() local ok, e = pcall(function() " + statements +
               " end) if ok then return '' end return (tostring(e):gsub('^[^:]*:%d+: ', '')) end)()");
  }
};

}  // namespace vg::test
