// Script-facing classes of the way-node graph: the path manager (its Instance, loading, blocked
// state, searches and queries), the graph asset and its node records, and the virtual building
// nodes. Lists that the manager shares between calls (its result list, its index lists) reach a
// script as a new table each time, so a script never sees a later query overwrite what it holds.
#include <optional>
#include <utility>

#include "home/waynodes/WayNodePathManager.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaRef.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/binding/SharedHandle.h"

namespace vg::home {

// Sits outside the unnamed namespace so that it has external linkage and start-up code in another
// translation unit can call it.
void BindWayNodeTypes();

namespace {

using scripting::LuaFunction;
using scripting::Opt;
using Manager = WayNodePathManager;

// Copies the ids out of the shared list. A null pointer becomes nullopt, which stays distinct from
// a list that is there but empty.
std::optional<IdList> Copy(const IdListPtr& list) {
  return list ? std::optional<IdList>(*list) : std::nullopt;
}

// A manager method returning a shared or index list, as a function returning a copy.
template <auto Fn>
struct Copied;
// Chosen when Fn is a non-const member function. The argument types are deduced from the pointer
// itself, so a method binds without its signature being repeated.
template <class... A, IdListPtr (Manager::*Fn)(A...)>
struct Copied<Fn> {
  // The copy is taken in the same expression as the call, before any further manager call can
  // rewrite the list behind the pointer.
  static std::optional<IdList> Call(Manager* self, A... args) { return Copy((self->*Fn)(args...)); }
};
// A pointer to a const member function is a different type and does not match the specialization
// above, so const queries need this twin.
template <class... A, IdListPtr (Manager::*Fn)(A...) const>
struct Copied<Fn> {
  static std::optional<IdList> Call(Manager* self, A... args) { return Copy((self->*Fn)(args...)); }
};
// A plain function pointer known at compile time, which lets it stand as the template argument of
// Method<> below. It fits methods whose script arguments are all required; those with optional
// ones have hand-written wrappers.
template <auto Fn>
constexpr auto kCopied = &Copied<Fn>::Call;

// Null means the script gave no list, while an empty table gives a pointer to an empty list. The
// pointer leads into the caller's Opt, so it must not be kept once that wrapper returns.
const IdList* OrNull(const Opt<IdList>& list) { return list.value ? &*list.value : nullptr; }

Manager* Instance() { return Manager::Instance(); }

// ---- The graph's two maps, copied into and out of Lua tables keyed by id ----

// Getter of nodeDict or adjacencyList: a new table, nil while the map is absent.
template <auto Member>
scripting::LuaTable GetMap(WayNodeGraphData* self, lua_State* L) {
  // Refers to the optional map inside the asset; nothing is copied until the loop below.
  const auto& map = self->*Member;
  if (!map) return {};
  // The new table, a key and a value are on the stack together during the loop. Asking for room
  // before the first push means a refusal leaves nothing to undo.
  if (!lua_checkstack(L, 4)) throw scripting::LuaError("Lua stack overflow");
  const int top = lua_gettop(L);
  // The size is only a hint for the allocation. Capping it keeps the cast to int in range, and a
  // map with more entries than the cap is still copied in full because the table grows as needed.
  lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(map->size(), WayNodeGraphData::kMaxNodes)));
  try {
    for (const auto& [id, value] : *map) {
      lua_pushinteger(L, id);
      scripting::LuaType<std::decay_t<decltype(value)>>::Push(L, value);
      // With the value at -1 and the key at -2, the table is at -3. rawset pops key and value, so
      // each round starts with the table on top again.
      lua_rawset(L, -3);
    }
  } catch (...) {
    // Push can throw with a key or a half-built table still on the stack; returning to the
    // recorded height drops them before the exception travels on.
    lua_settop(L, top);
    throw;
  }
  // The reference has to be taken while the table is still on top of the stack, since the settop
  // after it removes that slot.
  scripting::LuaTable table(scripting::LuaRef(L, -1));
  lua_settop(L, top);
  return table;
}

