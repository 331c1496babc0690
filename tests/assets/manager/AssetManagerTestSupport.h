/*
 * Builds two content packages from tables and literals, starts the asset manager on top of them,
 * and puts the process-wide hooks back when the test ends. SetUp works in a fixed order: types and
 * hooks first, then the package files, then the packages, and the manager last. The manager gets
 * its loader from a factory that wraps the real one in the counting decorator, which the fixture
 * also reaches through a plain pointer. Tests slow down or break single locations with load knobs
 * on the packages, then compare pool counts and loader counts.
 */
#pragma once
// What the asset manager's tests share: a default package (base content, quality variants, a
// patch group "patch_ui") and a raw package written to the test's content folder, every load
// finishing inside its call unless a test sets a knob; a loader decorator that counts loads,
// location checks and releases; and the hooks of the higher layers reset around each test.

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetTypes.h"
#include "assets/loader/PatchNotPreparedHandle.h"
#include "assets/loader/QexLoader.h"
#include "assets/manager/AssetManager.h"
#include "assets/manager/AssetManagerState.h"
#include "assets/patch/PatchGate.h"
#include "support/FakePatchGate.h"
#include "core/log/GLog.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/object/TypeRegistry.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "support/EngineTest.h"

namespace vg::assets::test {

// The sea's settings, as the island library would register them.
class TestWaterSettings final : public engine::DataObject {
 public:
  float m_WaveHeight = 0.0f;
};

// Counts what passes through to the real loader. Every handle it gave out is remembered, so a
// test can check that each went back exactly once.
class CountingLoader final : public IAssetManagerLoader {
 public:
  // The inner loader must not be null, since every call is forwarded to it without a check.
  explicit CountingLoader(std::shared_ptr<IAssetManagerLoader> inner) : m_Inner(std::move(inner)) {}

  void Initialize() override { m_Inner->Initialize(); }
  using IAssetManagerLoader::LoadAssetAsync;
  std::shared_ptr<IAssetHandle> LoadAssetAsync(std::string assetKey,
                                               const engine::TypeInfo* type) override {
    // Throwing comes before forwarding, so a refused load never reaches the inner loader and
    // leaves no entry in made that would later look unreleased.
    ThrowIfAsked();
    return Made(m_Inner->LoadAssetAsync(std::move(assetKey), type));
  }
  std::shared_ptr<IAssetHandle> LoadRawAssetAsync(std::string assetKey) override {
    ThrowIfAsked();
    return Made(m_Inner->LoadRawAssetAsync(std::move(assetKey)));
  }
  std::shared_ptr<IAssetHandle> LoadSpriteAtlasAsync(std::string assetKey) override {
    ThrowIfAsked();
    return Made(m_Inner->LoadSpriteAtlasAsync(std::move(assetKey)));
  }
  using IAssetManagerLoader::LoadAllAssetsAsyncByTag;
  // Tag loads, instantiation and scene loads are passed on without being recorded, and throwOnLoad
  // does not affect them. The release balance therefore covers asset, raw and atlas loads only.
  std::shared_ptr<IAssetHandle> LoadAllAssetsAsyncByTag(std::string assetKey,
                                                        const engine::TypeInfo* type) override {
    return m_Inner->LoadAllAssetsAsyncByTag(std::move(assetKey), type);
  }
  std::shared_ptr<IAssetHandle> InstantiateAsync(std::string assetPath,
                                                 engine::Scenode* parent) override {
    return m_Inner->InstantiateAsync(std::move(assetPath), parent);
  }
  std::shared_ptr<IAssetHandle> LoadSceneAsync(std::string scene,
                                               engine::LoadSceneMode loadMode) override {
    return m_Inner->LoadSceneAsync(std::move(scene), loadMode);
  }
  void Release(const std::shared_ptr<IAssetHandle>& handle) override {
    // A null release is not counted but is still forwarded. The address is a sound key for a
    // recorded handle because made keeps that handle alive, so no later handle can take the same
    // address.
    if (handle) ++releases[handle.get()];
    m_Inner->Release(handle);
  }
  bool CheckLocationValid(std::string_view location) override {
    ++locationChecks;
    return m_Inner->CheckLocationValid(location);
  }
  bool CheckPatchPrepared(std::string_view location) override {
    return m_Inner->CheckPatchPrepared(location);
  }
  std::string QueryPkgGroupName(std::string_view location) override {
    return m_Inner->QueryPkgGroupName(location);
  }

