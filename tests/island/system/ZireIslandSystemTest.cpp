// The island system: tap picking (the buffer limit, one entry per uid, disabled markers, the
// markers ready before later tap listeners run), the viewport events, the controller wiring of
// each enable, the effect budget, the live instance and the commands without a controller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "island/system/IslandSystemFixture.h"

namespace vg::island {
namespace {

using engine::Vector3;

// Each test makes an island with the fixture, moves the camera or taps, runs frames and reads the
// island back through its getters and events. Camera moves and destruction are checked only after
// a Step, and Tap runs a frame of its own before it raises the controller's click event. Picking
// looks straight down, so a higher marker is a nearer one.
class ZireIslandSystemTest : public test::IslandSystemFixture {
 protected:
  static std::vector<std::int64_t> Uids(const ZireIslandSystem& island) {
    std::vector<std::int64_t> uids;
    // An empty entry becomes -1, so it shows up as a mismatch instead of being dereferenced.
    for (const auto& hit : island.GetHits()) uids.push_back(hit ? hit->Uid : -1);
    return uids;
  }
};

TEST_F(ZireIslandSystemTest, TapListsTheMarkersUnderThePointerNearestFirstOnePerUid) {
  struct Placed {
    float height;
    std::int64_t uid;
    // Switches off the receiver only; the node keeps its box collider, so the ray can still meet
    // it.
    bool enabled;
  };
  struct Case {
    const char* name;
    std::vector<Placed> markers;
    std::vector<std::int64_t> uids;
    float nearestHeight;  // height of the node of the first entry
  };
  // Heights run from 2 to 13 with uids 100 to 111. The camera is 30 units up, so uid 111 is
  // nearest and the expected ten run from 111 down to 102; 100 and 101, the lowest two, fall out.
  std::vector<Placed> twelve;
  std::vector<std::int64_t> nearestTen;
  for (int i = 0; i < 12; ++i) twelve.push_back({2.0f + static_cast<float>(i), 100 + i, true});
  for (int i = 11; i > 1; --i) nearestTen.push_back(100 + i);
  // In the second case uid 7 sits at heights 5 and 10 and uid 9 at 8. Nearest first gives 7 (10),
  // 9 (8), 7 (5), and the last is dropped as a repeat, leaving {7, 9}. A case without uids never
  // reads its height.
  const Case cases[] = {
      {"twelve colliders give ten", twelve, nearestTen, 13.0f},
      {"one uid on two colliders gives the nearer", {{5, 7, true}, {10, 7, true}, {8, 9, true}}, {7, 9}, 10.0f},
      {"a disabled marker is never listed", {{10, 4, false}, {5, 5, true}}, {5}, 5.0f},
      {"only a disabled marker gives none", {{10, 4, false}}, {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZireIslandSystem* island = MakeIsland();
    std::vector<engine::Ref<engine::Scenode>> nodes;
    for (const Placed& m : c.markers) {
      worldmap::MapRaycastReceiver* receiver = Marker(m.height, m.uid);
      receiver->SetEnabled(m.enabled);
      nodes.emplace_back(receiver->node());
    }
    int clicks = 0;
    // The callback has to run for every case, including the one where no marker is listed.
    island->OnLuaMapClick = [&](Vector3 position) {
      ++clicks;
      EXPECT_EQ(position, Vector3(30, 0, 30));
    };
    Tap();
    // An assertion rather than an expectation: the lookup of the first entry below needs the list
    // to have the expected size.
    ASSERT_EQ(Uids(*island), c.uids);
    EXPECT_EQ(clicks, 1);
    if (!c.uids.empty()) {
      // The uid cannot tell which of two colliders sharing it was kept; the height of the node
      // can.
      EXPECT_FLOAT_EQ(island->GetHits()[0]->node()->position().y, c.nearestHeight);
    }
    // The cases share one physics world, so markers left standing would be picked by the next
    // case's tap. The Step lets the destruction take effect first.
    for (auto& node : nodes) engine::Object::Destroy(node.Get());
    engine::Object::Destroy(island->node());
    Step();
  }
}

TEST_F(ZireIslandSystemTest, LaterTapListenersFindTheMarkersOfThisTap) {
  ZireIslandSystem* island = MakeIsland();
  Marker(10, 42);
  std::vector<std::int64_t> seenByMessage;
  // Added after the island has woken and put its own listener on the same event, so this one runs
  // later and must already see uid 42.
  controller->OnMapClickEvent()->Add([&](Vector3) { seenByMessage = Uids(*island); });
  Tap();
  EXPECT_EQ(seenByMessage, (std::vector<std::int64_t>{42}));

  // The hit list keeps its first capacity across taps: nothing is allocated per tap.
  const std::size_t capacity = island->GetHits().capacity();
  // Room for ten entries is there after a tap that listed just one marker.
  EXPECT_GE(capacity, 10u);
  // With uid 42 there are now 13 markers under the pointer. Ten are listed, and the capacity must
  // not have moved.
  for (int i = 0; i < 12; ++i) Marker(11.0f + static_cast<float>(i), 50 + i);
  Tap();
  EXPECT_EQ(island->GetHits().size(), 10u);
  EXPECT_EQ(island->GetHits().capacity(), capacity);
}

TEST_F(ZireIslandSystemTest, WithoutAMainCameraATapChangesNothing) {
  ZireIslandSystem* island = MakeIsland();
  Marker(10, 42);
  Tap();
  ASSERT_EQ(Uids(*island), (std::vector<std::int64_t>{42}));
  // From here the tap has no camera to cast a ray from. The list keeps uid 42 from the previous
  // tap instead of being emptied, and the script callback is not run, so an old list is not
  // announced as a new one.
  engine::Object::Destroy(cameraNode.Get());
  Step();
  bool called = false;
  island->OnLuaMapClick = [&](Vector3) { called = true; };
  Tap();
  EXPECT_FALSE(called);
  EXPECT_EQ(Uids(*island), (std::vector<std::int64_t>{42}));
}

TEST_F(ZireIslandSystemTest, ViewportEventsOnTheFirstFrameAndOnHorizontalMovesOnly) {
  ZireIslandSystem* island = MakeIsland();
  std::vector<Vector3> points;
  // Subscribed before the first frame, because that frame raises the event without any move.
  island->OnViewportChg()->Add([&](Vector3 p) { points.push_back(p); });
  Step();
  Step();
  ASSERT_EQ(points.size(), 1u) << "the first frame reports even without a move";
  EXPECT_NEAR(points[0].x, 30, 1e-3);
  EXPECT_NEAR(points[0].z, 30, 1e-3);
  EXPECT_EQ(island->CurrentWorldPosition(), points[0]);

  // Rising from 30 to 50 units leaves the point under the screen centre at (30, 30), so no event
  // is due. The next move shifts x by one unit and raises the second one.
  LookDownAt({30, 0, 30}, 50.0f);  // height only
  Step();
  EXPECT_EQ(points.size(), 1u);
  LookDownAt({31, 0, 30}, 50.0f);
  Step();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[1].x, 31, 1e-3);

  // Replacing the event also drops the listener added above, so the count stays at 2 although the
  // camera moves 9 units.
  island->SetOnViewportChg(nullptr);  // replaced by none: nothing is raised, nothing breaks
  LookDownAt({40, 0, 30});
  Step();
  EXPECT_EQ(points.size(), 2u);
}

TEST_F(ZireIslandSystemTest, EachEnableRewiresTheControllerAndDropsItsZoomAndMoveEndHandlers) {
  ZireIslandSystem* island = MakeIsland();
  EXPECT_EQ(controller->OnMapClickEvent()->Count(), 1u);
  EXPECT_EQ(controller->OnMapScaleEndEvent()->Count(), 1u);
  // Handlers from outside the island. They do not survive the disable and enable below, so whoever
  // adds zoom or move-end handlers has to add them again after the island is enabled.
  controller->OnZoomChg().Add([](float) {});
  controller->OnMoveEnd().Add([] {});
  island->SetEnabled(false);
  island->SetEnabled(true);
  // The island's own tap and scale-end listeners must end at one each: two would handle a tap
  // twice, none would lose it.
  EXPECT_EQ(controller->OnMapClickEvent()->Count(), 1u) << "no listener is doubled";
  EXPECT_EQ(controller->OnMapScaleEndEvent()->Count(), 1u);
  EXPECT_TRUE(controller->OnZoomChg().Empty());
  EXPECT_TRUE(controller->OnMoveEnd().Empty());
}

TEST_F(ZireIslandSystemTest, EffectBudgetOverridesAndResets) {
  ZireIslandSystem* island = MakeIsland();
  // Inside this test the name hides the fixture's Step(), so a frame cannot be run here by the
  // plain call.
  struct Step {
    void (*apply)(ZireIslandSystem&);
    int maxVisible;
    float interval;
  };
  // The rows build on each other and their order matters. Limits of 0 and -3 leave the starting 4.
  // An override of 2 hides the configured 6 until the reset brings it out, and a configured 0 is
  // ignored. For the interval -1 is ignored and keeps 1.5, while 0 is a valid value.
  const Step steps[] = {
      {[](ZireIslandSystem&) {}, 4, 0.0f},
      {[](ZireIslandSystem& s) { s.SetMaxVisibleEffects(0); }, 4, 0.0f},
      {[](ZireIslandSystem& s) { s.SetMaxVisibleEffects(-3); }, 4, 0.0f},
      {[](ZireIslandSystem& s) { s.SetMaxVisibleEffects(2); }, 2, 0.0f},
      {[](ZireIslandSystem& s) { s.SetMaxVisibleEffectsConfig(6); }, 2, 0.0f},
      {[](ZireIslandSystem& s) { s.ResetMaxVisibleEffects(); }, 6, 0.0f},
      {[](ZireIslandSystem& s) { s.SetMaxVisibleEffectsConfig(0); }, 6, 0.0f},
      {[](ZireIslandSystem& s) { s.SetEffectInterval(1.5f); }, 6, 1.5f},
      {[](ZireIslandSystem& s) { s.SetEffectInterval(-1.0f); }, 6, 1.5f},
      {[](ZireIslandSystem& s) { s.SetEffectInterval(0.0f); }, 6, 0.0f},
      {[](ZireIslandSystem& s) { s.ResetEffectInterval(); }, 6, 0.0f},
  };
  int index = 0;
  for (const Step& step : steps) {
    step.apply(*island);
    EXPECT_EQ(island->MaxVisibleEffects(), step.maxVisible) << "step " << index;
    // The index names the row, since one wrong row can make the rows after it fail too.
    EXPECT_FLOAT_EQ(island->EffectInterval(), step.interval) << "step " << index;
    ++index;
  }
}

TEST_F(ZireIslandSystemTest, InstanceIsClearedOnlyByItsOwnDestruction) {
  EXPECT_EQ(ZireIslandSystem::Instance(), nullptr);
  ZireIslandSystem* first = MakeIsland();
  ZireIslandSystem* second = MakeIsland();
  // The island made last takes over as the instance. Destroying the first one must not clear it,
  // which would leave a living island unreachable.
  EXPECT_EQ(ZireIslandSystem::Instance(), second);
  engine::Object::Destroy(first->node());
  Step();
  EXPECT_EQ(ZireIslandSystem::Instance(), second);
  engine::Object::Destroy(second->node());
  Step();
  EXPECT_EQ(ZireIslandSystem::Instance(), nullptr);
}

TEST_F(ZireIslandSystemTest, WithoutControllerOrAreasTheCommandsDoNothing) {
  ZireIslandSystem* island = MakeIsland(false, false);
  std::vector<Vector3> points;
  island->OnViewportChg()->Add([&](Vector3 p) { points.push_back(p); });
  Step();
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(island->CurrentWorldPosition(), Vector3::zero);
  EXPECT_EQ(island->GetViewportCenterMapPosition(), Vector3::zero);
  EXPECT_EQ(island->GetTouchMapPosition(), Vector3::zero);
  // Without an area controller the result is an empty optional, which differs from a list with no
  // chunks in it.
  EXPECT_FALSE(island->GetActiveChunks().has_value());
  bool called = false;
  // The completion callback does not run when there is no controller, even with a duration of 0,
  // so a caller must not wait for it.
  island->TweenCameraToMapPos({1, 0, 1}, 0, [&] { called = true; });
  island->SetCameraZoom(10);
  island->SetDragObjectScreenRect(0, 0, 10, 10);
  island->SetGridVisible(false);
  EXPECT_FALSE(called);
}

TEST_F(ZireIslandSystemTest, ChunkEventsCarryTheAreaStreaming) {
  ZireIslandSystem* island = MakeIsland();
  std::vector<std::string> events;
  // Joins area and chunk the way GetActiveChunks numbers them: area 1 and chunk 28 give 128.
  island->OnLuaChunkEnter()->Add([&](int a, int c) { events.push_back("enter " + std::to_string(a * 100 + c)); });
  island->OnLuaChunkExit()->Add([&](int a, int c) { events.push_back("exit " + std::to_string(a * 100 + c)); });
  LookDownAt({59, 0, 59});
  Step();
  EXPECT_EQ(island->GetActiveChunks(), (std::vector<int>{128, 129, 134, 135}));
  LookDownAt({59, 0, 31});
  Step();
  // The second view covers 16, 17, 22, 23, 28 and 29. The four new chunks enter first, then 34 and
  // 35 exit; 28 and 29 are in both views and are not repeated.
  EXPECT_EQ(events, (std::vector<std::string>{"enter 128", "enter 129", "enter 134", "enter 135", "enter 116",
                                              "enter 117", "enter 122", "enter 123", "exit 134", "exit 135"}));
}

}  // namespace
}  // namespace vg::island
