// Trimming the generic pools by a byte target: the least recently used first, the walk stopping
// at the target, the unknown-size quota, pools in use, saturation of the estimate and a pool whose
// trimming throws. Real pools over a small package whose declared memory sizes make every byte
// count exact.

#include "assets/manager/TrimPools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "assets/manager/AssetManagerState.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "support/EngineTest.h"
#include "support/LogLines.h"

namespace vg::assets {
namespace {

// Shared assets of 100, 200 and 300 bytes, two of unknown size, node templates whose instances
// take 1000 and 500 bytes; every load finishes inside the call.
constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "text.bundle", "group": ""}, {"name": "nodes.bundle", "group": ""}],
  "assets": [
    {"location": "t/a", "bundle": "text.bundle", "type": "TextAsset", "memorySize": 100, "test": {"frames": 0}},
    {"location": "t/b", "bundle": "text.bundle", "type": "TextAsset", "memorySize": 200, "test": {"frames": 0}},
    {"location": "t/c", "bundle": "text.bundle", "type": "TextAsset", "memorySize": 300, "test": {"frames": 0}},
    {"location": "t/unknown1", "bundle": "text.bundle", "type": "TextAsset", "test": {"frames": 0}},
    {"location": "t/unknown2", "bundle": "text.bundle", "type": "TextAsset", "test": {"frames": 0}},
    {"location": "n/box", "bundle": "nodes.bundle", "type": "ScenodeTemplate", "memorySize": 1000, "test": {"frames": 0}},
    {"location": "n/ball", "bundle": "nodes.bundle", "type": "ScenodeTemplate", "memorySize": 500, "test": {"frames": 0}}]})";

constexpr const char* kTextBundle = R"({"assets": {
  "t/a": {"m_Text": "a"}, "t/b": {"m_Text": "b"}, "t/c": {"m_Text": "c"},
  "t/unknown1": {"m_Text": "u1"}, "t/unknown2": {"m_Text": "u2"}}})";

constexpr const char* kNodesBundle = R"({"assets": {
  "n/box": {"name": "Box"}, "n/ball": {"name": "Ball"}}})";

constexpr const char* kRawManifest = R"({"bundles": [{"name": "notes.txt"}],
  "assets": [{"location": "raw/notes", "bundle": "notes.txt", "type": "RawFile", "test": {"frames": 0}}]})";

// The counters in one line, so a failing case shows all of them.
std::string Describe(const PoolTrimResult& r) {
  return "requested=" + std::to_string(r.RequestedBytes) +
         " estimated=" + std::to_string(r.EstimatedReleasedBytes) +
         " scanned=" + std::to_string(r.ScannedPoolCount) +
         " candidates=" + std::to_string(r.CandidatePoolCount) +
         " shrunk=" + std::to_string(r.ShrunkPoolCount) +
         " released=" + std::to_string(r.ReleasedPoolCount) +
         " unknownReleased=" + std::to_string(r.UnknownSizeReleasedPoolCount) +
         " unknownSkipped=" + std::to_string(r.SkippedUnknownSizePoolCount) +
         " failed=" + std::to_string(r.FailedPoolCount);
}

// A pool that throws from its counters or from its release.
class ThrowingPool final : public AssetPool<engine::TextAsset> {
 public:
  enum class Where { TotalCount, Release };
  ThrowingPool(std::string key, Where where, std::int64_t lastUseTime)
      : AssetPool<engine::TextAsset>(std::move(key), nullptr), m_Where(where) {
    _totalCount = 1;
    _lastUseTime = lastUseTime;
  }
  std::int32_t TotalCount() const override {
    if (m_Where == Where::TotalCount) throw std::runtime_error("counter broke");
    return _totalCount;
  }
  void Release() override {
    if (m_Where == Where::Release) throw std::runtime_error("release broke");
  }

 private:
  Where m_Where;
};

class TrimPoolsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterAssetTypes();
    content.Write("packages/DefaultPackage/manifest.json", kManifest);
    content.Write("packages/DefaultPackage/text.bundle", kTextBundle);
    content.Write("packages/DefaultPackage/nodes.bundle", kNodesBundle);
    content.Write("packages/RawPackage/manifest.json", kRawManifest);
    content.Write("packages/RawPackage/notes.txt", "notes");
    AssetManager::Init();
    for (const char* name : {"DefaultPackage", "RawPackage"}) {
      engine::PackageSystem::Get().CreatePackage(name)->InitializeAsync();
    }
  }

  static AssetManagerState::PoolMap& Pools() { return AssetManagerState::Get()._assetPools; }
  static bool IsPooled(const std::shared_ptr<AssetPoolBase>& pool) {
    for (const auto& [key, entry] : Pools()) {
      if (entry == pool) return true;
    }
    return false;
  }

  // Each helper ends with a frame, so pools made one after the other have distinct, ascending
  // last-use frames.

  // A shared asset nobody uses any more: total 1, use 0.
  std::shared_ptr<AssetPoolBase> Unused(const char* key) {
    auto handle = AssetManager::LoadAssetAsync<engine::TextAsset>(key);
    EXPECT_TRUE(handle->IsDone()) << key;
    handle->Recycle();
    Step();
    return handle->Pool();
  }
  // A shared asset still held.
  std::shared_ptr<PoolAssetHandle<engine::TextAsset>> Held(const char* key) {
    auto handle = AssetManager::LoadAssetAsync<engine::TextAsset>(key);
    EXPECT_TRUE(handle->IsDone()) << key;
    Step();
    return handle;
  }
  // A scene-object pool with `idle` idle instances and `held` instances out.
  std::shared_ptr<AssetPoolBase> Instances(const char* key, int idle, int held) {
    std::vector<AssetManager::HandlePtr<engine::Scenode>> handles;
    for (int i = 0; i < idle + held; ++i) handles.push_back(AssetManager::GetPoolScenode(key));
    for (int i = 0; i < idle; ++i) handles[i]->Recycle();
    for (int i = idle; i < idle + held; ++i) m_Held.push_back(handles[i]);
    Step();
    return handles.front()->Pool();
  }

  std::vector<std::shared_ptr<PoolAssetHandleBase>> m_Held;
};

TEST_F(TrimPoolsTest, TargetOfZeroOrLessReturnsOnlyTheTargetAndChangesNothing) {
  auto text = Unused("t/a");
  auto nodes = Instances("n/box", 2, 0);
  for (std::int64_t target : {std::int64_t{0}, std::int64_t{-1},
                              std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Describe(AssetManager::TrimPools(PoolTrimRequest(target, 5))),
              Describe(PoolTrimResult(0)));
  }
  EXPECT_FALSE(AssetManager::ShrinkPool(-5));
  EXPECT_TRUE(IsPooled(text));
  EXPECT_EQ(text->TotalCount(), 1);
  EXPECT_EQ(nodes->TotalCount(), 2);
}

TEST_F(TrimPoolsTest, PoolsInUseWithoutIdleObjectsAreOnlyScanned) {
  auto a = Held("t/a");
  auto b = Held("t/b");
  Instances("n/box", 0, 2);
  PoolTrimResult result = AssetManager::TrimPools(PoolTrimRequest(1 << 20, 1));
  PoolTrimResult expected(1 << 20);
  expected.ScannedPoolCount = 3;
  EXPECT_EQ(Describe(result), Describe(expected));
  EXPECT_EQ(Pools().size(), 3u);
  EXPECT_FALSE(AssetManager::ShrinkPool(1 << 20));
}

