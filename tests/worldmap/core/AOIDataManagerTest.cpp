// The areas of interest on their own: the block around the centre cut to the map, the order of
// the two map events, the view size rules and the hash cache.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "worldmap/core/AOIController.h"
#include "worldmap/core/AOIDataManager.h"
#include "worldmap/core/MapEvents.h"

namespace vg::worldmap {
namespace {

// An area id is the area's x times 1000 plus its y. The map has 1000 / 20 = 50 areas each way, so
// both parts run from 0 to 49. Both events are written to one list, which lets a test compare
// their order.
class AOIDataManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    manager.Init({1000, 1000}, {20, 20});
    // MapEvents is reached through static calls, so these listeners also hear the manager inside
    // the AOIController that one of the tests creates.
    MapEvents::AOIDataChg().Add([this](const std::vector<int>& ids) {
      events.push_back("list " + std::to_string(ids.size()));
      lastList = ids;
    });
    MapEvents::CenterPieceIdChg().Add([this](int id) { events.push_back("centre " + std::to_string(id)); });
  }

  AOIDataManager manager;
  std::vector<std::string> events;
  std::vector<int> lastList;
};

TEST_F(AOIDataManagerTest, ACentreChangeRaisesTheListBeforeTheCentre) {
  EXPECT_TRUE(manager.UpdateCurrentAOIGrid(25025));
  EXPECT_EQ(events, (std::vector<std::string>{"list 9", "centre 25025"}));
  // The default view size of 3 reaches one area to each side of (25, 25); x is the outer loop and
  // y the inner one.
  EXPECT_EQ(lastList, (std::vector<int>{24024, 24025, 24026, 25024, 25025, 25026, 26024, 26025, 26026}));
  EXPECT_EQ(manager.CurrentCenterAOIGridId(), 25025);

  events.clear();
  EXPECT_FALSE(manager.UpdateCurrentAOIGrid(25025));
  EXPECT_TRUE(events.empty());
}

TEST_F(AOIDataManagerTest, TheBlockIsCutToTheMap) {
  struct Case {
    int centre;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {49049, {48048, 48049, 49048, 49049}},                // top-right corner, column by column
      {0, {0, 1, 1000, 1001}},                              // left-bottom corner
      {25000, {24000, 24001, 25000, 25001, 26000, 26001}},  // bottom edge
  };
  // Each centre differs from the one before it. A repeated centre would return false and leave the
  // list as it was.
  for (const Case& c : cases) {
    manager.UpdateCurrentAOIGrid(c.centre);
    EXPECT_EQ(manager.CurrentAOIGridIds(), c.ids) << "centre " << c.centre;
  }
}

TEST_F(AOIDataManagerTest, MovingWithinOneAreaRaisesNothing) {
  AOIController controller;
  controller.DataManager().Init({1000, 1000}, {20, 20});
  controller.UpdateCurrentAOIGridIdByTilePos({500, 500});
  events.clear();
  // Tile 519 / 20 is still area 25, while tile 520 starts area 26. The id converts back to the
  // first tile of its area, (26 * 20, 25 * 20).
  controller.OnViewportCellChanged({519, 501});
  EXPECT_TRUE(events.empty());
  controller.OnViewportCellChanged({520, 501});
  EXPECT_EQ(events, (std::vector<std::string>{"list 9", "centre 26025"}));
  EXPECT_EQ(controller.GridId2TilePosition(26025), engine::Vector2Int(520, 500));
  EXPECT_EQ(controller.GetAOIGridId(519, 999), 25049);
}

TEST_F(AOIDataManagerTest, ViewSizeIsOddAndAtLeastThree) {
  struct Case {
    int set;
    int held;
  };
  // An even size goes up to the next odd one, and anything below 3 becomes 3. INT_MIN checks that
  // the rounding does not trip over the end of the range.
  const Case cases[] = {{4, 5}, {1, 3}, {-5, 3}, {7, 7}, {INT_MIN, 3}};
  for (const Case& c : cases) {
    AOIDataManager fresh;
    fresh.SetViewSize(c.set);
    EXPECT_EQ(fresh.ViewSize(), c.held) << "set " << c.set;
  }
}

