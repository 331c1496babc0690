#pragma once
// Fixture for the helper families' tests: a bare Lua state that loads a script of cases from
// tests/scripting/lua/ (with helper_cases.lua as the global HelperCases) and reads the error of
// statements run protected.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "scripting/ScriptingTest.h"

namespace vg::test {

class HelperScriptTest : public LuaStateTest {
 protected:
  // Loads tests/scripting/lua/<file> as the global `helper`.
  void LoadHelperScript(const std::string& file) {
    state->DoString("HelperCases = (function() " + Source("helper_cases.lua") + " end)()", "@helper_cases.lua");
    state->DoString("helper = (function() " + Source(file) + " end)()", "@" + file);
  }

  // The error of the statements run protected, without the caller's position; "" without one.
  std::string ErrorOf(const std::string& statements) {
    return Run("(function() local ok, e = pcall(function() " + statements +
               " end) if ok then return '' end return (tostring(e):gsub('^[^:]*:%d+: ', '')) end)()");
  }

 private:
  static std::string Source(const std::string& file) {
    const auto path = std::filesystem::path(VG_TEST_SOURCE_DIR) / "scripting" / "lua" / file;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::stringstream source;
    source << in.rdbuf();
    return source.str();
  }
};

}  // namespace vg::test
