/*
 * Lets tests steer and observe the buoyancy managers through one installed link. Calls made
 * through the link end up as plain fields on a TestFollower, which tests read back. The lookup
 * maps and the driver flag are shared between the link and the fixture, so a test can change them
 * after SetUp. A test that needs the config calls Package first and then lets frames pass, for
 * example with Ready.
 */
#pragma once
// Fixture for the buoyancy services: a stand-in height follower (a behaviour holding its target
// and its two offsets) with the link that finds it among a unit's children, a driver that maps
// building ids and bridge addresses to floating nodes, and a test package serving the buoyancy
// config one frame after it is asked for.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "home/HomeServices.h"
#include "home/buoyancy/HeightFollowerLink.h"
#include "home/buoyancy/HomeBuoyancyManager.h"
#include "support/EngineTest.h"

namespace vg::home::test {

class TestFollower final : public engine::Behaviour {
 public:
  engine::Ref<engine::Scenode> target;
  // Both offsets start at -1, so a test that expects 0 or another offset also proves that the
  // setter ran.
  float followHeightOffset = -1.0f;
  float unFollowHeightOffset = -1.0f;
  // Counts each SetTargetTransform call, including one that sets the same target again or clears
  // it with null.
  int retargets = 0;
};

class TestFollowerLink final : public HeightFollowerLink {
 public:
  engine::Component* FindFollower(const engine::Scenode& unit) const override {
    return unit.GetComponentInChildren<TestFollower>(true);
  }
  void SetTargetTransform(engine::Component& follower, engine::Scenode* target) const override {
    // The cast is unchecked: the component must be one that FindFollower returned.
    auto& f = static_cast<TestFollower&>(follower);
    f.target = target;
    ++f.retargets;
  }
  void SetFollowHeightOffset(engine::Component& follower, float offset) const override {
    static_cast<TestFollower&>(follower).followHeightOffset = offset;
  }
  void SetUnFollowHeightOffset(engine::Component& follower, float offset) const override {
    static_cast<TestFollower&>(follower).unFollowHeightOffset = offset;
  }
  // Reads the shared flag on each call, so a test can switch the driver off after the link is
  // installed.
  bool HasDriver() const override { return *driver; }
  engine::Scenode* GetBuildTransform(std::int32_t id) const override {
    // An unknown id gives null, and find leaves the map as it was, where operator[] would add an
    // empty entry.
    auto it = buildings->find(id);
    return it != buildings->end() ? it->second.Get() : nullptr;
  }
  engine::Scenode* GetBridgeTransform(const std::string& path) const override {
    auto it = bridges->find(path);
    return it != bridges->end() ? it->second.Get() : nullptr;
  }

  // Held by shared_ptr because Install takes ownership of the link; the fixture's copies still
  // reach the same data.
  std::shared_ptr<bool> driver = std::make_shared<bool>(true);
  std::shared_ptr<std::map<int, engine::Ref<engine::Scenode>>> buildings =
      std::make_shared<std::map<int, engine::Ref<engine::Scenode>>>();
  std::shared_ptr<std::map<std::string, engine::Ref<engine::Scenode>>> bridges =
      std::make_shared<std::map<std::string, engine::Ref<engine::Scenode>>>();
};

class BuoyancyTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterHomeServices();
    auto link = std::make_unique<TestFollowerLink>();
    // The shared pointers are copied before the move, since link is null after it.
    driver = link->driver;
    buildings = link->buildings;
    bridges = link->bridges;
    HeightFollowerLink::Install(std::move(link));
  }

  // A package holding the buoyancy config (JSON text), or none when empty.
  void Package(const std::string& config) {
    std::string assets;
    std::string bundle = R"({"assets": {})";
    if (!config.empty()) {
      // The location here must equal the key in the bundle below, as it ties the manifest entry to
      // its content.
      assets = R"({"location": "firstpkg/sceneres/home/prefabs/homebuoyancyconfig.asset", "bundle": "home.bundle",
                   "type": "HomeBuoyancyConfig"})";
      // The config is spliced in as a JSON value without escaping, so it must be well-formed JSON
      // itself.
      bundle = R"({"assets": {"firstpkg/sceneres/home/prefabs/homebuoyancyconfig.asset": )" + config + "}}";
    }
    content.Write("packages/DefaultPackage/manifest.json", R"({"version": "1",
      "bundles": [{"name": "home.bundle", "group": ""}], "assets": [)" + assets + "]}");
    content.Write("packages/DefaultPackage/home.bundle", bundle);
    package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  }

  // Steps at most five frames, and none if the manager is ready already. EXPECT is used because
  // ASSERT cannot return from a function with a result; on failure the caller still gets the
  // manager.
  HomeBuoyancyManager& Ready() {
    HomeBuoyancyManager* manager = HomeBuoyancyManager::Instance();
    for (int i = 0; i < 5 && !manager->isReady(); ++i) Step();
    EXPECT_TRUE(manager->isReady());
    return *manager;
  }

  // A unit at (x, 0, z) whose follower sits on a child node.
  engine::Scenode* Unit(float x, float z, TestFollower** follower = nullptr) {
    engine::Ref<engine::Scenode> unit = engine::Scenode::Create("unit");
    engine::Ref<engine::Scenode> body = engine::Scenode::Create("body");
    body->SetParent(unit.Get(), false);
    // The follower sits on the child, so a lookup on the unit's own node alone would miss it.
    TestFollower* f = body->AddComponent<TestFollower>();
    if (follower != nullptr) *follower = f;
    unit->SetPosition({x, 0.0f, z});
    // The local Refs end here, so the caller holds a plain pointer that does not own the node.
    return unit.Get();
  }

  // These three point at the installed link's own data: an entry added to a map is found by the
  // link's next lookup.
  std::shared_ptr<bool> driver;
  std::shared_ptr<std::map<int, engine::Ref<engine::Scenode>>> buildings;
  std::shared_ptr<std::map<std::string, engine::Ref<engine::Scenode>>> bridges;
  std::shared_ptr<engine::AssetPackage> package;
};

}  // namespace vg::home::test
