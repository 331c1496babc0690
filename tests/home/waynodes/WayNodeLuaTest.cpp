// The way-node service as a script reaches it: `WayNodePathManager.Instance`, Initialize with a
// Lua callback, routes and lists as new tables, node records as shared handles, results given
// back through extra return values, errors raised to the script, and a destroyed manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WayNodeTest.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/binding/LuaState.h"

namespace vg::home::test {
namespace {

// Runs Lua chunks against the manager and compares what they leave behind. A chunk stores its
// answers in globals, Global copies them into C++ values, and the expectations check those. Locals
// end with their chunk, so whatever a later chunk or an expectation needs is assigned without
// `local`.
class WayNodeLuaTest : public WayNodeTest {
 protected:
  void SetUp() override {
    WayNodeTest::SetUp();
    lua = std::make_unique<scripting::LuaState>();  // opens the classes bound by now
  }
  void TearDown() override {
    // The reverse of SetUp: closing the state lets go of the handles and callbacks that scripts
    // still hold before the base fixture takes down its part.
    lua.reset();
    WayNodeTest::TearDown();
  }
  void Do(const std::string& chunk) { lua->DoString(chunk, "waynodes"); }
  // A global that is absent or of another type records a failure with its name and yields T{}, so
  // the test runs on. The failure shows even where T{} equals the expected value, as with false.
  template <class T>
  T Global(const char* name) {
    std::optional<T> value = lua->Global().Get<T>(name);
    EXPECT_TRUE(value.has_value()) << name;
    return value.value_or(T{});
  }
  std::unique_ptr<scripting::LuaState> lua;
};

TEST_F(WayNodeLuaTest, AScriptLoadsTheGraphAndAsksForRoutes) {
  Package();
  Do(R"(
    manager = WayNodePathManager.Instance
    calls = 0
    manager:Initialize(function() calls = calls + 1 end)
    readyAtOnce = manager:IsHaveData()
  )");
  EXPECT_FALSE(Global<bool>("readyAtOnce"));
  Frames(3);
  EXPECT_EQ(Global<int>("calls"), 1);
  // In C++ both full-path calls fill one shared list; without a copy per call, full[1] would read
  // 12 after the second search. An absent route reaches the script as nil, not as an empty table:
  // 19 is a secondary node and is refused towards a building.
  Do(R"(
    route = manager:FindPathIdSync(101, 305)
    routeText = table.concat(route, " ")
    noRoute = manager:FindPathIdSync(19, 305) == nil
    full = manager:FindPathIdSyncFullPath(11, 13)
    again = manager:FindPathIdSyncFullPath(12, 14)
    distinctTables = full ~= again and full[1] == 11 and again[1] == 12
    inside = manager:GetBuildingInsideNodes(1)
    inside[1] = 0
    insideKept = manager:GetBuildingInsideNodes(1)[1]
    buildings = #manager:GetAllBuildingInsideNodes()
    nodes = #manager:GetGraphAllNodeId()
    connected = manager:IsConnected(102, 203)
  )");
  // The route names authored nodes only; the virtual ids 1 and 3 of the two buildings do not
  // appear in it.
  EXPECT_EQ(Global<std::string>("routeText"), "101 102 103 105 12 13 14 31 32 33 15 16 20 21 17 18 301 304 305");
  EXPECT_TRUE(Global<bool>("noRoute"));
  EXPECT_TRUE(Global<bool>("distinctTables")) << "each shared-list result is a new table";
  EXPECT_EQ(Global<int>("insideKept"), 102) << "a script's table is a copy";
  EXPECT_EQ(Global<int>("buildings"), 3);
  EXPECT_EQ(Global<int>("nodes"), 39);
  EXPECT_TRUE(Global<bool>("connected"));
}

TEST_F(WayNodeLuaTest, AFailingLoadCallbackIsLoggedAndTheGraphStaysLoaded) {
  Package();
  // The callback runs from a later frame, after this chunk has returned, so no script is left to
  // catch its error. It has to end in the log without undoing the load.
  Do("WayNodePathManager.Instance:Initialize(function() error('boom') end)");
  Frames(3);
  EXPECT_TRUE(WayNodePathManager::Instance()->IsHaveData());
  EXPECT_EQ(logs->Count("[WayNodePathManager] load-complete callback failed"), 1)
      << ::testing::PrintToString(logs->Messages());
  EXPECT_TRUE(logs->Contains("boom"));
}

TEST_F(WayNodeLuaTest, RecordsStateAndExtraResults) {
  WayNodePathManager& manager = Load();
  Do(R"(
    local m = WayNodePathManager.Instance
    local node = m:GetNodeById(104)
    furniture = node.extraParam
    node.extraParam = 8
    furnitureNode = m:GetBuildingFurnitureNode(1, 8)
    position = m:GetNodePositionById(11)
    px, pz = position.x, position.z
    valid, invalid = WayNodePathManager.GetDecompressLevels(0x0305)
    gated, open = WayNodePathManager.CalNodeValidValues(2, 5, 3)
    m:SetBuildBlockedState(1, true)
    insideBlocked = m:GetNodesIsBlocked(102)
    source = m:GetNodeBlockedSource(102)
    m.blockedNodes = { 13, 14 }
    blockedCount = #m.blockedNodes
    gateInfo = table.concat(m:GetNodeBuildLinkInfo(108), ",")
    neighbours = table.concat(m:GetNeighborsNodeById(13, true, false, false), ",")
    byRoad = #m:GetAllNodeIdByRoadType({ 1 })
    functionNodes = #m:GetFunctionTypeNodes(1024)
    ok, message = pcall(function() return m:GetBeAttackNodesByFenceId(6) end)
    graphNodes = #m.graphData.nodes
    hasTypes = m.wayNodeTypeData ~= nil
  )");
  EXPECT_EQ(Global<int>("furniture"), 7);
  EXPECT_EQ(Global<int>("furnitureNode"), 104) << "the script wrote the shared record";
  EXPECT_EQ(manager.GetNodeExtraParam(104), 8);
  EXPECT_EQ(Global<double>("px"), 0);
  EXPECT_EQ(Global<double>("pz"), -2);
  // 0x0305 carries the valid level 5 in its low byte and the invalid level 3 in the byte above.
  EXPECT_EQ(Global<int>("valid"), 5);
  EXPECT_EQ(Global<int>("invalid"), 3);
  EXPECT_TRUE(Global<bool>("gated"));
  EXPECT_TRUE(Global<bool>("open"));
  EXPECT_TRUE(Global<bool>("insideBlocked"));
  // A node closed through its building reports 4, while one closed through its bridge reports 1 in
  // the load test.
  EXPECT_EQ(Global<int>("source"), 4);
  EXPECT_EQ(Global<int>("blockedCount"), 2);
  // Assigning a table to blockedNodes reaches the manager's own state: 14 is closed without a call
  // to UpdateBlockedNodes.
  EXPECT_TRUE(manager.GetNodesIsBlocked(14));
  EXPECT_EQ(Global<std::string>("gateInfo"), "1,5,3");
  // Node 14 is closed by now but stays in the list, because the first flag keeps closed
  // neighbours. The second flag, false, drops the sea node 41.
  EXPECT_EQ(Global<std::string>("neighbours"), "12,14");
  EXPECT_EQ(Global<int>("byRoad"), 12);
  EXPECT_EQ(Global<int>("functionNodes"), 1);
  EXPECT_FALSE(Global<bool>("ok"));
  // An unknown fence id throws in C++; the script sees an ordinary error that pcall can catch,
  // with the id in its text.
  EXPECT_NE(Global<std::string>("message").find("'6' was not present"), std::string::npos);
  EXPECT_EQ(Global<int>("graphNodes"), 39);
  EXPECT_TRUE(Global<bool>("hasTypes"));
}

TEST_F(WayNodeLuaTest, TheGraphMapsAreReadAndWrittenAsTablesAndSearchesSeeTheWrite) {
  WayNodePathManager& manager = Load();
  // The edited table is assigned back as a whole, and the search afterwards runs from C++ on the
  // graph itself. The last assignment gives a string where a list of ids belongs and has to raise
  // an error.
  Do(R"(
    local graph = WayNodePathManager.Instance.graphData
    local dict = graph.nodeDict
    dictAngle = dict[101].angle
    local adjacency = graph.adjacencyList
    virtualLinks = table.concat(adjacency[2], ",")
    adjacency[11] = {}   -- 11 leads nowhere now
    graph.adjacencyList = adjacency
    ok, message = pcall(function() graph.adjacencyList = { [5] = "x" } end)
  )");
  EXPECT_EQ(Global<int>("dictAngle"), 90);
  EXPECT_EQ(Global<std::string>("virtualLinks"), "201,206,3");
  EXPECT_EQ(manager.FindPathIdSyncFullPath(11, 13), nullptr) << "the search reads the written table";
  EXPECT_FALSE(Global<bool>("ok"));
  EXPECT_TRUE(manager.graphData->adjacencyList->at(11).empty()) << "a refused write changes nothing";
  // The refused table held an entry for 5 alone, so 12 keeping its links shows that nothing was
  // replaced. 12 still lists 11: emptying the entry of 11 cut its outgoing links only.
  EXPECT_EQ(manager.graphData->adjacencyList->at(12), (std::vector<int>{11, 105, 13}));
}

TEST_F(WayNodeLuaTest, ADestroyedManagerIsNamedAndInstanceMakesANewOne) {
  WayNodePathManager& manager = Load();
  Do("old = WayNodePathManager.Instance");
  // The C++ reference must not be used after this; what follows goes through the script's handles.
  engine::Object::Destroy(manager.node());
  Step();
  Do(R"(
    ok, message = pcall(function() return old:IsHaveData() end)
    fresh = WayNodePathManager.Instance
    requested = fresh ~= old
  )");
  EXPECT_FALSE(Global<bool>("ok"));
  EXPECT_NE(Global<std::string>("message").find("destroyed"), std::string::npos) << Global<std::string>("message");
  EXPECT_TRUE(Global<bool>("requested"));
}

}  // namespace
}  // namespace vg::home::test