TEST_F(TrimPoolsTest, WalksLeastRecentlyUsedFirstAndStopsAfterThePoolThatCrossesTheTarget) {
  auto oldest = Unused("t/a");               // 100 bytes
  auto nodes = Instances("n/box", 2, 0);     // two idle instances of 1000 bytes
  auto newest = Unused("t/c");               // 300 bytes, never reached
  PoolTrimResult result = AssetManager::TrimPools(PoolTrimRequest(150, 1));

  // 100 from the shared asset; the instance pool then frees 2000 by its shrink and nothing more
  // by its release (its size before was the same 2000).
  PoolTrimResult expected(150);
  expected.EstimatedReleasedBytes = 2100;
  expected.ScannedPoolCount = 2;
  expected.CandidatePoolCount = 2;
  expected.ShrunkPoolCount = 1;
  expected.ReleasedPoolCount = 2;
  EXPECT_EQ(Describe(result), Describe(expected));
  EXPECT_TRUE(result.TargetMet());
  EXPECT_FALSE(IsPooled(oldest));
  EXPECT_FALSE(IsPooled(nodes));
  EXPECT_EQ(nodes->TotalCount(), 0);
  EXPECT_TRUE(IsPooled(newest));
  EXPECT_EQ(newest->TotalCount(), 1);
  EXPECT_TRUE(AssetManagerState::Get()._toRemovedKeys.empty());
}

TEST_F(TrimPoolsTest, InstancePoolInUseLosesItsIdleInstancesAndStays) {
  auto nodes = Instances("n/ball", 2, 1);  // 500 bytes each
  PoolTrimResult result = AssetManager::TrimPools(PoolTrimRequest(1 << 20, 0));
  PoolTrimResult expected(1 << 20);
  expected.EstimatedReleasedBytes = 1000;
  expected.ScannedPoolCount = 1;
  expected.CandidatePoolCount = 1;
  expected.ShrunkPoolCount = 1;
  EXPECT_EQ(Describe(result), Describe(expected));
  EXPECT_TRUE(IsPooled(nodes));
  EXPECT_EQ(nodes->TotalCount(), 1);
  EXPECT_EQ(nodes->UseCount(), 1);
}

TEST_F(TrimPoolsTest, UnknownSizeQuotaReleasesTheFirstAndSkipsTheSecondBeforeItsShrink) {
  auto first = Unused("t/unknown1");
  auto second = Unused("t/unknown2");
  PoolTrimResult result = AssetManager::TrimPools(PoolTrimRequest(1 << 20, 1));
  PoolTrimResult expected(1 << 20);
  expected.ScannedPoolCount = 2;
  expected.CandidatePoolCount = 2;
  expected.ReleasedPoolCount = 1;
  expected.UnknownSizeReleasedPoolCount = 1;
  expected.SkippedUnknownSizePoolCount = 1;
  EXPECT_EQ(Describe(result), Describe(expected));
  EXPECT_FALSE(IsPooled(first));
  EXPECT_TRUE(IsPooled(second));
  EXPECT_EQ(second->TotalCount(), 1);
}

TEST_F(TrimPoolsTest, RawPoolWhoseShrinkReturnsBytesCountsAsKnownSize) {
  // A raw pool's size is never measured; here its idle holder carries a size, as if the engine
  // had measured it, so the shrink returns bytes and the release counts as a known size.
  auto raw = AssetManager::LoadRawAssetAsync("raw/notes");
  ASSERT_TRUE(raw->IsDone());
  engine::RuntimeMemory::Record(*raw->ResultObject().Get(), 64);
  raw->Recycle();
  Step();
  auto rawPool = raw->Pool();
  ASSERT_EQ(rawPool->TotalMemorySize(), 0);
  auto unknown1 = Unused("t/unknown1");
  auto unknown2 = Unused("t/unknown2");

  PoolTrimResult result = AssetManager::TrimPools(PoolTrimRequest(1 << 20, 1));
  PoolTrimResult expected(1 << 20);
  expected.EstimatedReleasedBytes = 64;
  expected.ScannedPoolCount = 3;
  expected.CandidatePoolCount = 3;
  expected.ShrunkPoolCount = 1;
  expected.ReleasedPoolCount = 2;
  expected.UnknownSizeReleasedPoolCount = 1;  // only unknown1: the quota was still free for it
  expected.SkippedUnknownSizePoolCount = 1;
  EXPECT_EQ(Describe(result), Describe(expected));
  EXPECT_FALSE(IsPooled(rawPool));
  EXPECT_FALSE(IsPooled(unknown1));
  EXPECT_TRUE(IsPooled(unknown2));
}

