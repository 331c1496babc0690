#pragma once
// Lua states for the "protobuf.c" tests: the descriptor set of fixtures/wrapper_test*.proto in
// the global SET, the core as `c`, and the demo wrapper of content/scripts on package.path.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LuaModuleTest.h"

namespace vg::test {

inline std::string ReadFixture(const char* name) {
  const auto path = std::filesystem::path(VG_TEST_SOURCE_DIR) / "scripting" / "modules" / "fixtures" / name;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProtobufTest : public LuaModuleTest {
 protected:
  void SetUp() override {
    LuaModuleTest::SetUp();
    const std::string set = ReadFixture("wrapper_test.pb");
    ASSERT_FALSE(set.empty());
    SetGlobalString("SET", set);
    SetGlobalString("CONTENT_SCRIPTS", std::string(VG_TEST_CONTENT_DIR) + "/scripts/");
    Run("package.path = CONTENT_SCRIPTS .. '?.lua;' .. package.path  c = require 'protobuf.c'");
  }
};

}  // namespace vg::test
