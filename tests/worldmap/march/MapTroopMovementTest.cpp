// Marches against a settable server clock and game ping, driven from Lua march tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../WorldMapTest.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"
#include "net/NetHandler.h"
#include "support/LogLines.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/march/MapTroopMovement.h"

namespace vg::net {
// The test seam of the measured round trip.
struct NetHandlerTestAccess {
  static void SetGamePing(NetHandler& net, std::int64_t ping) { net.m_gamePing = ping; }
};
}  // namespace vg::net

namespace vg::test {
namespace {

using worldmap::MapTroopMovement;

// A straight march east along y = 100 from tile (100, 100) to tile (110, 100), footprint 1.
constexpr int kFrom = 1000100;
constexpr int kTo = 1100100;

class MapTroopMovementTest : public WorldMapTest {
 protected:
  void SetUp() override {
    WorldMapTest::SetUp();
    StartScripts("stops = 0");
    map = engine::Scenode::Create("Map")->AddComponent<worldmap::MapSystem>();
    SetNow(1000000);
    troopNode = engine::Scenode::Create("Troop");
    troop = troopNode->AddComponent<MapTroopMovement>();
    Run("troop = Scenode.Find('Troop'):GetComponent('MapTroopMovement')\n"
        "troop.OnMovementStop = function() stops = stops + 1 end");
  }
  void TearDown() override {
    net::NetHandlerTestAccess::SetGamePing(net::NetHandler::Instance(), 0);
    WorldMapTest::TearDown();
  }

  // The server clock reads `ms` now.
  void SetNow(std::int64_t ms) {
    map->SetServerTimeOffset(static_cast<double>(ms) / 1000.0 - engine::Time::unscaledTimeAsDouble());
  }
  void Run(const std::string& code) { system->luaEnv()->DoString(code, "test"); }
  // One march of legs given as Lua text, times relative to now = 1 000 000.
  void March(const std::string& details, std::int64_t begin, std::int64_t reach, float attackDis = 0.0f,
             int target = kTo) {
    Run("now = 1000000; troop:SetMarchInfo({ details = " + details + ", beginTime = now + " + std::to_string(begin) +
        ", reachTime = now + " + std::to_string(reach) + ", targetPos = " + std::to_string(target) + " }, 7, 1, 1, " +
        std::to_string(attackDis) + ")");
  }
  std::string Leg(int from, int to, std::int64_t time, std::int64_t left) {
    return "{ from = " + std::to_string(from) + ", to = " + std::to_string(to) + ", time = " + std::to_string(time) +
           ", leftTime = " + std::to_string(left) + " }";
  }
  float X() const { return troop->CurrentPos().x; }
  int Stops() { return std::stoi(EvalText("stops")); }

