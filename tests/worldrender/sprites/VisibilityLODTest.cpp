// The time-sliced scheduler (every component tested once per interval, moves between
// intervals, a new runtime starting empty) and the frustum test with hiding and showing of the
// controlled children, against a camera at the origin looking along +Z.

#include "worldrender/sprites/VisibilityLOD.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/EngineTest.h"
#include "worldrender/sprites/VisibilityLODRuntime.h"

namespace vg::worldrender {
namespace {

using engine::Scenode;
using engine::Vector3;

// Drives VisibilityLOD components through the shared scheduler and, with ForceRefresh, through the
// frustum test directly. A component sits in the bucket of its interval, each frame tests those
// whose turn it is, and a test hides or shows the children gathered earlier by CollectChildren.
// The scheduling tests compare growth of testCount over a number of frames, since a component's
// first turn can fall on different frames. Bucket counts are state shared by all components alive
// in a test, which is why cases in a loop disable theirs before the next one.
class VisibilityLODTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes whatever draws from engine::Random repeat from run to run.
    engine::Random::InitState(119);
    cameraNode = Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetAspect(1);
    // With 60 degrees and aspect 1 the view reaches z x tan(30) to each side, about 5.77 at a
    // depth of 10. The positions in the frustum cases are chosen from this.
    camera->SetFieldOfView(60);
  }
  VisibilityLOD* MakeLod(const Vector3& at, int interval = 1) {
    nodes.push_back(Scenode::Create("Tower"));
    nodes.back()->SetPosition(at);
    VisibilityLOD* lod = nodes.back()->AddComponent<VisibilityLOD>();
    // Enabling sets the interval to 5, so the value can only be written after AddComponent.
    // Writing the field does not move the component: it stays in bucket 5 until its next turn.
    lod->checkInterval = interval;
    return lod;
  }
  // The child is not controlled yet; a test has to call CollectChildren after adding its children.
  Scenode* AddChild(VisibilityLOD* lod, const char* name, int layer = 0) {
    nodes.push_back(Scenode::Create(name, lod->node()));
    nodes.back()->SetLayer(layer);
    return nodes.back().Get();
  }

  engine::Ref<Scenode> cameraNode;
  engine::Camera* camera = nullptr;
  std::vector<engine::Ref<Scenode>> nodes;
};

TEST_F(VisibilityLODTest, EachComponentIsTestedExactlyOnceEveryIntervalFrames) {
  constexpr int kCount = 10000;
  std::vector<VisibilityLOD*> lods;
  lods.reserve(kCount);
  for (int i = 0; i < kCount; ++i) lods.push_back(MakeLod({0, 0, 10}));
  // Spreads the components over all intervals from 1 to 30.
  for (int i = 0; i < kCount; ++i) lods[i]->checkInterval = i % 30 + 1;
  // Every component leaves the enabling interval 5 at its first turn and settles.
  Frames(40);
  // By now each component has left bucket 5 (at most 5 frames) and had a turn at its own interval
  // (at most 30 more), which fits in the 40 frames run. A last frame of -1 means no test has been
  // seen yet.
  std::vector<std::int64_t> counts(kCount), lastFrame(kCount, -1);
  for (int i = 0; i < kCount; ++i) counts[i] = lods[i]->testCount();
  // Failures are counted and checked once, as the loop makes 10000 x 90 comparisons.
  int wrong = 0;
  for (int f = 0; f < 90; ++f) {
    Step();
    const std::int64_t frame = engine::Time::frameCount();
    for (int i = 0; i < kCount; ++i) {
      const std::int64_t tests = lods[i]->testCount() - counts[i];
      counts[i] = lods[i]->testCount();
      const int k = i % 30 + 1;
      if (tests > 1) ++wrong;
      if (tests == 1) {
        // The first test seen has no earlier one to measure from; after that the gap must be
        // exactly the interval, neither shorter nor longer.
        if (lastFrame[i] >= 0 && frame - lastFrame[i] != k) ++wrong;
        lastFrame[i] = frame;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(lods[i]->scheduledInterval(), i % 30 + 1) << i;
  }
  // 10000 components over 30 intervals give 333 each with 10 left over, so buckets 1 to 10 hold
  // 334 and the others 333.
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(k), kCount / 30 + (k <= kCount % 30));
}

TEST_F(VisibilityLODTest, IntervalsOutsideTheRangeAreClamped) {
  struct Case {
    int interval;
    int expected;
  };
  for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{1, 1}, Case{30, 30}, Case{100, 30}}) {
    SCOPED_TRACE(c.interval);
    VisibilityLOD* lod = MakeLod({0, 0, 10});
    lod->checkInterval = c.interval;
    Frames(40);
    const std::int64_t before = lod->testCount();
    Frames(60);
    // 60 is a multiple of both limits, so the count does not depend on where in the interval the
    // measuring starts: 60 tests at interval 1, 2 at interval 30.
    EXPECT_EQ(lod->testCount() - before, 60 / c.expected);
    lod->SetEnabled(false);
  }
}