// Setter of nodeDict or adjacencyList: the whole map from a table (nil: absent); a bad entry
// refuses the write and changes nothing. The searches re-read the maps afterwards.
template <auto Member>
void SetMap(WayNodeGraphData* self, scripting::LuaTable table) {
  auto& map = self->*Member;
  if (!table) {
    map.reset();
  } else {
    // The new map is built aside and replaces the member only once each entry has been accepted,
    // so an exception from the loop leaves the old map in place. The built[0] in the alias below
    // is an unevaluated operand and inserts no entry.
    typename std::remove_reference_t<decltype(map)>::value_type built;
    using Value = std::decay_t<decltype(built[0])>;
    std::size_t count = 0;
    table.ForEach([&](lua_State* L, int key, int value) {
      // The count is raised before the comparison, so entry 262144 still passes and entry 262145
      // is refused, before its value is converted.
      if (++count > WayNodeGraphData::kMaxNodes) throw scripting::LuaArgumentError("more than 262144 way-node entries");
      // lua_isinteger looks at the stored type without converting, so the string key "7" is
      // refused. A key written as 7.0 passes, because Lua stores float keys with an integral value
      // as integers.
      if (!lua_isinteger(L, key)) throw scripting::LuaArgumentError("way-node ids must be integers");
      Value entry = scripting::LuaType<Value>::Check(L, value);
      // Compiled only for a map whose values are id lists; for other value types the check does
      // not exist. A list of exactly kMaxLinks ids is accepted.
      if constexpr (std::is_same_v<Value, IdList>) {
        if (entry.size() > WayNodeGraphData::kMaxLinks) throw scripting::LuaArgumentError("more than 4096 links of one id");
      }
      built[scripting::LuaType<std::int32_t>::Check(L, key)] = std::move(entry);
      return true;
    });
    map = std::move(built);
  }
  // Runs after clearing as well as after replacing, because an absent map is also a change the
  // searches must notice. A refused table throws before this point and signals nothing.
  self->AdjacencyChanged();
}

// Turns the optional script function into a std::function. When the script leaves it out or passes
// an empty one, call stays empty, so the manager has to test it before calling.
void Initialize(Manager* self, Opt<LuaFunction<void()>> loadCompleteCall) {
  std::function<void()> call;
  if (loadCompleteCall.value && *loadCompleteCall.value) {
    // The script function is moved into the closure and so lives as long as the std::function that
    // holds it, well past the end of this call if the manager keeps it.
    call = [fn = std::move(*loadCompleteCall.value)] { fn(); };
  }
  self->Initialize(std::move(call));
}

// Hands out another reference to the same asset, so changes a script makes to its contents are
// seen by the manager too.
engine::Ref<WayNodeTypeData> GetTypeData(Manager* self) { return self->wayNodeTypeData; }
void SetTypeData(Manager* self, engine::Ref<WayNodeTypeData> data) { self->wayNodeTypeData = std::move(data); }
engine::Ref<WayNodeGraphData> GetGraphData(Manager* self) { return self->graphData; }
// Replaces the reference the manager holds and does nothing else; it does not run Initialize.
void SetGraphData(Manager* self, engine::Ref<WayNodeGraphData> data) { self->graphData = std::move(data); }
// The ids reach the script as a list of its own. Editing that table does not change the blocked
// set; assigning it back through the setter does.
IdList GetBlockedNodes(Manager* self) { return self->blockedNodes.Ids(); }
// Replaces the whole set instead of adding to it: with 1 and 2 blocked, assigning {2, 3} leaves 2
// and 3, and an empty table unblocks everything held here.
void SetBlockedNodes(Manager* self, IdList ids) {
  // ids is this function's own list, so clearing the set first cannot empty what the loop is about
  // to read.
  self->blockedNodes.Clear();
  for (std::int32_t id : ids) self->blockedNodes.Add(id);
}

// A pointer to a member function carries no default arguments, so a method with an optional script
// argument needs a wrapper like this one, which takes an Opt and settles the missing case through
// get().
void SetBuildBlockedState(Manager* self, std::int32_t buildId, bool blocked, Opt<std::int32_t> buildLevel) {
  self->SetBuildBlockedState(buildId, blocked, buildLevel.get());
}
IdList GetNodeBuildLinkInfo(Manager* self, Opt<std::int32_t> nodeId) { return self->GetNodeBuildLinkInfo(nodeId.get()); }
// Both levels are outputs: the references are passed straight through, so the manager writes into
// the caller's variables.
void GetDecompressLevels(std::int32_t mask, std::int32_t& basicValidLevel, std::int32_t& basicInvalidLevel) {
  Manager::GetDecompressLevels(mask, basicValidLevel, basicInvalidLevel);
}
// Yields two separate results, the returned bool and isValid, which is written through the
// reference.
bool CalNodeValidValues(std::int32_t level, std::int32_t basicValidLevel, std::int32_t basicInvalidLevel,
                        bool& isValid) {
  return Manager::CalNodeValidValues(level, basicValidLevel, basicInvalidLevel, isValid);
}