  // Handles given out that did not go back through Release exactly once, with their counts.
  std::vector<int> UnbalancedReleaseCounts() const {
    std::vector<int> unbalanced;
    // Starts from what was given out, so a handle never released is reported as 0 and one released
    // twice as 2. An empty result means balance. Handles that pools still hold also show up as 0,
    // so clear the manager before asking.
    for (const auto& handle : made) {
      auto it = releases.find(handle.get());
      const int count = it == releases.end() ? 0 : it->second;
      if (count != 1) unbalanced.push_back(count);
    }
    return unbalanced;
  }

  // These are strong references: recorded handles live as long as this loader, even after their
  // release.
  std::vector<std::shared_ptr<IAssetHandle>> made;
  std::map<const IAssetHandle*, int> releases;
  int locationChecks = 0;
  // Stays in force for each later load until the test sets it back to false.
  bool throwOnLoad = false;

 private:
  void ThrowIfAsked() const {
    // Tests compare this text with what their failure callbacks receive, so it must stay the same
    // in both places.
    if (throwOnLoad) throw std::runtime_error("loader broke");
  }
  std::shared_ptr<IAssetHandle> Made(std::shared_ptr<IAssetHandle> handle) {
    // A null handle goes back to the caller unrecorded, because there would be nothing to release.
    if (handle) made.push_back(handle);
    return handle;
  }