TEST_F(VisibilityLODTest, AnIntervalChangedByScriptMovesWithoutBeingInTwoBuckets) {
  VisibilityLOD* lod = MakeLod({0, 0, 10}, 5);
  Step();
  ASSERT_EQ(lod->scheduledInterval(), 5);
  // Only the field is written, so the move waits for the component's next turn in bucket 5.
  lod->checkInterval = 10;
  bool moved = false;
  for (int f = 0; f < 30; ++f) {
    // Checked before each step: a sum of 2 would mean it sits in both buckets, 0 that it was lost
    // on the way.
    EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(5) + VisibilityLODRuntime::BucketEntryCount(10), 1);
    Step();
    if (lod->scheduledInterval() == 10) moved = true;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(10), 1);
}

TEST_F(VisibilityLODTest, SetCheckIntervalMovesAScheduledComponentAtOnce) {
  VisibilityLOD* lod = MakeLod({0, 0, 10}, 5);
  lod->SetCheckInterval(5);
  ASSERT_EQ(lod->scheduledInterval(), 5);
  struct Case {
    int interval;
    int scheduled;
  };
  for (const Case c : {Case{10, 10}, Case{0, 1}, Case{100, 30}, Case{30, 30}, Case{7, 7}}) {
    SCOPED_TRACE(c.interval);
    lod->SetCheckInterval(c.interval);
    // The field keeps the value as given, even 0 or 100; only the scheduled interval is clamped.
    EXPECT_EQ(lod->checkInterval, c.interval);
    EXPECT_EQ(lod->scheduledInterval(), c.scheduled);
    int total = 0;
    for (int k = 1; k <= 30; ++k) total += VisibilityLODRuntime::BucketEntryCount(k);
    EXPECT_EQ(total, 1) << "in one bucket only";
    EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(c.scheduled), 1);
  }
  // Tested every 7 frames from its first turn, the tests made before the moves kept.
  const std::int64_t before = lod->testCount();
  Frames(70);
  // The last case left interval 7, so 70 frames hold exactly 10 tests wherever the first turn
  // falls.
  EXPECT_EQ(lod->testCount() - before, 10);
  lod->SetEnabled(false);
  lod->SetCheckInterval(3);
  // Zero stands for not scheduled, which no clamped interval can be.
  EXPECT_EQ(lod->scheduledInterval(), 0) << "a disabled component stays out of the buckets";
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(3), 0);
}