// A null path becomes nil for the script, so callers there have to test for nil before taking the
// length.
std::optional<IdList> FindPathIdSyncFullPath(Manager* self, std::int32_t startId, std::int32_t endId) {
  return Copy(self->FindPathIdSyncFullPath(startId, endId));
}

engine::Vector3 GetNodePositionById(Manager* self, std::int32_t nodeId, Opt<bool> addRandom) {
  return self->GetNodePositionById(nodeId, addRandom.get());
}
// The filter list lives in this wrapper's parameter, which outlasts both the manager's call and
// the copy of its result. Leaving the list out and passing an empty table reach the manager as
// different inputs, null and an empty list.
std::optional<IdList> GetNeighborsNodeById(Manager* self, std::int32_t nodeId, bool isContainedBlocked,
                                           bool containInSea, bool withoutBuildInside, Opt<IdList> fiterBuildIds) {
  return Copy(self->GetNeighborsNodeById(nodeId, isContainedBlocked, containInSea, withoutBuildInside,
                                         OrNull(fiterBuildIds)));
}
std::optional<IdList> GetAllNodeIdByRoadType(Manager* self, Opt<IdList> roadTypeList) {
  return Copy(self->GetAllNodeIdByRoadType(OrNull(roadTypeList)));
}
std::optional<IdList> GetBuildingInsideNodes(Manager* self, std::int32_t buildId, Opt<IdList> excluded) {
  return Copy(self->GetBuildingInsideNodes(buildId, OrNull(excluded)));
}
std::optional<IdList> GetBuildInsideFunctionTypeNodes(Manager* self, std::int32_t buildId, std::int32_t functionType,
                                                      Opt<std::int32_t> targetFurnitureId) {
  return Copy(self->GetBuildInsideFunctionTypeNodes(buildId, functionType, targetFurnitureId.get()));
}
std::optional<IdList> GetBuildLinkNodesByBuildIdAndRoadTypes(Manager* self, std::int32_t buildId,
                                                             Opt<IdList> roadTypes) {
  return Copy(self->GetBuildLinkNodesByBuildIdAndRoadTypes(buildId, OrNull(roadTypes)));
}
// Each optional argument is settled on its own, so a script can give needFilterBlocked and leave
// out curBasicLevel.
std::optional<IdList> GetFunctionTypeNodes(Manager* self, std::int32_t functionType, Opt<bool> needFilterBlocked,
                                           Opt<std::int32_t> curBasicLevel) {
  return Copy(self->GetFunctionTypeNodes(functionType, needFilterBlocked.get(), curBasicLevel.get()));
}
// Calls the manager's member of the same name in lower case; the script name bound below keeps
// that lower-case spelling too.
void InitAttackNodeInfo(Manager* self, WayNodePtr node) { self->initAttackNodeInfo(node); }

}  // namespace