TEST_F(TrimPoolsTest, UnknownSizePoolInUseWhoseShrinkFreesNoBytesUsesTheQuota) {
  // Two holders of an unmeasured raw file, one given back: the shrink destroys it and frees
  // nothing that is known, and the pool stays for the holder still out.
  auto held = AssetManager::LoadRawAssetAsync("raw/notes");
  auto idle = AssetManager::LoadRawAssetAsync("raw/notes");
  ASSERT_TRUE(idle->IsDone());
  idle->Recycle();
  Step();
  auto unknown = Unused("t/unknown1");

  PoolTrimResult result = AssetManager::TrimPools(PoolTrimRequest(1 << 20, 1));
  PoolTrimResult expected(1 << 20);
  expected.ScannedPoolCount = 2;
  expected.CandidatePoolCount = 2;
  expected.ShrunkPoolCount = 1;
  expected.UnknownSizeReleasedPoolCount = 1;
  expected.SkippedUnknownSizePoolCount = 1;
  EXPECT_EQ(Describe(result), Describe(expected));
  EXPECT_TRUE(IsPooled(held->Pool()));
  EXPECT_EQ(held->Pool()->TotalCount(), 1);
  EXPECT_TRUE(IsPooled(unknown));
}

TEST_F(TrimPoolsTest, ShrinkPoolReportsWhetherAnythingWasFreed) {
  auto nodes = Instances("n/box", 1, 0);
  EXPECT_TRUE(AssetManager::ShrinkPool(1));
  EXPECT_FALSE(IsPooled(nodes));
  EXPECT_FALSE(AssetManager::ShrinkPool(1));  // nothing left
}

TEST_F(TrimPoolsTest, EstimateSaturatesAtTheInt64Maximum) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t before;
    std::int64_t added;
    std::int64_t after;
  };
  const Case cases[] = {
      {10, 5, 15},          {10, 0, 10},         {10, -7, 10},
      {kMax - 1, 1, kMax},  {kMax - 1, 2, kMax}, {kMax, kMax, kMax},
      {1, kMax, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.added));
    PoolTrimResult result(0);
    result.EstimatedReleasedBytes = c.before;
    AddEstimatedReleasedBytes(result, c.added);
    EXPECT_EQ(result.EstimatedReleasedBytes, c.after);
  }
}

TEST_F(TrimPoolsTest, PoolThatThrowsIsCountedAndLoggedWhileTheOthersGoOn) {
  auto released = std::make_shared<ThrowingPool>("brokenRelease", ThrowingPool::Where::Release, -2);
  auto counter = std::make_shared<ThrowingPool>("brokenCounter", ThrowingPool::Where::TotalCount, -1);
  Pools()["brokenRelease"] = released;
  Pools()["brokenCounter"] = counter;
  auto fine = Unused("t/b");

  PoolTrimResult result = AssetManager::TrimPools(PoolTrimRequest(1 << 20, 5));
  EXPECT_EQ(result.FailedPoolCount, 2);
  EXPECT_EQ(result.ReleasedPoolCount, 2);  // the broken release had been collected, and "t/b"
  EXPECT_EQ(result.EstimatedReleasedBytes, 200);
  EXPECT_EQ(test::CountOf(*logs, engine::LogType::Warning,
                          "[AssetManager] TrimPools failed for pool=brokenRelease: release broke"),
            1);
  EXPECT_EQ(test::CountOf(*logs, engine::LogType::Warning,
                          "[AssetManager] TrimPools failed for pool=brokenCounter: counter broke"),
            1);
  // A key collected before the exception goes; the other stays.
  EXPECT_FALSE(Pools().contains("brokenRelease"));
  EXPECT_TRUE(Pools().contains("brokenCounter"));
  EXPECT_FALSE(IsPooled(fine));
  Pools().erase("brokenCounter");
}

}  // namespace
}  // namespace vg::assets