// Many components share one bucket; the ones disabled or destroyed leave it (another takes
// the place) and every one left is still tested once a frame, and only those.
TEST_F(VisibilityLODTest, ComponentsLeavingABucketLeaveTheOthersTestedOncePerFrame) {
  std::vector<VisibilityLOD*> lods;
  for (int i = 0; i < 12; ++i) lods.push_back(MakeLod({0, 0, 10}));
  // SetCheckInterval moves them at once, so all twelve share bucket 1 before the first step.
  for (VisibilityLOD* lod : lods) lod->SetCheckInterval(1);
  Step();
  lods[0]->SetEnabled(false);
  // The pointer in lods dangles from here on, so the loops below must skip index 5.
  engine::Object::DestroyImmediate(lods[5]);
  // MakeLod adds one node per component, so node 7 belongs to lods[7]. Deactivating the node takes
  // the component out just as disabling it does.
  nodes[7]->SetActive(false);
  lods[11]->SetEnabled(false);
  // Twelve less two disabled, one destroyed and one on an inactive node.
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(1), 8);
  std::vector<std::int64_t> before;
  for (VisibilityLOD* lod : lods) before.push_back(lod == lods[5] ? 0 : lod->testCount());
  Frames(3);
  for (int i = 0; i < 12; ++i) {
    if (i == 5) continue;
    SCOPED_TRACE(i);
    const bool left = i == 0 || i == 7 || i == 11;
    EXPECT_EQ(lods[i]->testCount() - before[i], left ? 0 : 3);
  }
  lods[0]->SetEnabled(true);
  // Needed because enabling put the component back at interval 5.
  lods[0]->SetCheckInterval(1);
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(1), 9);
}

// A test that hides children disables the components on them, in the bucket being walked: those
// are not tested any more, and nobody is tested twice. The hiding component comes last in the
// bucket, so the walk meets it first.
TEST_F(VisibilityLODTest, HidingDuringTheWalkDisablesComponentsOfTheSameBucket) {
  VisibilityLOD* outer = MakeLod({0, 0, -10});  // behind the camera
  outer->visibilityMode = ChildVisibilityMode::ScenodeActive;
  std::vector<VisibilityLOD*> inner;
  for (int i = 0; i < 6; ++i) {
    Scenode* child = AddChild(outer, "Child");
    inner.push_back(child->AddComponent<VisibilityLOD>());
    inner.back()->SetCheckInterval(1);
  }
  std::vector<VisibilityLOD*> others;
  for (int i = 0; i < 6; ++i) others.push_back(MakeLod({0, 0, 10}));
  for (VisibilityLOD* lod : others) lod->SetCheckInterval(1);
  // Called after all the others, although outer was created first: this puts it at the end of the
  // bucket.
  outer->SetCheckInterval(1);
  // Without this call outer would control no children, and its test would disable nothing.
  outer->CollectChildren();
  // Six inner, six others and outer.
  ASSERT_EQ(VisibilityLODRuntime::BucketEntryCount(1), 13);
  std::vector<std::int64_t> before;
  for (VisibilityLOD* lod : others) before.push_back(lod->testCount());
  const std::int64_t outerBefore = outer->testCount();
  Step();
  EXPECT_FALSE(outer->IsVisible());
  EXPECT_EQ(outer->testCount() - outerBefore, 1);
  // The six inner components left while the bucket was being walked; the six others and outer
  // remain.
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(1), 7);
  for (VisibilityLOD* lod : inner) EXPECT_EQ(lod->scheduledInterval(), 0);
  for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(others[i]->testCount() - before[i], 1) << i;
  Frames(2);
  // One test in the first step and one in each of the two frames after it.
  EXPECT_EQ(outer->testCount() - outerBefore, 3);
  for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(others[i]->testCount() - before[i], 3) << i;
}

TEST_F(VisibilityLODTest, EnablingResetsTheIntervalToFiveAndDisablingUnschedules) {
  VisibilityLOD* lod = MakeLod({0, 0, 10});
  lod->SetEnabled(false);
  EXPECT_EQ(lod->scheduledInterval(), 0);
  EXPECT_EQ(lod->scheduledBucket(), -1);
  lod->checkInterval = 12;
  lod->hiddenLayer = 40;
  lod->SetEnabled(true);
  // The 12 written while disabled is lost on enabling, and the hidden layer 40 is brought down to
  // 31, the highest layer.
  EXPECT_EQ(lod->checkInterval, 5);
  EXPECT_EQ(lod->hiddenLayer, 31);
  EXPECT_EQ(lod->scheduledInterval(), 5);
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(5), 1);
  nodes.back()->SetActive(false);
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(5), 0);
}