// The names scripts use are the string literals, independent of the C++ identifiers. Renaming a
// C++ member leaves scripts working, while changing a literal breaks each script that uses the
// name.
void BindWayNodeTypes() {
  using scripting::BindClass;
  using scripting::BindSharedHandle;

  // Scripts share ownership of a node, so one they hold outlives its removal from the graph. A
  // node made by the constructor belongs to no graph until a script puts it into one.
  BindSharedHandle<WayNode>("WayNode")
      .Constructor<&std::make_shared<WayNode>>()
      .Field<&WayNode::id>("id")
      .Field<&WayNode::position>("position")
      .Field<&WayNode::neighbors>("neighbors")
      .Field<&WayNode::isBlocked>("isBlocked")
      .Field<&WayNode::virtualLinkNodes>("virtualLinkNodes")
      .Field<&WayNode::moveRadius>("moveRadius")
      .Field<&WayNode::angle>("angle")
      .Field<&WayNode::isSecondary>("isSecondary")
      .Field<&WayNode::cFlags>("cFlags")
      .Field<&WayNode::bId>("bId")
      .Field<&WayNode::fenceId>("fenceId")
      .Field<&WayNode::furnitureId>("furnitureId")
      .Field<&WayNode::workType>("workType")
      .Field<&WayNode::rRes>("rRes")
      .Field<&WayNode::extraParam>("extraParam")
      .Field<&WayNode::extraParam2>("extraParam2")
      .Field<&WayNode::extraParamStr>("extraParamStr")
      .Field<&WayNode::linkBuildValidLevel>("linkBuildValidLevel")
      .Field<&WayNode::linkBuildInvalidLevel>("linkBuildInvalidLevel");
  // The two maps are properties that copy on each read, so graph.nodeDict[5] = node changes only a
  // temporary table. A script has to read the map into a local, change it there and assign it
  // back, which also signals the change.
  BindClass<WayNodeGraphData, engine::Object>("WayNodeGraphData")
      .Field<&WayNodeGraphData::nodes>("nodes")
      .Property<&GetMap<&WayNodeGraphData::nodeDict>, &SetMap<&WayNodeGraphData::nodeDict>>("nodeDict")
      .Property<&GetMap<&WayNodeGraphData::adjacencyList>, &SetMap<&WayNodeGraphData::adjacencyList>>("adjacencyList");
  // Binds no constructor, so scripts only receive these from the manager's side and do not create
  // them.
  BindSharedHandle<Manager::VirtualBuildingNode>("VirtualBuildingNode")
      .Field<&Manager::VirtualBuildingNode::buildingId>("buildingId")
      .Field<&Manager::VirtualBuildingNode::position>("position")
      .Field<&Manager::VirtualBuildingNode::entranceNodes>("entranceNodes");

  // A method that returns an IdListPtr must be bound through kCopied or a wrapper that calls Copy;
  // bound directly, it would expose the shared list. Methods whose arguments and result need no
  // such treatment are bound as they are, and functions without a self argument go through Static.
  BindClass<Manager, engine::Behaviour>("WayNodePathManager")
      .StaticProperty<&Instance>("Instance")
      .Property<&GetTypeData, &SetTypeData>("wayNodeTypeData")
      .Property<&GetGraphData, &SetGraphData>("graphData")
      .Property<&GetBlockedNodes, &SetBlockedNodes>("blockedNodes")
      .Method<&Initialize>("Initialize")
      .Method<&Manager::Clear>("Clear")
      .Method<&Manager::IsHaveData>("IsHaveData")
      .Static<&Manager::GetRoadType>("GetRoadType")
      .Static<&Manager::GetFunctionType>("GetFunctionType")
      .Method<&Manager::isTargetFunctionTypeById>("isTargetFunctionTypeById")
      .Method<&InitAttackNodeInfo>("initAttackNodeInfo")
      // Blocked state and level gates.
      .Method<&SetBuildBlockedState>("SetBuildBlockedState")
      .Method<&Manager::UpdateBuildLinkNodesBlockedByLevel>("UpdateBuildLinkNodesBlockedByLevel")
      .Method<&Manager::SetBridgeBlockedState>("SetBridgeBlockedState")
      .Method<&Manager::SetCurrentBasicLevel>("SetCurrentBasicLevel")
      .Method<&Manager::UpdateBlockedNodes>("UpdateBlockedNodes")
      .Method<&Manager::ClearAllNodesBlockedState>("ClearAllNodesBlockedState")
      .Method<&Manager::GetNodesIsBlocked>("GetNodesIsBlocked")
      .Method<&Manager::GetNodeBlockedSource>("GetNodeBlockedSource")
      .Method<kCopied<&Manager::GetAllBlockedNodeIds>>("GetAllBlockedNodeIds")
      .Method<&GetNodeBuildLinkInfo>("GetNodeBuildLinkInfo")
      .Method<&Manager::IsNodeLinkBuildActive>("IsNodeLinkBuildActive")
      .Method<&Manager::IsNodeBasicActive>("IsNodeBasicActive")
      .Method<kCopied<&Manager::GetBasicActiveNodes>>("GetBasicActiveNodes")
      .Method<kCopied<&Manager::GetNodesValidAtBuildLevel>>("GetNodesValidAtBuildLevel")
      .Method<kCopied<&Manager::GetNodesValidAtBasicLevel>>("GetNodesValidAtBasicLevel")
      .Method<kCopied<&Manager::GetNodesValidAtLevels>>("GetNodesValidAtLevels")
      .Method<kCopied<&Manager::GetUnBlockedBasicNodes>>("GetUnBlockedBasicNodes")
      .Method<kCopied<&Manager::GetUnBlockedTargetGradeNodesByBid>>("GetUnBlockedTargetGradeNodesByBid")
      .Static<&GetDecompressLevels>("GetDecompressLevels")
      .Static<&CalNodeValidValues>("CalNodeValidValues")
      // Searches.
      .Method<&Manager::FindPathIdSync>("FindPathIdSync")
      .Method<&FindPathIdSyncFullPath>("FindPathIdSyncFullPath")
      .Method<&Manager::IsConnected>("IsConnected")
      .Method<&Manager::GetNearestNeighborNode>("GetNearestNeighborNode")
      .Method<&Manager::CheckIsAcnodeById>("CheckIsAcnodeById")
      // Queries.
      .Method<&Manager::GetNodeById>("GetNodeById")
      .Method<&GetNodePositionById>("GetNodePositionById")
      .Method<&Manager::GetNodeAngle>("GetNodeAngle")
      .Method<&Manager::GetWorkTypeNodeById>("GetWorkTypeNodeById")
      .Method<&Manager::GetNodeExtraParam>("GetNodeExtraParam")
      .Method<&Manager::GetNodeExtraParamStr>("GetNodeExtraParamStr")
      .Method<&Manager::GetLinkBuildingIdByNodeID>("GetLinkBuildingIdByNodeID")
      .Method<&Manager::GetLinkBridgeAddressByNodeID>("GetLinkBridgeAddressByNodeID")
      .Method<&Manager::IsOnSeaNode>("IsOnSeaNode")
      .Method<&Manager::IsBasicTypeNode>("IsBasicTypeNode")
      .Method<&Manager::GetVirtualLinkNodesById>("GetVirtualLinkNodesById")
      .Method<&GetNeighborsNodeById>("GetNeighborsNodeById")
      .Method<kCopied<&Manager::GetGraphAllNodeId>>("GetGraphAllNodeId")
      .Method<&GetAllNodeIdByRoadType>("GetAllNodeIdByRoadType")
      .Method<&Manager::FindClosestNode>("FindClosestNode")
      .Method<&GetBuildingInsideNodes>("GetBuildingInsideNodes")
      .Method<&Manager::GetBuildingFurnitureNode>("GetBuildingFurnitureNode")
      .Method<&GetBuildInsideFunctionTypeNodes>("GetBuildInsideFunctionTypeNodes")
      .Method<&Manager::GetAllBuildingInsideNodes>("GetAllBuildingInsideNodes")
      .Method<kCopied<&Manager::GetBuildLinkNodesByBuildId>>("GetBuildLinkNodesByBuildId")
      .Method<kCopied<&Manager::GetBuildAllLinkNodes>>("GetBuildAllLinkNodes")
      .Method<&GetBuildLinkNodesByBuildIdAndRoadTypes>("GetBuildLinkNodesByBuildIdAndRoadTypes")
      .Method<kCopied<&Manager::GetNodeIdListByBridgePath>>("GetNodeIdListByBridgePath")
      .Method<kCopied<&Manager::GetAttackBuildNodesByBuildId>>("GetAttackBuildNodesByBuildId")
      .Method<kCopied<&Manager::GetAttackBridgeNodesByBridgeAddress>>("GetAttackBridgeNodesByBridgeAddress")
      .Method<kCopied<&Manager::GetAllBeAttackFence>>("GetAllBeAttackFence")
      .Method<kCopied<&Manager::GetBeAttackNodesByFenceId>>("GetBeAttackNodesByFenceId")
      .Method<kCopied<&Manager::GetAllBeAttackRoleNodes>>("GetAllBeAttackRoleNodes")
      .Method<&Manager::GetAttackRoleNode>("GetAttackRoleNode")
      .Method<&GetFunctionTypeNodes>("GetFunctionTypeNodes");
}

}  // namespace vg::home
