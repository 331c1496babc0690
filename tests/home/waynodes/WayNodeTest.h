#pragma once
// Fixture for the way-node service: the demo package's way-node assets (the ~40-node base graph:
// three buildings with inside, entrance and secondary nodes, a bridge, sea nodes, level gates)
// served by a test package whose loads finish one frame after they are asked for, and the home
// area registered. Load() runs frames until the graph is ready.
//
// The graph, west to east: building 1 (doors 101, 105; inside 102-104; gated 106-108), road
// 11-12-13-14 (sea 41-42 off 13; 42 lists no neighbour), bridge 31-32-33 "home/bridge_a" to its head 15, road 15-16,
// then 16-19-17 (19 secondary) or 16-20-21-17 (basic-level gated), 17-18, 22-23 off 18;
// building 2 (doors 201 off 15 and 206, inside 202-205; 206 leads one way to 306) and building
// 3 (doors 301 off 18 and 306, inside 302-305). Building 9 has one secondary node only.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "home/HomeServices.h"
#include "home/waynodes/WayNodePathManager.h"
#include "support/EngineTest.h"

namespace vg::home::test {

// Flags of the demo type table.
inline constexpr int kInside = 1, kOutside = 2, kBridge = 4, kSea = 8, kLand = 16;
inline constexpr int kAttackBuild = 0x100, kAttackBridge = 0x200, kRepair = 0x400, kBeAttack = 0x800;
inline constexpr const char* kBridgeAddress = "home/bridge_a";

inline std::string ReadContentFile(const std::string& relative) {
  std::ifstream in(std::string(VG_TEST_CONTENT_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WayNodeTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterHomeServices();
  }

  // A package holding the two way-node assets; the graph bundle is the demo's unless given.
  void Package(const std::string& bundle = ReadContentFile("packages/DefaultPackage/home.bundle")) {
    content.Write("packages/DefaultPackage/manifest.json", R"({"version": "1",
      "bundles": [{"name": "home.bundle", "group": ""}],
      "assets": [
        {"location": "firstpkg/sceneres/home/prefabs/waynodetypedata.asset", "bundle": "home.bundle",
         "type": "WayNodeTypeData"},
        {"location": "firstpkg/sceneres/home/prefabs/waynodegraphdata.asset", "bundle": "home.bundle",
         "type": "WayNodeGraphData"}]})");
    content.Write("packages/DefaultPackage/home.bundle", bundle);
    package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  }

  // The manager with the demo graph loaded.
  WayNodePathManager& Load() {
    if (!package) Package();
    WayNodePathManager* manager = WayNodePathManager::Instance();
    for (int i = 0; i < 5 && !manager->IsHaveData(); ++i) Step();
    EXPECT_TRUE(manager->IsHaveData());
    return *manager;
  }

  std::shared_ptr<engine::AssetPackage> package;
};

}  // namespace vg::home::test