TEST_F(VisibilityLODTest, DestroyedComponentsLeaveTheirBucketAndANewRuntimeStartsEmpty) {
  for (int i = 0; i < 10; ++i) MakeLod({0, 0, 10}, 1);
  // The 1 written by MakeLod takes effect at the first turn in bucket 5, which comes within 5
  // frames.
  Frames(6);
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(1), 10);
  EXPECT_NE(VisibilityLODRuntime::driver(), nullptr);
  EXPECT_EQ(VisibilityLODRuntime::driver()->node()->GetName(), "VisibilityLODRuntime");
  engine::Object::DestroyImmediate(nodes[3].Get());
  // Only the component goes here, its node stays; one line above the whole node is destroyed. Both
  // ways must free the entry, leaving 8.
  engine::Object::DestroyImmediate(nodes[4]->GetComponent<VisibilityLOD>());
  Frames(2);
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(1), 8);
  VisibilityLOD::ResetRuntime();
  EXPECT_EQ(VisibilityLODRuntime::BucketEntryCount(1), 0);
  // The reset drops the driver together with the entries, though eight components still exist.
  EXPECT_EQ(VisibilityLODRuntime::driver(), nullptr);
}

TEST_F(VisibilityLODTest, HiddenLayersAreClampedAndEverythingComesBackAsItWas) {
  struct Case {
    int hiddenLayer;
    int used;
  };
  for (const Case c : {Case{40, 31}, Case{-3, 0}, Case{12, 12}}) {
    SCOPED_TRACE(c.hiddenLayer);
    VisibilityLOD* lod = MakeLod({0, 0, -10});  // behind the camera
    Scenode* tower = AddChild(lod, "Tower", 5);
    // A grandchild of the component's node. ChildCount counts the tower alone, but hiding reaches
    // the layers and animations below it as well.
    Scenode* flag = Scenode::Create("Flag", tower).Get();
    nodes.emplace_back(flag);
    flag->SetLayer(7);
    auto* playing = flag->AddComponent<engine::SkeletonAnimation>();
    auto* paused = tower->AddComponent<engine::SkeletonAnimation>();
    // Disabled before collecting and hiding, so showing again has to tell it apart from the
    // animation that hiding itself stopped.
    paused->SetEnabled(false);
    lod->CollectChildren();
    EXPECT_EQ(lod->ChildCount(), 1);
    EXPECT_EQ(lod->collectedSkeletonAnimations.size(), 2u);
    lod->hiddenLayer = c.hiddenLayer;
    lod->ForceRefresh();
    EXPECT_FALSE(lod->IsVisible());
    EXPECT_EQ(tower->layer(), c.used);
    EXPECT_EQ(flag->layer(), c.used);
    EXPECT_FALSE(playing->enabled());
    // In front of the camera now, so the next refresh shows the children and gives each its own
    // layer back, 5 and 7.
    lod->node()->SetPosition({0, 0, 10});
    lod->ForceRefresh();
    EXPECT_TRUE(lod->IsVisible());
    EXPECT_EQ(tower->layer(), 5);
    EXPECT_EQ(flag->layer(), 7);
    EXPECT_TRUE(playing->enabled());
    EXPECT_FALSE(paused->enabled()) << "an animation paused before hiding stays paused";
  }
}