  worldmap::MapSystem* map = nullptr;
  engine::Ref<engine::Scenode> troopNode;
  MapTroopMovement* troop = nullptr;
};

TEST_F(MapTroopMovementTest, HalfTheLeftTimePlacesTheTroopHalfwayAndMovesOn) {
  March("{" + Leg(kFrom, kTo, 10000, 5000) + "}", -5000, 5000);
  EXPECT_FLOAT_EQ(X(), 105.5f);
  EXPECT_FLOAT_EQ(troop->CurrentPos().z, 100.5f);
  EXPECT_EQ(troop->Version(), 7);
  Step(1.0);
  EXPECT_NEAR(X(), 106.5f, 1e-3);
  // A jump of the server clock moves the troop at once.
  map->SetServerTimeOffset(map->ServerTimeOffset() + 2.0);
  Step(0.0);
  EXPECT_NEAR(X(), 108.5f, 1e-3);
  EXPECT_EQ(Stops(), 0);
}

// Before the start no leg is current: the wait becomes the compensation, the troop leaves its
// start at once and is stopped at the reach time at the last segment's end.
TEST_F(MapTroopMovementTest, BeforeTheStartTheTimelineShiftsByTheWait) {
  March("{" + Leg(kFrom, kTo, 10000, 10000) + "}", 2000, 12000);
  EXPECT_EQ(troop->CurSegmentIndex(), 0);
  EXPECT_EQ(troop->TimeCompensation(), 2000);
  Step(0.0);
  EXPECT_NEAR(X(), 100.5f, 1e-3);
  Step(5.0);
  EXPECT_NEAR(X(), 105.5f, 1e-3);
  Step(4.0);
  EXPECT_NEAR(X(), 109.5f, 1e-3);
  Step(3.0);  // the reach time
  EXPECT_FLOAT_EQ(X(), 110.5f);
  EXPECT_FALSE(troop->IsMoving());
  EXPECT_EQ(Stops(), 1);
}

TEST_F(MapTroopMovementTest, APassedReachTimeStopsInTheFirstFrame) {
  March("{" + Leg(kFrom, kTo, 10000, 3000) + "}", -20000, -10000);
  Step();
  EXPECT_FLOAT_EQ(X(), 110.5f);
  Step();
  EXPECT_EQ(Stops(), 1);
}

TEST_F(MapTroopMovementTest, AttackDistanceStopsShortOfTheTarget) {
  March("{" + Leg(kFrom, kTo, 10000, 10000) + "}", 0, 10000, 2.0f);
  ASSERT_EQ(troop->Segments().size(), 1u);
  EXPECT_NEAR(troop->Segments()[0].To.x, 108.5f, 1e-4);
  Step(11.0);
  EXPECT_NEAR(X(), 108.5f, 1e-4);
}

// With a ping of 101 the compensation after an on-time segment change is 50 ms; a finished leg
// gives a zero-duration segment that is passed once its start is reached.
TEST_F(MapTroopMovementTest, PingCompensationAndZeroDurationLegs) {
  net::NetHandlerTestAccess::SetGamePing(net::NetHandler::Instance(), 101);
  const int mid = 1050100;
  March("{" + Leg(kFrom, mid, 1000, 500) + ", " + Leg(mid, kTo, 1000, 1000) + "}", -500, 1500);
  EXPECT_EQ(troop->TimeCompensation(), 50);
  for (int i = 0; i < 5; ++i) Step(0.1);
  EXPECT_EQ(troop->CurSegmentIndex(), 1);
  EXPECT_EQ(troop->TimeCompensation(), 50);

  March("{" + Leg(kFrom, mid, 1000, 0) + ", " + Leg(mid, kTo, 1000, 1000) + "}", 1000, 3000);
  ASSERT_EQ(troop->Segments().size(), 2u);
  EXPECT_EQ(troop->Segments()[0].Duration, 0);
  Step(0.0);
  EXPECT_EQ(troop->CurSegmentIndex(), 1);
  EXPECT_TRUE(std::isfinite(X()));
  EXPECT_NEAR(X(), 105.5f, 1e-3);
}

TEST_F(MapTroopMovementTest, EmptyDetailsLogAndKeepTheMovingState) {
  March("{" + Leg(kFrom, kTo, 10000, 5000) + "}", -5000, 5000);
  March("{}", 0, 1000);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "MapTroopMovement setMarchInfo details len invalid : 0"), 1);
  EXPECT_TRUE(troop->IsMoving());
  EXPECT_TRUE(troop->Segments().empty());
}

// A missing key is a Lua error naming it, before anything changes.
TEST_F(MapTroopMovementTest, MissingKeysAreLuaErrors) {
  March("{" + Leg(kFrom, kTo, 10000, 5000) + "}", -5000, 5000);
  const char* cases[][2] = {
      {"info.details = nil", "\"details\""},
      {"info.beginTime = nil", "\"beginTime\""},
      {"info.reachTime = nil", "\"reachTime\""},
      {"info.targetPos = nil", "\"targetPos\""},
      {"info.details[1].leftTime = nil", "\"leftTime\""},
      {"info.details[1].time = 1.5", "\"time\" is not an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    Run(std::string("info = { details = { { from = 1, to = 2, time = 10, leftTime = 5 } }, beginTime = 1, "
                    "reachTime = 2, targetPos = 3 }; ") + c[0]);
    const std::string message = EvalText("select(2, pcall(troop.SetMarchInfo, troop, info, 9, 1, 1, 0))");
    EXPECT_NE(message.find(c[1]), std::string::npos) << message;
    EXPECT_EQ(troop->Version(), 7);
    EXPECT_EQ(troop->Segments().size(), 1u);
  }
  EXPECT_NE(EvalText("select(2, pcall(troop.UpdateSegment, troop, 1, {x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 0, 10))")
                .find("no segment 1"),
            std::string::npos);
  engine::Object::DestroyImmediate(map);
  EXPECT_NE(EvalText("select(2, pcall(troop.SetMarchInfo, troop, info, 9, 1, 1, 0))").find("no map system"),
            std::string::npos);
}

TEST_F(MapTroopMovementTest, MoveToTargetPosTakesDistanceOverSpeed) {
  troopNode->SetPosition({100, 0, 100});
  Run("troop:Move2TargetPos({x = 110, y = 0, z = 100}, 5)");
  Step(1.0);
  EXPECT_NEAR(X(), 105.0f, 1e-3);
  Step(1.1);
  EXPECT_FLOAT_EQ(X(), 110.0f);
  EXPECT_EQ(Stops(), 1);
  Run("troop:Move2TargetPos({x = 120, y = 0, z = 100}, 0)");
  Step();
  EXPECT_FLOAT_EQ(X(), 120.0f);
  EXPECT_EQ(Stops(), 2);
}

}  // namespace
}  // namespace vg::test
