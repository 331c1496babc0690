#pragma once
// A default package of shader-variant collections and model parts for the device tests, with
// each asset's load taking a chosen number of frames (or failing), the asset manager set up on
// it, and the level detector restored after each test.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "device/FlexModeMgr.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/packages/PackageSystem.h"
#include "support/EngineTest.h"

namespace vg::device::test {

struct PackageAsset {
  PackageAsset(std::string location, std::string type, nlohmann::json payload, int frames = 0,
               std::string fail = {})
      : location(std::move(location)), type(std::move(type)), payload(std::move(payload)),
        frames(frames), fail(std::move(fail)) {}
  std::string location;
  std::string type;
  nlohmann::json payload;
  int frames = 0;
  std::string fail;
};

class DeviceAssetTest : public vg::test::EngineTest {
 protected:
  using Level = PerformanceSuggestion::PerformanceLevel;

  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    assets::RegisterAssetTypes();
    RegisterDeviceServices();
    m_PreviousDetector = PerformanceSuggestion::SetLevelDetector([] { return Level::High; });
  }

  void TearDown() override {
    PerformanceSuggestion::SetLevelDetector(std::move(m_PreviousDetector));
    EngineTest::TearDown();
  }

  // Writes the package, initialises it and the asset manager.
  void UsePackage(const std::vector<PackageAsset>& assets) {
    nlohmann::json manifest = {{"version", "1"},
                               {"bundles", {{{"name", "base.bundle"}, {"group", ""}}}},
                               {"assets", nlohmann::json::array()}};
    nlohmann::json bundle = {{"assets", nlohmann::json::object()}};
    for (const PackageAsset& asset : assets) {
      nlohmann::json knob = {{"frames", asset.frames}};
      if (!asset.fail.empty()) knob["fail"] = asset.fail;
      manifest["assets"].push_back({{"location", asset.location},
                                    {"bundle", "base.bundle"},
                                    {"type", asset.type},
                                    {"test", knob}});
      bundle["assets"][asset.location] = asset.payload;
    }
    content.Write("packages/DefaultPackage/manifest.json", manifest.dump());
    content.Write("packages/DefaultPackage/base.bundle", bundle.dump());
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    assets::AssetManager::Init();
  }

  static void SetLevel(Level level) {
    PerformanceSuggestion::SetLevelDetector([level] { return level; });
  }

  static std::int32_t UseCountOf(const std::string& poolKey) {
    std::int32_t use = 0, total = 0;
    assets::AssetManager::TryGetPoolCount(poolKey, use, total);
    return use;
  }

 private:
  PerformanceSuggestion::LevelDetector m_PreviousDetector;
};

}  // namespace vg::device::test