TEST_F(VisibilityLODTest, ActiveModeKeepsChildrenThatWereInactive) {
  VisibilityLOD* lod = MakeLod({0, 0, -10});
  lod->visibilityMode = ChildVisibilityMode::ScenodeActive;
  Scenode* shown = AddChild(lod, "Shown");
  Scenode* off = AddChild(lod, "Off");
  off->SetActive(false);
  lod->CollectChildren();
  EXPECT_EQ(lod->ChildCount(), 2) << "inactive children are collected too";
  lod->ForceRefresh();
  EXPECT_EQ(lod->appliedHiddenState(), AppliedHiddenState::ScenodeActive);
  EXPECT_FALSE(shown->activeSelf());
  // Shows the hidden children before the component goes out of use, even though the node is still
  // behind the camera. The child that was inactive beforehand is not switched on.
  lod->DisableLOD();
  EXPECT_FALSE(lod->enabled());
  EXPECT_TRUE(lod->IsVisible());
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

TEST_F(VisibilityLODTest, FrustumResults) {
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 eulerAngles;
    Vector3 size;
    bool hasCamera;
    bool visible;
    bool fully;
  };
  // At depth 10 the left plane passes x = -5.77, through the middle of the third box. The bar at x
  // = 12 spans z from -5 to 15, where the view reaches only 8.66 to the side; turned, it spans x
  // from 2 to 22 at depth 5, where the view reaches 2.89.
  const Case cases[] = {
      {"inside", {0, 0, 10}, {0, 0, 0}, {2, 2, 2}, true, true, true},
      {"behind", {0, 0, -10}, {0, 0, 0}, {2, 2, 2}, true, false, false},
      {"straddling the left plane", {-5.77f, 0, 10}, {0, 0, 0}, {2, 2, 2}, true, true, false},
      {"no camera", {0, 0, -10}, {0, 0, 0}, {2, 2, 2}, false, true, true},
      // A bar along local Z beside the view; turned 90 degrees it reaches across into view.
      {"unrotated bar beside the view", {12, 0, 5}, {0, 0, 0}, {1, 1, 20}, true, false, false},
      {"bar rotated into view", {12, 0, 5}, {0, 90, 0}, {1, 1, 20}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the camera disabled there is nothing to test against, and the box counts as fully
    // visible even behind the origin.
    camera->SetEnabled(c.hasCamera);
    VisibilityLOD* lod = MakeLod(c.position);
    lod->node()->SetEulerAngles(c.eulerAngles);
    lod->boundsSize = c.size;
    lod->ForceRefresh();
    EXPECT_EQ(lod->IsVisible(), c.visible);
    EXPECT_EQ(lod->IsFullyVisible(), c.fully);
    lod->SetEnabled(false);
  }
}

TEST_F(VisibilityLODTest, AnUnrotatedBoxIsTheLocalBoxMovedAndScaled) {
  VisibilityLOD* lod = MakeLod({1, 2, 3});
  lod->node()->SetLocalScale({2, 3, 4});
  lod->boundsCenter = {1, 0, 0};
  lod->boundsSize = {1, 1, 1};
  const engine::Bounds box = lod->WorldBounds();
  // The local centre is scaled and then moved: 1 + 1 x 2 = 3 on X, with Y and Z at the node's
  // position.
  EXPECT_EQ(box.center, Vector3(3, 2, 3));
  EXPECT_EQ(box.size(), Vector3(2, 3, 4));
  lod->boundsSize = {2, 2, 2};
  EXPECT_EQ(lod->WorldBounds().size(), Vector3(4, 6, 8)) << "a changed input recomputes the box";
}

TEST_F(VisibilityLODTest, PlanesAreComputedOncePerCameraPerFrame) {
  // Kept in its own Ref and not in nodes, because the loop below expects a VisibilityLOD on every
  // entry there.
  engine::Ref<Scenode> otherNode = Scenode::Create("Other");
  auto* other = otherNode->AddComponent<engine::Camera>();
  for (int i = 0; i < 50; ++i) MakeLod({0, 0, 10}, 1);
  for (int i = 0; i < 50; ++i) MakeLod({0, 0, 10}, 1)->referenceCamera = engine::Ref<engine::Camera>(other);
  for (auto& n : nodes) n->GetComponent<VisibilityLOD>()->checkInterval = 1;
  Frames(10);
  const std::int64_t before = VisibilityLODRuntime::planeComputations();
  Frames(5);
  // Two cameras over 5 frames make 10 computations, although 100 components are tested in each
  // frame.
  EXPECT_EQ(VisibilityLODRuntime::planeComputations() - before, 10);
}

}  // namespace
}  // namespace vg::worldrender
