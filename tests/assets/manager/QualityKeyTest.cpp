// Quality variants of a key by device level: which variant is chosen, keys passed through
// unchanged, the folder insertion, and the cache that spares a second location check.

#include <gtest/gtest.h>

#include "AssetManagerTestSupport.h"

namespace vg::assets {
namespace {

using Level = device::PerformanceSuggestion::PerformanceLevel;

class QualityKeyTest : public test::AssetManagerTest {};

// The tier goes in as a folder right after the last slash, or in front when the key has none. That
// makes "dir/" become "dir/low/", since its last segment is empty, and "/a" become "/mid/a".
TEST_F(QualityKeyTest, InsertTierFolder) {
  struct Case {
    const char* key;
    const char* tier;
    const char* expected;
  };
  const Case cases[] = {
      {"ui/icons/a.png", "low", "ui/icons/low/a.png"},
      {"a.png", "low", "low/a.png"},
      {"ui/hud/coin", "mid", "ui/hud/mid/coin"},
      {"dir/", "low", "dir/low/"},
      {"/a", "mid", "/mid/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AssetManager::InsertTierFolder(c.key, c.tier), c.expected) << c.key;
  }
}

// Each row pins one outcome of the fallback: "ui/hud/coin" on Low finds no low variant and lands
// on mid, while "ui/bag/icon" on Mid stays plain because a low variant is not considered there. An
// empty key comes back empty.
TEST_F(QualityKeyTest, ResolvesTheVariantOfTheDeviceLevel) {
  struct Case {
    Level level;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      // Low tries "low" then "mid"; Mid tries only "mid".
      {Level::Low, "ui/hud/coin", "ui/hud/mid/coin"},
      {Level::Mid, "ui/hud/coin", "ui/hud/mid/coin"},
      {Level::Low, "ui/bag/icon", "ui/bag/low/icon"},
      {Level::Mid, "ui/bag/icon", "ui/bag/icon"},
      {Level::Low, "top", "low/top"},
      {Level::Low, "base/ui/coin", "base/ui/coin"},
      {Level::Low, "", ""},
      {Level::High, "ui/hud/coin", "ui/hud/coin"},
      {Level::Unknown, "ui/bag/icon", "ui/bag/icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(device::PerformanceLevelName(c.level)) + " " + c.key);
    SetLevel(c.level);
    EXPECT_EQ(AssetManager::ResolveQualityKey(c.key), c.expected);
  }
}

TEST_F(QualityKeyTest, HighAndUnknownDevicesNeitherCheckNorCache) {
  for (Level level : {Level::High, Level::Unknown}) {
    SetLevel(level);
    EXPECT_EQ(AssetManager::ResolveQualityKey("ui/hud/coin"), "ui/hud/coin");
  }
  // Checked after both levels have run, so a single location check or cache entry from either one
  // fails the test.
  EXPECT_EQ(loader->locationChecks, 0);
  EXPECT_TRUE(AssetManagerState::Get()._qualityKeyCache.empty());
}

TEST_F(QualityKeyTest, AKeyWithoutVariantIsCachedAsItselfAndNotCheckedAgain) {
  SetLevel(Level::Low);
  EXPECT_EQ(AssetManager::ResolveQualityKey("base/ui/coin"), "base/ui/coin");
  EXPECT_EQ(loader->locationChecks, 2);  // low, then mid
  EXPECT_EQ(AssetManager::ResolveQualityKey("base/ui/coin"), "base/ui/coin");
  EXPECT_EQ(loader->locationChecks, 2);
  // The cache key is the level name, a colon and the requested key, which keeps one level's answer
  // from being served to another.
  EXPECT_EQ(AssetManagerState::Get()._qualityKeyCache.at("Low:base/ui/coin"), "base/ui/coin");
  // Another level has its own entry.
  device::PerformanceSuggestion::OverridePerformanceLevel(2);
  EXPECT_EQ(AssetManager::ResolveQualityKey("base/ui/coin"), "base/ui/coin");
  // Mid has one variant to try, so the count goes from 2 to 3; the repeat below is answered from
  // the cache and leaves it at 3.
  EXPECT_EQ(loader->locationChecks, 3);
  EXPECT_EQ(AssetManager::ResolveQualityKey("base/ui/coin"), "base/ui/coin");
  EXPECT_EQ(loader->locationChecks, 3);
}

TEST_F(QualityKeyTest, PooledAndUnpooledLoadsUseTheVariantWhenAsked) {
  SetLevel(Level::Low);
  auto pooled = AssetManager::GetPoolScenode("ui/hud/coin", {}, {}, true);
  EXPECT_EQ(pooled->Result()->GetName(), "HudCoinMid");
  // The pool is filed under the resolved key, not the requested one.
  EXPECT_EQ(AssetManager::GetScenodePoolCount("ui/hud/mid/coin"), 1);
  // Without the last argument the plain key is loaded, even though the level is still Low.
  auto plain = AssetManager::GetPoolScenode("ui/hud/coin");
  EXPECT_EQ(plain->Result()->GetName(), "HudCoin");
  std::string unmanaged;
  AssetManager::GetUnmanagedScenode(
      "ui/bag/icon", [&](const engine::Ref<engine::Scenode>& n) { unmanaged = n->GetName(); }, {},
      true);
  // Reading the name here relies on the callback having run inside the call above.
  EXPECT_EQ(unmanaged, "BagIconLow");
}

}  // namespace
}  // namespace vg::assets
