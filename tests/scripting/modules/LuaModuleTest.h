#pragma once
// A fresh Lua state with the standard libraries and the native modules, and helpers to run
// chunks: Run() fails the test on a Lua error, Error() returns the error text of a chunk that
// must fail.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "scripting/modules/NativeModules.h"

namespace vg::test {

class LuaModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    scripting::OpenRapidJson(L);
    scripting::OpenProtobufC(L);
    ASSERT_EQ(lua_gettop(L), 0);
  }
  void TearDown() override { lua_close(L); }

  // Runs the chunk; returns "" on success, else the error text.
  std::string Exec(const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
    }
    lua_settop(L, top);
    return error;
  }
  void Run(const std::string& code) { EXPECT_EQ(Exec(code), "") << code; }
  std::string Error(const std::string& code) {
    std::string error = Exec(code);
    EXPECT_NE(error, "") << "expected an error from: " << code;
    return error;
  }
  void SetGlobalString(const char* name, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setglobal(L, name);
  }

  lua_State* L = nullptr;
};

}  // namespace vg::test
