// The version procedure's members as the scripts see them: the game server and the accepted
// reply are the records the start-up keeps, written through by the scripts; the consent flag,
// the host and the query encoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaState.h"
#include "startup/StartupTypes.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "support/EngineTest.h"

namespace vg::startup {
namespace {

class VersionScriptTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterStartupTypes();
    lua = std::make_unique<scripting::LuaState>();
  }
  void TearDown() override {
    lua.reset();
    EngineTest::TearDown();
  }
  std::string Eval(const std::string& expression) {
    std::vector<scripting::LuaRef> results = lua->DoString("return tostring(" + expression + ")", "eval");
    lua_State* L = lua->L();
    results.at(0).Push(L);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }
  std::unique_ptr<scripting::LuaState> lua;
};

TEST_F(VersionScriptTest, ScriptsReadAndWriteTheServerTheStartUpKeeps) {
  VersionProcedure::SetServer(GameServer{"127.0.0.1", 7001, {}, true, 12});
  EXPECT_EQ(Eval("VersionProcedure.Server.ip"), "127.0.0.1");
  EXPECT_EQ(Eval("VersionProcedure.Server.port"), "7001");
  EXPECT_EQ(Eval("VersionProcedure.Server.isDebug"), "true");
  EXPECT_EQ(Eval("VersionProcedure.Server.server_code"), "12");
  lua->DoString("VersionProcedure.Server.port = 7002", "write");
  EXPECT_EQ(VersionProcedure::Server().port, 7002);
  lua->DoString("local s = GameServer() s.ip = '10.1.1.1' s.port = 9 VersionProcedure.Server = s", "replace");
  EXPECT_EQ(VersionProcedure::Server().ip, "10.1.1.1");
  EXPECT_EQ(VersionProcedure::Server().port, 9);
}

TEST_F(VersionScriptTest, ScriptsReadTheReplyAndTheStatics) {
  EXPECT_EQ(Eval("VersionProcedure.LatestVersionInfo"), "nil");
  VersionInfo latest;
  latest.res_ver = "1.0.0.4";
  latest.server_port = 7100;
  latest.hotfix_size = 2.5f;
  VersionProcedure::SetLatestVersionInfo(latest);
  EXPECT_EQ(Eval("VersionProcedure.LatestVersionInfo.res_ver"), "1.0.0.4");
  EXPECT_EQ(Eval("VersionProcedure.LatestVersionInfo.server_port"), "7100");
  EXPECT_EQ(Eval("VersionProcedure.LatestVersionInfo.hotfix_size"), "2.5");
  lua->DoString("VersionProcedure.LatestVersionInfo.hotfix_url = 'http://cdn/x.zip'", "write");
  EXPECT_EQ(VersionProcedure::LatestVersionInfo()->hotfix_url, "http://cdn/x.zip");
  EXPECT_EQ(Eval("VersionProcedure.LatestVersionInfo.context"), "nil") << "the key material is not bound";

  VersionProcedure::IPAddress = "10.0.0.9";
  EXPECT_EQ(Eval("VersionProcedure.IPAddress"), "10.0.0.9");
  EXPECT_EQ(Eval("VersionProcedure.IsEEA"), "false");
  lua->DoString("VersionProcedure.IsEEA = true", "eea");
  EXPECT_TRUE(VersionProcedure::IsEEA);
  VersionProcedure::SetCurRequestHost("http://api");
  EXPECT_EQ(Eval("VersionProcedure.CurRequestHost"), "http://api");
  EXPECT_EQ(Eval("VersionProcedure.EncodeUrlQueryValue('a b{}')"), "a+b%7B%7D");
}

}  // namespace
}  // namespace vg::startup
