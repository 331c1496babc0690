// The preload store and processor against real packages and a real Lua state, and the save-file
// configuration procedure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/save/GamePlayerData.h"
#include "core/startup/GameManager.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/preload/PreloadConfigs.h"
#include "startup/StartupTypes.h"
#include "startup/procedures/EasySaveDataProcedure.h"
#include "startup/procedures/PreloadProcessor.h"
#include "support/EngineTest.h"

namespace vg::startup::KR {
namespace {

using ::testing::ElementsAre;

// Builds one small package in the content folder and uses it to check how scripts reach Lua, how
// preload tags are answered, and how the save store gets its configuration. The fixture writes the
// manifest and bundles, then initialises the package and the asset manager, and creates a host
// that runs the routines. Tests that have to wait wrap the work in a coroutine that sets a flag,
// and step a limited number of frames. The preload store is shared by the whole process, so it is
// cleared before and after each test.
constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "lua.bundle", "group": ""},
              {"name": "protos.bundle", "group": "", "tags": ["protos"]},
              {"name": "save.bundle", "group": ""}],
  "assets": [
    {"location": "main", "bundle": "lua.bundle", "type": "TextAsset"},
    {"location": "ui.login", "bundle": "lua.bundle", "type": "TextAsset"},
    {"location": "protos/item", "bundle": "protos.bundle", "type": "TextAsset"},
    {"location": "protos/hero", "bundle": "protos.bundle", "type": "TextAsset"},
    {"location": "firstpkg/gamedata/easysave/easysavefileconfig.asset", "bundle": "save.bundle",
     "type": "EasySaveFileConfig"}]})";

// `main` requires `ui.login`, so running this one script exercises both a direct request and a
// nested one.
constexpr const char* kLuaBundle = R"x({"assets": {
  "main": {"m_Text": "from_package = true; login = require('ui.login')"},
  "ui.login": {"m_Text": "return 'login module'"}}})x";
// The one bundle that carries a tag in the manifest. Neither "lua" nor "missing" matches a tag
// there, yet the processor answers those two differently.
constexpr const char* kProtosBundle = R"({"assets": {
  "protos/item": {"m_Text": "message Item {}"},
  "protos/hero": {"m_Text": "message Hero {}"}}})";
constexpr const char* kSaveBundle = R"({"assets": {
  "firstpkg/gamedata/easysave/easysavefileconfig.asset":
    {"entries": [{"fileName": "login", "version": "1", "isEncrypt": false}]}}})";

class PreloadTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterStartupTypes();
    scripting::PreloadConfigs::Instance().Clear();
    // The package files have to be on disk before InitializeAsync below, because the package is
    // set up from its manifest.
    content.Write("packages/DefaultPackage/manifest.json", kManifest);
    content.Write("packages/DefaultPackage/lua.bundle", kLuaBundle);
    content.Write("packages/DefaultPackage/protos.bundle", kProtosBundle);
    content.Write("packages/DefaultPackage/save.bundle", kSaveBundle);
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
    host = engine::Scenode::Create("Host")->AddComponent<core::GameManager>("NoSettings");
  }
  void TearDown() override {
    // Created by the script test alone, hence the check. The Lua system goes before the store is
    // cleared, as that store serves as its script loader.
    if (system) engine::Object::DestroyImmediate(system.Get());
    EasySaveDataProcedure::ResetForTests();
    scripting::PreloadConfigs::Instance().Clear();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  core::GameManager* host = nullptr;
  engine::Ref<scripting::LuaSystem> system;
};

TEST_F(PreloadTest, ScriptsAreServedFromThePackagesAndDroppedOnceTheHostLoadedThem) {
  // Cleared so that the pointer found below can only have been set by this run, not by an earlier
  // test.
  scripting::LuaManager::luaCustomLoader = nullptr;
  std::vector<std::string> seen;
  // No frame is stepped before the checks, so the callback has to come within the start call. A
  // "-" records that the tag was answered with a null map.
  host->StartRoutine(PreloadProcessor::Instance().ProcessPreloadAsync(
      {"lua"}, [&](const std::string& tag, PreloadProcessor::ObjectMap* objs) { seen.push_back(tag + (objs ? "+" : "-")); },
      {}));
  EXPECT_THAT(seen, ElementsAre("lua-")) << "at once, nothing loaded";
  EXPECT_EQ(scripting::LuaManager::luaCustomLoader, &scripting::PreloadConfigs::Instance())
      << "the store is the loader even though no tag delivered entries";

  system = engine::Object::Create<scripting::LuaSystem>();
  system->OnStart();  // require "main"
  auto results = system->luaEnv()->DoString("return tostring(from_package) .. '|' .. login", "check");
  lua_State* L = system->luaEnv()->L();
  results[0].Push(L);
  EXPECT_STREQ(lua_tostring(L, -1), "true|login module");
  // The pop keeps the Lua stack balanced. It comes after the comparison because the pointer from
  // lua_tostring is only guaranteed while the value is on the stack.
  lua_pop(L, 1);
  EXPECT_FALSE(scripting::PreloadConfigs::Instance().Contains("lua", "main")) << "released after loading";
  EXPECT_FALSE(scripting::PreloadConfigs::Instance().Contains("lua", "ui.login"));
}