TEST_F(AOIDataManagerTest, AViewSizeChangeRebuildsWithTheListEventOnly) {
  // Before the first centre: the list is rebuilt empty, and raised.
  manager.SetViewSize(5);
  EXPECT_EQ(events, (std::vector<std::string>{"list 0"}));
  manager.UpdateCurrentAOIGrid(25025);
  events.clear();

  manager.SetViewSize(5);  // the value held: nothing
  EXPECT_TRUE(events.empty());
  // The value is compared with the held 5 before it is rounded, so 4 counts as a change although
  // the size ends up the same.
  manager.SetViewSize(4);  // becomes 5 again, still rebuilt and raised
  EXPECT_EQ(events, (std::vector<std::string>{"list 25"}));
  manager.SetViewSize(3);
  EXPECT_EQ(events.back(), "list 9");
  EXPECT_EQ(manager.CurrentCenterAOIGridId(), 25025);
}

TEST_F(AOIDataManagerTest, AHugeViewSizeListsTheWholeMapInTheSameOrder) {
  manager.UpdateCurrentAOIGrid(25025);
  // Size 101 reaches 50 areas to each side of 25, from -25 to 75, which covers 0 to 49. After the
  // 50 areas of column 0, entry 50 is the first of column 1, id 1000.
  manager.SetViewSize(101);  // covers every area: the reference order
  const std::vector<int> covering = manager.CurrentAOIGridIds();
  ASSERT_EQ(covering.size(), 2500u);
  EXPECT_EQ(covering.front(), 0);
  EXPECT_EQ(covering[1], 1);
  EXPECT_EQ(covering[50], 1000);
  EXPECT_EQ(covering.back(), 49049);

  // Walking the whole block and dropping what lies outside would take about 4.6e18 steps, so the
  // bounds have to be cut before the loop.
  manager.SetViewSize(INT_MAX - 1);  // raised to INT_MAX, visits only the map's areas
  EXPECT_EQ(manager.ViewSize(), INT_MAX);
  EXPECT_EQ(manager.CurrentAOIGridIds(), covering);
}

TEST_F(AOIDataManagerTest, AnAreaSizeBelowOneTileIsRefused) {
  // With areas of one tile, tile (7, 9) is area (7, 9), id 7009.
  manager.Init({1000, 1000}, {0, -3});
  EXPECT_EQ(manager.AOIGridSize(), engine::Vector2Int(1, 1));
  EXPECT_TRUE(logs->Contains("is below one tile"));
  EXPECT_EQ(manager.TilePosition2GridId(7, 9), 7009);
}

TEST_F(AOIDataManagerTest, HashesRoundTripThroughTheCacheOnly) {
  // The upper 32 bits hold the area's x, 12, and the lower ones its y, 7.
  const std::int64_t hash = manager.GetAOIGridHash(12007);
  EXPECT_EQ(hash, (std::int64_t{12} << 32) | 7);
  EXPECT_EQ(manager.GetAOIGridHash(12007), hash);
  EXPECT_EQ(manager.GetAOIGridIdByHash(hash), 12007);

  // Well formed, but never produced by GetAOIGridHash.
  const std::int64_t unknown = (std::int64_t{3} << 32) | 4;
  EXPECT_EQ(manager.GetAOIGridIdByHash(unknown), AOIDataManager::kNoGridId);
  EXPECT_EQ(AOIDataManager::kNoGridId, -2147483648);
  EXPECT_TRUE(logs->Contains("not found grid id by hash " + std::to_string(unknown)));
}

TEST_F(AOIDataManagerTest, AFailingListenerDoesNotStopTheOthers) {
  // The failing listener stands between the fixture's and the counting one. Its exception is
  // logged, the later listener still runs, and the centre event still follows the list event.
  MapEvents::AOIDataChg().Add([](const std::vector<int>&) { throw std::runtime_error("listener broke"); });
  int later = 0;
  MapEvents::AOIDataChg().Add([&later](const std::vector<int>&) { ++later; });
  manager.UpdateCurrentAOIGrid(25025);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(events.back(), "centre 25025");
  EXPECT_TRUE(logs->Contains("listener broke"));
}

}  // namespace
}  // namespace vg::worldmap
