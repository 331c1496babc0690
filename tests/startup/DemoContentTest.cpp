// The shipped demo content stays loadable with every area's types registered, as the client
// program registers them.

#include <gtest/gtest.h>

#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/storage/DataFolders.h"
#include "startup/ClientServices.h"
#include "support/EngineTest.h"

namespace vg::startup {
namespace {

using engine::LogType;

class DemoContentTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterClientServices();
    engine::DataFolders::SetContentPath(VG_TEST_CONTENT_DIR);
  }
};

// Every location of the demo package loads as what it declares.
TEST_F(DemoContentTest, EveryDemoLocationLoads) {
  auto package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
  ASSERT_EQ(package->InitializeAsync()->Status(), engine::OperationStatus::Succeeded);
  ASSERT_FALSE(package->Manifest()->Assets().empty());
  for (const engine::AssetRecord& asset : package->Manifest()->Assets()) {
    std::shared_ptr<engine::AsyncOperation> load;
    if (asset.type == "Scene") {
      load = package->LoadSceneAsync(asset.location, engine::LoadSceneMode::Additive);
    } else {
      load = package->LoadAssetAsync(asset.location,
                                     engine::TypeRegistry::Instance().Find(asset.type));
    }
    load->WaitForAsyncComplete();
    EXPECT_EQ(load->Status(), engine::OperationStatus::Succeeded)
        << asset.location << ": " << load->Error();
  }
  auto sprites = package->LoadSubAssetsAsync("firstpkg/ui/atlas/common");
  sprites->WaitForAsyncComplete();
  EXPECT_EQ(sprites->SubAssets().size(), 3u);
  EXPECT_TRUE(logs->Messages(LogType::Error).empty());
}

}  // namespace
}  // namespace vg::startup
