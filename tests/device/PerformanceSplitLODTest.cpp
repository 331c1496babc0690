/*
 * Checks how PerformanceSplitLOD loads and gives back the parts of a ship built from a low, a mid
 * and a high tier, each with a main part and extras. The device level decides how far up the tiers
 * loading goes, and a later level change recycles or adds tiers. The tests set the level, build
 * the ship, step frames, and then read two things: the child count of the ship's node, and the use
 * and total counts of the asset pools. The level has to be set before the first frame, because
 * loading starts there.
 */
#include <gtest/gtest.h>

#include "device/performance/PerformanceSplitLOD.h"
#include "device/support/DeviceAssetFixture.h"
#include "engine/scene/Scenode.h"

namespace vg::device::test {
namespace {

// The package gives the deck a load time of 3 frames, so a test can catch it half loaded, and
// makes ship/broken fail with an error text. The other parts have no added delay.
class PerformanceSplitLODTest : public DeviceAssetTest {
 protected:
  void SetUp() override {
    DeviceAssetTest::SetUp();
    UsePackage({
        {"ship/low", "ScenodeTemplate", {{"name", "Low"}}},
        {"ship/low/sail", "ScenodeTemplate", {{"name", "Sail"}}},
        {"ship/low/flag", "ScenodeTemplate", {{"name", "Flag"}}},
        {"ship/mid", "ScenodeTemplate", {{"name", "Mid"}}},
        {"ship/mid/guns", "ScenodeTemplate", {{"name", "Guns"}}},
        {"ship/high", "ScenodeTemplate", {{"name", "High"}}},
        {"ship/high/deck", "ScenodeTemplate", {{"name", "Deck"}}, 3},
        {"ship/broken", "ScenodeTemplate", {{"name", "Broken"}}, 0, "bundle unreadable"},
    });
  }

  // No load starts before the next frame, so a test may still change the keys on the returned
  // component. With all tiers loaded the node has 7 children: 3 low, 2 mid and 2 high.
  PerformanceSplitLOD* MakeShip() {
    node = engine::Scenode::Create("Ship").Get();
    auto* lod = node->AddComponent<PerformanceSplitLOD>();
    lod->lowQexAssetKey = "ship/low";
    // The empty key sits between two real ones to show that it is skipped and the flag after it
    // still loads.
    lod->lowExtraKeys = {"ship/low/sail", "", "ship/low/flag"};
    lod->midQexAssetKey = "ship/mid";
    lod->midExtraKeys = {"ship/mid/guns"};
    lod->highQexAssetKey = "ship/high";
    lod->highExtraKeys = {"ship/high/deck"};
    return lod;
  }

  // Pools are keyed by the asset key with the type name appended, so the plain key would not find
  // them.
  static std::int32_t Uses(const std::string& key) {
    return UseCountOf(key + assets::AssetTypeName<engine::Scenode>());
  }
  // Counts idle instances as well as those in use. An unchanged total after a reload therefore
  // means an instance was reused, and 0 means none was made.
  static std::int32_t Total(const std::string& key) {
    std::int32_t use = 0, total = 0;
    assets::AssetManager::TryGetPoolCount(key + assets::AssetTypeName<engine::Scenode>(), use, total);
    return total;
  }
  // Entry i is the child count after frame i + 1.
  std::vector<int> ChildTrace(int frames) {
    std::vector<int> trace;
    for (int i = 0; i < frames; ++i) {
      Step();
      trace.push_back(node->childCount());
    }
    return trace;
  }