TEST_F(PreloadTest, TagsAreAnsweredInOrderWithTheirTextAssets) {
  // The optional keeps a null map apart from an empty one.
  std::vector<std::pair<std::string, std::optional<PreloadProcessor::ObjectMap>>> seen;
  std::vector<std::string> errors;
  bool done = false;
  // The captures live in the lambda object and not in the coroutine frame, so `run` has to stay a
  // named local until the loop below is over.
  auto run = [&]() -> engine::Routine {
    engine::Routine preload = PreloadProcessor::Instance().ProcessPreloadAsync(
        {"lua", "protos", "missing"},
        [&](const std::string& tag, PreloadProcessor::ObjectMap* objs) {
          // The map is copied because Release, a few lines on, gives up the processor's own copy.
          // Release therefore comes last, after the entries are also in the store.
          seen.emplace_back(tag, objs ? std::optional(*objs) : std::nullopt);
          if (objs) {
            for (const auto& [name, bytes] : *objs) scripting::PreloadConfigs::Instance().InsertConfig(tag, name, bytes);
            PreloadProcessor::Instance().Release(tag);
          }
        },
        [&](const std::string& tag, std::exception_ptr error) {
          try {
            // An exception_ptr cannot be read directly; rethrowing it is the way to get at the
            // message.
            std::rethrow_exception(error);
          } catch (const std::exception& e) {
            errors.push_back(tag + ": " + e.what());
          }
        });
    co_await std::move(preload);
    done = true;
  };
  host->StartRoutine(run());
  for (int i = 0; i < 10 && !done; ++i) Step();
  ASSERT_TRUE(done);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, "lua");
  EXPECT_FALSE(seen[0].second.has_value());
  EXPECT_EQ(seen[1].first, "protos");
  ASSERT_TRUE(seen[1].second.has_value());
  // The names come without the tag folder: location "protos/item" is delivered as "item".
  EXPECT_EQ(*seen[1].second, (PreloadProcessor::ObjectMap{{"hero", "message Hero {}"}, {"item", "message Item {}"}}));
  EXPECT_EQ(seen[2].first, "missing");
  EXPECT_FALSE(seen[2].second.has_value());
  // Both "lua" and "missing" were answered with a null map, but one error arrived. A null map
  // alone therefore does not mean failure; the error callback tells the two apart.
  EXPECT_THAT(errors, ElementsAre("missing: no asset found by preload tag: missing"));
  EXPECT_TRUE(logs->Contains("[PreloadProcessor] no asset found by preload tag: missing"));

  auto& store = scripting::PreloadConfigs::Instance();
  EXPECT_EQ(store.GetConfig("protos", "item"), "message Item {}");
  EXPECT_FALSE(store.InsertConfig("protos", "item", "other")) << "the first insertion wins";
  EXPECT_EQ(store.GetConfig("protos", "item"), "message Item {}");
  store.InsertConfig("lua", "pbc.protobuf", "x");
  // An entry with this name was inserted just before, so the empty answer depends on the name and
  // not on a lack of data.
  EXPECT_EQ(store.GetConfig("lua", "pbc.protobuf"), std::nullopt) << "never served";
  store.RemoveConfigs("protos");
  // After the removal the whole tag is gone: the lookup gives a null pointer, not an empty map.
  EXPECT_EQ(store.GetConfigs("protos"), nullptr);
}

TEST_F(PreloadTest, TheSaveFileProcedureCreatesTheStoreAndHandsItTheConfiguration) {
  // Makes sure that no store is left from elsewhere; otherwise the procedure would reuse it and
  // the creation would go untested.
  ASSERT_EQ(core::GamePlayerData::Instance(), nullptr);
  EasySaveDataProcedure procedure;
  bool done = false;
  auto run = [&]() -> engine::Routine {
    engine::Routine inner = procedure.Execute(*host);
    co_await std::move(inner);
    done = true;
  };
  host->StartRoutine(run());
  for (int i = 0; i < 10 && !done; ++i) Step();
  ASSERT_TRUE(done);
  core::GamePlayerData* store = core::GamePlayerData::Instance();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store, EasySaveDataProcedure::CreatedStore());
  EXPECT_NE(store->GetIniFile("login", "42"), nullptr) << "configured";
  // The configuration lists "login" alone, so a file it does not name gets a null result.
  EXPECT_EQ(store->GetIniFile("unlisted", "42"), nullptr);
}

TEST_F(PreloadTest, AFailedConfigurationLoadIsLoggedAndTheProcedureEnds) {
  // The package was initialised in SetUp with a valid manifest, and nothing has loaded this bundle
  // yet. The failure therefore arises when the procedure loads the configuration, not when the
  // package is set up.
  content.Write("packages/DefaultPackage/save.bundle", "{not json");
  core::GamePlayerData earlier;  // created by another start-up step: reused
  earlier.Init();
  EasySaveDataProcedure procedure;
  bool done = false;
  auto run = [&]() -> engine::Routine {
    engine::Routine inner = procedure.Execute(*host);
    co_await std::move(inner);
    done = true;
  };
  host->StartRoutine(run());
  for (int i = 0; i < 10 && !done; ++i) Step();
  EXPECT_TRUE(done);
  EXPECT_EQ(core::GamePlayerData::Instance(), &earlier);
  // Null although a store exists: the procedure reports just a store it created itself, and
  // `earlier` belongs to this test.
  EXPECT_EQ(EasySaveDataProcedure::CreatedStore(), nullptr);
  EXPECT_TRUE(logs->Contains("[PRODUCE][EasySaveDataProcedure] Load EasySaveFileConfig failure! "));
}

}  // namespace
}  // namespace vg::startup::KR
