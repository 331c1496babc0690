// The shipped demo content stays loadable with every area's types registered, as the client
// program registers them.

#include <gtest/gtest.h>

#include <filesystem>

#include "ClientAreas.h"
#include "core/config/BuiltinConfig.h"
#include "core/startup/GameManager.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/object/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"
#include "engine/storage/StoredSettings.h"
#include "startup/ClientServices.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "support/EngineTest.h"

namespace vg::startup {
namespace {

using engine::LogType;

class DemoContentTest : public test::EngineTest {
 protected:
  // The types have to be registered before content is loaded, because assets name their type as
  // text and the registry resolves it.
  void SetUp() override {
    EngineTest::SetUp();
    test::RegisterClientAreas();
    engine::DataFolders::SetContentPath(VG_TEST_CONTENT_DIR);
  }
};

// Every location of the demo package loads as what it declares.
TEST_F(DemoContentTest, EveryDemoLocationLoads) {
  auto package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
  ASSERT_EQ(package->InitializeAsync()->Status(), engine::OperationStatus::Succeeded);
  // An empty manifest would let the loop below pass without checking anything.
  ASSERT_FALSE(package->Manifest()->Assets().empty());
  for (const engine::AssetRecord& asset : package->Manifest()->Assets()) {
    std::shared_ptr<engine::AsyncOperation> load;
    if (asset.type == "Scene") {
      // Additive, so that loading one scene does not replace those loaded before it.
      load = package->LoadSceneAsync(asset.location, engine::LoadSceneMode::Additive);
    } else {
      load = package->LoadAssetAsync(asset.location,
                                     engine::TypeRegistry::Instance().Find(asset.type));
    }
    // Completes the load on the spot; the test runs no frames in between.
    load->WaitForAsyncComplete();
    EXPECT_EQ(load->Status(), engine::OperationStatus::Succeeded)
        << asset.location << ": " << load->Error();
  }
  auto sprites = package->LoadSubAssetsAsync("firstpkg/ui/atlas/common");
  sprites->WaitForAsyncComplete();
  EXPECT_EQ(sprites->SubAssets().size(), 4u) << "coin, gem, frame and the bordered plate";
  // Also catches a load that reports success but logs an error on the way.
  EXPECT_TRUE(logs->Messages(LogType::Error).empty());
}

// The build configuration carries every field.
TEST_F(DemoContentTest, BuiltinConfigCarriesEveryField) {
  // Drops any configuration an earlier test changed, so the fields are read afresh from the demo
  // content. The reset at the end does the same for later tests.
  core::BuiltinConfig::ResetForTests();
  const core::BuiltinConfig& config = core::BuiltinConfig::Instance();
  EXPECT_FALSE(config.Tag().empty());
  EXPECT_FALSE(config.UpdateUrl().empty());
  EXPECT_FALSE(config.PreloadUrl().empty());
  EXPECT_NE(config.Channel(), 0);
  EXPECT_FALSE(config.GdprIpCheckUrl().empty());
  EXPECT_EQ(config.UpdateUrls().size(), 2u);
  EXPECT_EQ(config.DomainEnv(), core::DomainEnv::Test);
  EXPECT_FALSE(config.StoreUrl().empty());
  EXPECT_FALSE(config.PackageDownloadUrl().empty());
  core::BuiltinConfig::ResetForTests();
}

// The first start installs the shipped versions into the data folder: the demo's asset-package
// procedure, as vgclient's root runs it.
TEST_F(DemoContentTest, FirstStartInstallsTheShippedVersions) {
  // Both classes keep their state for the whole process, so versions remembered from another test
  // must go before this can count as a first start.
  VersionInfoMgr::ResetForTests();
  VersionUtil::ResetForTests();
  const std::string installed = VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH();
  // Proves that the file is not there yet, so its presence afterwards can only come from the
  // procedure.
  ASSERT_FALSE(std::filesystem::exists(installed));
  auto procedure = engine::Resources::Load<QexAssetProcedure>("Settings/Startups/QexAssetStartup");
  ASSERT_TRUE(procedure);
  auto* root = engine::Scenode::Create("Root")->AddComponent<core::GameManager>("NoSettings");
  engine::RoutineHandle run = root->StartRoutine(procedure->Execute(*root));
  // Gives the routine at most 100 frames. A procedure that hangs then fails the next assertion
  // instead of blocking the test run.
  for (int i = 0; i < 100 && run.IsRunning(); ++i) Step();
  ASSERT_FALSE(run.IsRunning());
  const std::string shipped = engine::FileUtil::ReadWholeFile(VersionUtil::BuiltinVersionFilePath(), 1 << 20).content;
  ASSERT_FALSE(shipped.empty());
  // The installed file must equal the shipped one in full, not merely carry the same version.
  EXPECT_EQ(engine::FileUtil::ReadWholeFile(installed, 1 << 20).content, shipped);
  EXPECT_EQ(VersionInfoMgr::ResVersion(), "1.0.0.0");
  // The version is kept in two places, the installed file and the stored settings, and both must
  // agree after the install.
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey), "1.0.0.0");
  VersionInfoMgr::ResetForTests();
}

// The built-in start-up texts are readable before any package.
TEST_F(DemoContentTest, StartUpTextsAreBuiltIn) {
  // Discards an instance that may already hold another language. The code is stored before
  // Instance() is called again, so the new one starts with "en".
  SimpleLocalizeUtil::UnInitialize();
  engine::StoredSettings::SetString(SimpleLocalizeUtil::CODE_KEY, "en");
  // No package is created in this test, so the text can only come from the built-in table.
  EXPECT_EQ(SimpleLocalizeUtil::Instance().GetLocalizeString(33652), "Repair");
  SimpleLocalizeUtil::UnInitialize();
}

}  // namespace
}  // namespace vg::startup