  engine::Scenode* node = nullptr;
};

// In the trace, frame 3 adds the sail, frame 4 the flag and the mid main, frame 6 the guns and the
// high main, and frame 11 the deck.
TEST_F(PerformanceSplitLODTest, LoadStartsAreSpreadOverFramesOnAHighDevice) {
  SetLevel(Level::High);
  MakeShip();
  // Frame 1 the low main; then each extra its own frame (the empty key costs none); each main
  // variant follows the last extra of the tier below in the same frame; the deck takes 3 frames.
  EXPECT_EQ(ChildTrace(11), (std::vector<int>{1, 1, 2, 4, 4, 6, 6, 6, 6, 6, 7}));
  for (const char* key : {"ship/low", "ship/low/sail", "ship/low/flag", "ship/mid", "ship/mid/guns",
                          "ship/high", "ship/high/deck"}) {
    EXPECT_EQ(Uses(key), 1) << key;
  }
}

TEST_F(PerformanceSplitLODTest, ALowDeviceRequestsOnlyTheLowTier) {
  SetLevel(Level::Low);
  auto* lod = MakeShip();
  Frames(10);
  EXPECT_EQ(node->childCount(), 3);
  EXPECT_EQ(Uses("ship/mid"), 0);
  // A total of 0 shows the mid part was not loaded at all, rather than loaded and handed back.
  EXPECT_EQ(Total("ship/mid"), 0);
  EXPECT_FALSE(lod->IsLoading());
}

TEST_F(PerformanceSplitLODTest, HighToLowRecyclesMidAndHighAndLowToHighLoadsOnlyWhatIsMissing) {
  SetLevel(Level::High);
  MakeShip();
  Frames(12);
  ASSERT_EQ(node->childCount(), 7);

  PerformanceSuggestion::OverridePerformanceLevel(1);
  // No frame is stepped between the override and these checks, so recycling has to happen inside
  // the level change itself.
  for (const char* key : {"ship/mid", "ship/mid/guns", "ship/high", "ship/high/deck"}) {
    EXPECT_EQ(Uses(key), 0) << key;
  }
  for (const char* key : {"ship/low", "ship/low/sail", "ship/low/flag"}) EXPECT_EQ(Uses(key), 1) << key;
  Frames(4);
  EXPECT_EQ(Total("ship/low"), 1);  // the low parts were not loaded again

  PerformanceSuggestion::OverridePerformanceLevel(3);
  Frames(12);
  for (const char* key : {"ship/low", "ship/low/sail", "ship/low/flag", "ship/mid", "ship/mid/guns",
                          "ship/high", "ship/high/deck"}) {
    EXPECT_EQ(Uses(key), 1) << key;
  }
  // Pools hand back their idle instances: nothing new was made for the low tier.
  EXPECT_EQ(Total("ship/low"), 1);
  EXPECT_EQ(Total("ship/low/sail"), 1);
}

TEST_F(PerformanceSplitLODTest, DisablingCancelsOnlyUnfinishedHandlesAndEnablingLoadsTheRest) {
  SetLevel(Level::High);
  auto* lod = MakeShip();
  // Per the trace above, six parts are in place after 9 frames and the deck arrives at frame 11.
  // Its use count is already 1 while it loads, and cancelling must bring that back to 0.
  Frames(9);  // the deck is still loading
  ASSERT_EQ(Uses("ship/high/deck"), 1);
  ASSERT_FALSE(lod->ExtraHandles(PerformanceSplitLOD::Tier::High)[0]->IsDone());
  lod->SetEnabled(false);
  EXPECT_EQ(Uses("ship/high/deck"), 0);
  for (const char* key : {"ship/low", "ship/low/sail", "ship/low/flag", "ship/mid", "ship/mid/guns",
                          "ship/high"}) {
    EXPECT_EQ(Uses(key), 1) << key;
  }
  EXPECT_EQ(lod->ExtraHandles(PerformanceSplitLOD::Tier::High).size(), 1u);  // the list keeps its length

  lod->SetEnabled(true);
  Frames(12);
  EXPECT_EQ(Uses("ship/high/deck"), 1);
  // The finished high main was kept while disabled, so enabling must not load a second one.
  EXPECT_EQ(Total("ship/high"), 1);
  EXPECT_EQ(node->childCount(), 7);
}

TEST_F(PerformanceSplitLODTest, ADropWhileDisabledIsOnlyRemembered) {
  SetLevel(Level::High);
  auto* lod = MakeShip();
  Frames(12);
  lod->SetEnabled(false);
  PerformanceSuggestion::OverridePerformanceLevel(1);
  EXPECT_EQ(lod->currentLevel(), Level::Low);
  // While disabled, the component takes over the new level but keeps its parts. Enabling does not
  // recycle them either; they are given back when the node is destroyed.
  EXPECT_EQ(Uses("ship/high"), 1);
  lod->SetEnabled(true);
  Frames(6);
  EXPECT_EQ(Uses("ship/high"), 1);
  engine::Object::DestroyImmediate(node);
  for (const char* key : {"ship/low", "ship/mid", "ship/high", "ship/high/deck"}) EXPECT_EQ(Uses(key), 0) << key;
}

TEST_F(PerformanceSplitLODTest, AFailedPartIsLoggedAndRetriedAtTheNextRun) {
  SetLevel(Level::Low);
  auto* lod = MakeShip();
  // Set before the first frame, so the first run already asks for the broken part.
  lod->lowQexAssetKey = "ship/broken";
  Frames(6);
  EXPECT_TRUE(lod->MainFailed(PerformanceSplitLOD::Tier::Low));
  auto warnings = logs->Messages(engine::LogType::Warning);
  ASSERT_FALSE(warnings.empty());
  // rfind from position 0 is a prefix test: the part, the key and the comma are fixed, and the
  // error text after them is left open.
  EXPECT_EQ(warnings[0].rfind("[PerformanceSplitLOD] Load failed: ship/broken, ", 0), 0u) << warnings[0];
  EXPECT_EQ(node->childCount(), 2);  // the extras still loaded

  // Switching off and on starts a new run, which tries the failed part once more and logs a second
  // warning.
  lod->SetEnabled(false);
  lod->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(logs->Messages(engine::LogType::Warning).size(), 2u);
}

}  // namespace
}  // namespace vg::device::test