  std::shared_ptr<IAssetManagerLoader> m_Inner;
};

// One row becomes a manifest entry plus an entry in the file of its bundle. The payload must parse
// as JSON by itself, though it need not be an object: base/ui/broken is just the number 42.
struct TestAsset {
  const char* location;
  const char* bundle;
  const char* type;
  int memorySize;
  const char* payload;  // JSON
};

// Base content in "base.bundle", the patch group in "patch.bundle".
inline const TestAsset kTestAssets[] = {
    {"base/text/hello", "base.bundle", "TextAsset", 100, R"({"m_Text": "hello"})"},
    {"base/text/bye", "base.bundle", "TextAsset", 0, R"({"m_Text": "bye"})"},
    {"base/mat/red", "base.bundle", "Material", 64, R"({"m_Shader": "UI/Default"})"},
    {"base/ui/coin", "base.bundle", "ScenodeTemplate", 2048,
     R"({"name": "Coin", "children": [{"name": "Icon"}]})"},
    {"base/ui/gem", "base.bundle", "ScenodeTemplate", 512, R"({"name": "Gem"})"},
    {"base/ui/WinBag", "base.bundle", "ScenodeTemplate", 4096, R"({"name": "WinBag"})"},
    {"base/ui/broken", "base.bundle", "ScenodeTemplate", 0, R"(42)"},
    {"base/ui/atlas", "base.bundle", "Sprite", 0,
     R"({"subAssets": [{"type": "Sprite", "name": "gold"}, {"type": "Sprite", "name": "gem"}]})"},
    {"base/ui/emptyatlas", "base.bundle", "Sprite", 0, R"({"subAssets": []})"},
    {"base/water/calm", "base.bundle", "TestWaterSettings", 0, R"({"m_WaveHeight": 0.5})"},
    {"base/spine/hero", "base.bundle", "SkeletonDataAsset", 0, R"({"m_DefaultSkinName": "knight"})"},
    {"base/spine/empty", "base.bundle", "SkeletonDataAsset", 0, R"({"m_HasSkeletonData": false})"},
    {"base/scenes/Main", "base.bundle", "Scene", 0, R"({"nodes": [{"name": "MainRoot"}]})"},
    // Quality variants: ui/hud/coin has only a mid variant, ui/bag/icon only a low one.
    {"ui/hud/coin", "base.bundle", "ScenodeTemplate", 0, R"({"name": "HudCoin"})"},
    {"ui/hud/mid/coin", "base.bundle", "ScenodeTemplate", 0, R"({"name": "HudCoinMid"})"},
    {"ui/bag/icon", "base.bundle", "ScenodeTemplate", 0, R"({"name": "BagIcon"})"},
    {"ui/bag/low/icon", "base.bundle", "ScenodeTemplate", 0, R"({"name": "BagIconLow"})"},
    {"top", "base.bundle", "ScenodeTemplate", 0, R"({"name": "Top"})"},
    {"low/top", "base.bundle", "ScenodeTemplate", 0, R"({"name": "TopLow"})"},
    {"patch/ui/coin", "patch.bundle", "ScenodeTemplate", 0, R"({"name": "PatchCoin"})"},
    {"patch/text/note", "patch.bundle", "TextAsset", 0, R"({"m_Text": "note"})"},
    {"patch/ui/atlas", "patch.bundle", "Sprite", 0,
     R"({"subAssets": [{"type": "Sprite", "name": "ruby"}]})"},
    {"patch/scenes/Island", "patch.bundle", "Scene", 0, R"({"nodes": [{"name": "IslandRoot"}]})"},
};

// Base fixture for the manager tests. Derived fixtures choose the starting state by overriding
// WithRawPackage and WithInit, which work from SetUp because virtual calls there already reach the
// derived class.
class AssetManagerTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterAssetTypes();
    // The names given here must match the row base/water/calm, whose type is TestWaterSettings and
    // whose payload sets m_WaveHeight.
    engine::TypeRegistry::Instance()
        .Register<TestWaterSettings, engine::DataObject>("TestWaterSettings")
        .Field("m_WaveHeight", &TestWaterSettings::m_WaveHeight);
    // Pinning the level to High keeps results independent of the machine that runs the tests. Each
    // setter here hands back the hook it replaced, which TearDown needs.
    m_PreviousDetector = device::PerformanceSuggestion::SetLevelDetector(
        [] { return device::PerformanceSuggestion::PerformanceLevel::High; });
    m_PreviousProbe = AssetManager::SetCanvasTypeProbe({});
    m_PreviousWater = AssetManager::SetWaterSettingsBinding({});
    // The files have to exist before the packages below are created and initialized over them.
    WritePackages();
    defaultPackage = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    defaultPackage->InitializeAsync();
    if (WithRawPackage()) {
      rawPackage = engine::PackageSystem::Get().CreatePackage("RawPackage");
      rawPackage->InitializeAsync();
    }
    // Runs last so that the manager finds its packages already there.
    if (WithInit()) InitManager();
  }

  // Puts back the hooks saved in SetUp and removes any patch gate the test installed, so that none
  // of it leaks into the next test. The base class is torn down last.
  void TearDown() override {
    AssetManager::SetCanvasTypeProbe(std::move(m_PreviousProbe));
    AssetManager::SetWaterSettingsBinding(std::move(m_PreviousWater));
    device::PerformanceSuggestion::SetLevelDetector(std::move(m_PreviousDetector));
    PatchGate::Install(nullptr);
    EngineTest::TearDown();
  }

  virtual bool WithRawPackage() const { return true; }
  // When this returns false, loader stays null until the test calls InitManager itself.
  virtual bool WithInit() const { return true; }

  // Init with the counting decorator around the real loader.
  void InitManager() {
    auto& state = AssetManagerState::Get();
    // The factory has to be replaced before Init for the decorator to be used. It captures this
    // fixture and overwrites loader each time it runs, so the pointer refers to the newest loader
    // made.
    state._loaderTypes[AssetManagerLoaderType::QexAsset] = [this] {
      auto counting = std::make_shared<CountingLoader>(std::make_shared<QexLoader>());
      loader = counting.get();
      return counting;
    };
    AssetManager::Init();
  }

  // After start-up, with "patch_ui" offered by the CDN and not installed.
  std::shared_ptr<vg::test::FakePatchGate> PatchNotInstalled() { return vg::test::FakePatchGate::Install({"patch_ui"}); }

  // Drops the detector that the setter returns, since TearDown restores the one saved in SetUp.
  // The level is captured by value, so the detector outlives this call without trouble.
  void SetLevel(device::PerformanceSuggestion::PerformanceLevel level) {
    device::PerformanceSuggestion::SetLevelDetector([level] { return level; });
  }

  // A pool key is the location followed by a type suffix, such as base/ui/coinScenode. The found
  // flag is ignored, so a missing pool reads as 0 just like an unused one.
  static std::int32_t UseCountOf(std::string_view poolKey) {
    std::int32_t use = 0, total = 0;
    AssetManager::TryGetPoolCount(poolKey, use, total);
    return use;
  }
  // Counts what the pool has made, idle instances included: one recycled instance gives a use of 0
  // and a total of 1.
  static std::int32_t TotalCountOf(std::string_view poolKey) {
    std::int32_t use = 0, total = 0;
    AssetManager::TryGetPoolCount(poolKey, use, total);
    return total;
  }

  // Not owned: the shared pointer returned by the factory in InitManager keeps the object alive.
  CountingLoader* loader = nullptr;
  std::shared_ptr<engine::AssetPackage> defaultPackage;
  std::shared_ptr<engine::AssetPackage> rawPackage;

 private:
  void WritePackages() {
    // nlohmann reads a brace list as an object only if each element is a pair starting with a
    // string, so bundles becomes an array of two objects. The group patch_ui must match the name
    // that PatchNotInstalled withholds.
    nlohmann::json manifest = {{"version", "1"},
                               {"bundles", {{{"name", "base.bundle"}, {"group", ""}},
                                            {{"name", "patch.bundle"}, {"group", "patch_ui"}}}},
                               {"assets", nlohmann::json::array()}};
    std::map<std::string, nlohmann::json> bundles;
    for (const TestAsset& asset : kTestAssets) {
      // Zero frames is what lets a load finish inside its call; SetLoadKnob overrides it for one
      // location.
      manifest["assets"].push_back({{"location", asset.location},
                                    {"bundle", asset.bundle},
                                    {"type", asset.type},
                                    {"memorySize", asset.memorySize},
                                    {"test", {{"frames", 0}}}});
      // Indexing creates the missing levels, so rows of one bundle gather in one file. A malformed
      // payload throws here and fails the setup.
      bundles[asset.bundle]["assets"][asset.location] = nlohmann::json::parse(asset.payload);
    }
    content.Write("packages/DefaultPackage/manifest.json", manifest.dump());
    for (const auto& [name, bundle] : bundles) {
      content.Write("packages/DefaultPackage/" + name, bundle.dump());
    }
    content.Write("packages/RawPackage/manifest.json", R"({"bundles": [
        {"name": "notes.txt"}, {"name": "other.txt"}],
      "assets": [
        {"location": "raw/notes", "bundle": "notes.txt", "type": "RawFile", "test": {"frames": 0}},
        {"location": "raw/other", "bundle": "other.txt", "type": "RawFile", "test": {"frames": 0}}]})");
    // The length is given because the text holds a zero byte: 4 + 1 + 5 = 10. Without it the
    // string would end after "line".
    content.Write("packages/RawPackage/notes.txt", std::string("line\0bytes", 10));
    content.Write("packages/RawPackage/other.txt", "other");
  }

  device::PerformanceSuggestion::LevelDetector m_PreviousDetector;
  AssetManager::CanvasTypeProbe m_PreviousProbe;
  AssetManager::WaterSettingsBinding m_PreviousWater;
};

// The text of an exception.
inline std::string MessageOf(const std::exception_ptr& exception) {
  try {
    // Rethrowing is the way to reach the exception's text. The pointer must not be null, and
    // anything not derived from std::exception yields an empty string.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return {};
}

}  // namespace vg::assets::test
