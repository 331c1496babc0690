#pragma once
// The memory manager on its scene object, over two small packages ("PkgA", "PkgB"), with a
// used-memory reading the test sets and recording services: every call of a clean is written
// into `calls` with its frame number, and the package unloads, the engine-wide unload and the
// garbage collector calls go on to the real engine facilities.
//
//   ForceLightAt(start);                // or mono->ForceDoLightClean() between frames
//   Frames(8);
//   EXPECT_EQ(FramesSince(start), (Trace{{"LuaGc 512"}, {"ShrinkImagePool"}, ...}));

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/memory/RuntimeMemorySystemMono.h"
#include "assets/memory/UiPoolMaintenanceCoordinator.h"
#include "core/log/GLog.h"
#include "engine/loop/Time.h"
#include "engine/memory/GarbageCollector.h"
#include "engine/memory/MemoryCounters.h"
#include "engine/memory/UnusedAssetsUnloader.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::assets::test {

// Calls per frame, the first entry being the frame the clean started in.
using Trace = std::vector<std::vector<std::string>>;

inline constexpr std::int64_t kMiB = 1048576;

// n copies of a call, for the package unload chunks.
inline std::vector<std::string> Repeat(const std::string& call, int n) {
  return std::vector<std::string>(static_cast<std::size_t>(n), call);
}

inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An operation the test finishes by hand.
class ManualOperation final : public engine::AsyncOperation {
 public:
  void Complete() { Succeed(); }
  void Break(std::string error) { Fail(std::move(error)); }
};

class RuntimeMemoryTest : public vg::test::EngineTest {
 protected:
  struct Call {
    std::int64_t frame;
    std::string text;
  };

  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // the capture sees GLog lines
    engine::MemoryCounters::SetSystemUsedMemorySource([this] { return usedBytes; });
    WritePackage("PkgA");
    WritePackage("PkgB");
    pkgA = engine::PackageSystem::Get().CreatePackage("PkgA");
    pkgB = engine::PackageSystem::Get().CreatePackage("PkgB");
    pkgA->InitializeAsync();
    pkgB->InitializeAsync();
    packages = {pkgA, pkgB};

    node = engine::Scenode::Create(RuntimeMemorySystemMono::kGameObjectName);
    mono = node->AddComponent<RuntimeMemorySystemMono>();
    mono->SetServices(RecordingServices());
    mono->SetThreshold(0.55f, 0.8f, 0.9f);
    // Most tests look at one activity at a time.
    mono->_continuousQexUnloadEnabled = false;
  }

  void TearDown() override {
    RuntimeMemorySystemMono::SetShrinkImagePoolHook(nullptr);
    EngineTest::TearDown();
  }

  void WritePackage(const std::string& name) {
    content.Write("packages/" + name + "/manifest.json",
                  R"({"version": "1", "bundles": [{"name": "a.bundle", "group": ""}],
                      "assets": [{"location": ")" + name +
                      R"(/text", "bundle": "a.bundle", "type": "TextAsset"}]})");
    content.Write("packages/" + name + "/a.bundle",
                  R"({"assets": {")" + name + R"(/text": {"m_Text": "t"}}})");
  }

  RuntimeMemorySystemMono::Services RecordingServices() {
    RuntimeMemorySystemMono::Services s;
    s.triggerLuaGc = [this](int size) { Record("LuaGc " + std::to_string(size)); };
    s.shrinkImagePool = [this] {
      Record("ShrinkImagePool");
      if (shrinkThrows) throw std::runtime_error("image pool broken");
    };
    s.trimPools = [this](const PoolTrimRequest& request) {
      Record("TrimPools " + std::to_string(request.TargetBytes()));
      return PoolTrimResult(request.TargetBytes());
    };
    s.unloadLoaderMgrAssets = [this] {
      Record("AssetLoaderMgr.UnloadUnusedAssets");
      if (loaderMgrThrows) throw std::runtime_error("loader sweep broken");
    };
    s.unloadUnusedUiPools = [this] { Record("AssetManager.UnloadUnusedUiPools"); };
    s.unloadUnusedAssets = [this] { Record("AssetManager.UnloadUnusedAssets"); };
    s.isAssetManagerInitialized = [this] { return assetManagerInitialized; };
    s.packages = [this] { return packages; };
    s.unloadPackageUnusedAssets = [this](std::string_view clean, engine::AssetPackage& package,
                                         int loops) -> std::shared_ptr<engine::AsyncOperation> {
      Record("Unload " + std::string(clean) + " " + package.Name() + " " + std::to_string(loops));
      if (packageUnloadThrows) throw std::runtime_error("package busy");
      if (packageOperation) return packageOperation();
      return package.UnloadUnusedAssetsAsync(loops);
    };
    s.unloadEngineUnusedAssets = [this](std::string_view clean) {
      Record("EngineUnload " + std::string(clean));
      return engine::UnusedAssetsUnloader::UnloadUnusedAssets();
    };
    s.collectGarbage = [this](int generation) {
      Record("GC " + std::to_string(generation));
      engine::GarbageCollector::Collect(generation, engine::GCCollectionMode::Optimized);
    };
    s.waitForPendingFinalizers = [this] {
      Record("WaitForPendingFinalizers");
      engine::GarbageCollector::WaitForPendingFinalizers();
    };
    s.performanceLevel = [this] { return performanceLevel; };
    return s;
  }

  void Record(std::string text) { calls.push_back({engine::Time::frameCount(), std::move(text)}); }

  std::int64_t Frame() const { return engine::Time::frameCount(); }

  // The calls from frame `start` on, one list per frame up to the last call.
  Trace FramesSince(std::int64_t start) const {
    Trace trace;
    for (const Call& call : calls) {
      if (call.frame < start) continue;
      auto offset = static_cast<std::size_t>(call.frame - start);
      if (trace.size() <= offset) trace.resize(offset + 1);
      trace[offset].push_back(call.text);
    }
    return trace;
  }

  // The calls' texts in order, from frame `start` on.
  std::vector<std::string> CallsSince(std::int64_t start) const {
    std::vector<std::string> texts;
    for (const Call& call : calls) {
      if (call.frame >= start) texts.push_back(call.text);
    }
    return texts;
  }

  int CountCalls(const std::string& prefix) const {
    int n = 0;
    for (const Call& call : calls) n += call.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  // Runs frames until nothing of the manager runs (at most `limit` frames).
  void RunUntilIdle(int limit = 600) {
    for (int i = 0; i < limit && (mono->IsRoutineCleaning() || mono->IsFullCleaning() ||
                                  mono->IsContinuousQexUnloading());
         ++i) {
      Step();
    }
  }

  // The manager's first frame (Start: recorder and periodic checks on).
  void StartManager() { Step(); }

  std::int64_t usedBytes = 100 * kMiB;
  int performanceLevel = 1;
  bool assetManagerInitialized = false;
  bool shrinkThrows = false;
  bool loaderMgrThrows = false;
  bool packageUnloadThrows = false;
  // Replaces the real package unload when set.
  std::function<std::shared_ptr<engine::AsyncOperation>()> packageOperation;

  std::vector<Call> calls;
  std::shared_ptr<engine::AssetPackage> pkgA;
  std::shared_ptr<engine::AssetPackage> pkgB;
  std::vector<std::shared_ptr<engine::AssetPackage>> packages;
  engine::Ref<engine::Scenode> node;
  RuntimeMemorySystemMono* mono = nullptr;
};

}  // namespace vg::assets::test
