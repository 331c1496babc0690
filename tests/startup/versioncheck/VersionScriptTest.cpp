// The version procedure's members as the scripts see them: the game server and the accepted
// reply are the records the start-up keeps, written through by the scripts; the consent flag,
// the host and the query encoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaState.h"
#include "startup/StartupTypes.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "support/EngineTest.h"

namespace vg::startup {
namespace {

// Each case runs scripts in a Lua state of its own, on top of the engine fixture, and checks one
// side against the other: what C++ stores is read through Eval, and what a script assigns is read
// back through the C++ accessors.
class VersionScriptTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The base SetUp resets the process-wide state and registers the core and scripting types, so
    // the start-up's types are added after it, and before the Lua state that uses them exists.
    RegisterStartupTypes();
    lua = std::make_unique<scripting::LuaState>();
  }
  void TearDown() override {
    // The Lua state goes first, while the runtime it was used with is still up; the base TearDown
    // then destroys that runtime and resets the process state.
    lua.reset();
    EngineTest::TearDown();
  }
  // Wraps the expression in tostring, so a missing value comes back as "nil", a flag as "true" and
  // a number as "7001", and all of them compare as text. The argument is pasted into a return
  // statement, so it has to be an expression, not a statement.
  std::string Eval(const std::string& expression) {
    std::vector<scripting::LuaRef> results = lua->DoString("return tostring(" + expression + ")", "eval");
    lua_State* L = lua->L();
    results.at(0).Push(L);
    // The text is copied before the pop, because the pointer from lua_tostring is only good while
    // the string is still on the stack.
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
  // The port is set on whatever the Server getter returned, so this reaches C++ only if the getter
  // hands out the kept record and not a copy of it.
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
  // 2.5 has an exact binary form, so going from float to a Lua number and on to text adds no stray
  // digits.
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
  // The encoding is the form style: the space becomes a plus sign, and the braces become %7B and
  // %7D with upper-case hex digits.
  EXPECT_EQ(Eval("VersionProcedure.EncodeUrlQueryValue('a b{}')"), "a+b%7B%7D");
}

// The list fields, the installed-versions record, the first package's version, the notice
// settings and an assigned reply, each read back from the C++ side.
TEST_F(VersionScriptTest, ScriptsReachTheListsTheInstalledRecordAndTheReplyTheyAssign) {
  VersionProcedure::SetServer(GameServer{"10.0.0.1", 7001, {"maintenance", "event"}, false, 3});
  EXPECT_EQ(Eval("table.concat(VersionProcedure.Server.server_notices, '|')"), "maintenance|event");
  // Assigning a Lua table replaces the whole list, so the two earlier notices are gone and one
  // entry is left.
  lua->DoString("VersionProcedure.Server.server_notices = {'only'}", "notices");
  EXPECT_EQ(VersionProcedure::Server().server_notices, std::vector<std::string>{"only"});

  lua->DoString(R"(
    local reply = VersionInfo()
    reply.res_ver = '1.0.0.9'
    reply.server_notices = {'n1'}
    reply.login_notices_url = {'https://a/{0}.json', 'https://b/{0}.json'}
    reply.zip_url = {'https://cdn-a', 'https://cdn-b'}
    VersionProcedure.LatestVersionInfo = reply
    reply.res_ver = 'changed after'   -- the start-up kept a copy
  )", "reply");
  ASSERT_NE(VersionProcedure::LatestVersionInfo(), nullptr);
  EXPECT_EQ(VersionProcedure::LatestVersionInfo()->res_ver, "1.0.0.9");
  EXPECT_EQ(VersionProcedure::LatestVersionInfo()->server_notices, std::vector<std::string>{"n1"});
  EXPECT_EQ(VersionProcedure::LatestVersionInfo()->login_notices_url,
            (std::vector<std::string>{"https://a/{0}.json", "https://b/{0}.json"}));
  EXPECT_EQ(VersionProcedure::LatestVersionInfo()->zip_url, (std::vector<std::string>{"https://cdn-a", "https://cdn-b"}));
  // Lua counts from 1, so index 2 is the second entry of the C++ vector.
  EXPECT_EQ(Eval("VersionProcedure.LatestVersionInfo.zip_url[2]"), "https://cdn-b");
  // Assigning nil takes the reply away again, which C++ sees as a null pointer.
  lua->DoString("VersionProcedure.LatestVersionInfo = nil", "clear");
  EXPECT_EQ(VersionProcedure::LatestVersionInfo(), nullptr);

  EXPECT_EQ(Eval("VersionInfoMgr.ResVersionInfo"), "nil") << "nothing loaded yet";
  // With nothing loaded the call still has to return a table: next() gives nil for an empty table
  // but raises an error for nil.
  EXPECT_EQ(Eval("next(VersionProcedure.GetFirstPkgVersion())"), "nil");
  // The file has to be in place before InitVersion runs below; the base fixture made this folder
  // the persistent data path.
  data.Write("persistent/res_version.txt", R"({"Version":"1.0.0.2","PackageNames":["base"],"PkgVersionMap":{"firstpkg":"1.0.0.2"}})");
  lua->DoString(R"(
    local old = ResVersionInfo()
    old.PkgVersionMap = {oldpatch = '1.0.0.1', firstpkg = '0.9'}
    VersionInfoMgr.InitVersion(old)
  )", "init");
  const ResVersionInfo* record = VersionInfoMgr::ResVersionInfo();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->PkgVersionMap.at("oldpatch"), "1.0.0.1") << "the old record's entry was merged";
  EXPECT_EQ(record->PkgVersionMap.at("firstpkg"), "1.0.0.2") << "the loaded entry stays";
  EXPECT_EQ(Eval("VersionInfoMgr.ResVersionInfo.Version"), "1.0.0.2");
  EXPECT_EQ(Eval("VersionInfoMgr.ResVersionInfo.PackageNames[1]"), "base");
  EXPECT_EQ(Eval("VersionInfoMgr.ResVersionInfo.PkgVersionMap.oldpatch"), "1.0.0.1");
  EXPECT_EQ(Eval("VersionProcedure.GetFirstPkgVersion().firstpkg"), "1.0.0.2");
  lua->DoString("VersionInfoMgr.ResVersionInfo.Version = '1.0.0.3'", "write");
  EXPECT_EQ(VersionInfoMgr::ResVersion(), "1.0.0.3") << "the record itself, not a copy";
  // The map holds strings, and a number is refused with an error instead of being turned into "1".
  EXPECT_ANY_THROW(lua->DoString("ResVersionInfo().PkgVersionMap = {p = 1}", "bad"));

  // LoginSysDialogInfo belongs to an instance, unlike the statics above, so the scripts need a
  // live object, handed to them as a global.
  auto procedure = engine::Object::Create<VersionProcedure>();
  procedure->LoginSysDialogInfo = {1, {"https://n/{0}.json"}};
  lua->Global().Set("procedure", procedure.Get());
  EXPECT_EQ(Eval("procedure.LoginSysDialogInfo.login_notices_show"), "1");
  EXPECT_EQ(Eval("procedure.LoginSysDialogInfo.login_notices_url[1]"), "https://n/{0}.json");
  lua->DoString("procedure.LoginSysDialogInfo = LoginSysDialogInfo(0, {'https://m'})", "notice");
  EXPECT_EQ(procedure->LoginSysDialogInfo, (LoginSysDialogInfo{0, {"https://m"}}));
  engine::Object::DestroyImmediate(procedure.Get());
}

}  // namespace
}  // namespace vg::startup
