// Script-facing classes of the island's navigation-mesh paths: the path finder (its Instance,
// FindPath, GetClosestPoint as (ok, point)), the agent follower with its callbacks and
// thresholds, and the obstacle grid (WorldToGrid as (ok, x, y)); and what a script needs to put
// a mesh in place: a mesh asset baked from its data as text, and NavMesh.AddNavMeshData.
#include <optional>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "engine/navigation/NavMesh.h"
#include "island/navmesh/NavMeshAgentFollower.h"
#include "island/navmesh/NavMeshGridManager.h"
#include "island/navmesh/NavMeshPathfinder.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaRef.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/binding/SingletonHandle.h"

namespace vg::island {

void BindNavMeshTypes();

namespace {

using engine::Vector3;
using scripting::LuaFunction;
using scripting::Opt;
using Finder = scripting::SingletonInstance<NavMeshPathfinder>;
using Follower = NavMeshAgentFollower;

std::optional<std::vector<Vector3>> FindPath(Finder*, Vector3 start, Vector3 end) {
  return NavMeshPathfinder::Instance().FindPath(start, end);
}

std::tuple<bool, Vector3> GetClosestPoint(Finder*, Vector3 worldPos, float maxDistance) {
  Vector3 closest;
  const bool found = NavMeshPathfinder::Instance().GetClosestPoint(worldPos, closest, maxDistance);
  return {found, closest};
}

// A Lua function as a follower callback; nil gives an empty one.
Follower::Callback ToCallback(Opt<LuaFunction<void()>>& fn) {
  if (!fn.value || !*fn.value) return nullptr;
  return [call = std::move(*fn.value)] { call(); };
}

void SetOnDestinationReached(Follower* self, Opt<LuaFunction<void()>> fn) {
  self->SetOnDestinationReached(ToCallback(fn));
}
void SetOnObstacleHit(Follower* self, Opt<LuaFunction<void()>> fn) { self->SetOnObstacleHit(ToCallback(fn)); }
// The public callback fields: written directly (replacing any), read as whether one is set.
bool HasOnDestinationReached(Follower* self) { return static_cast<bool>(self->OnDestinationReached); }
void WriteOnDestinationReached(Follower* self, Opt<LuaFunction<void()>> fn) {
  self->OnDestinationReached = ToCallback(fn);
}
bool HasOnObstacleHit(Follower* self) { return static_cast<bool>(self->OnObstacleHit); }
void WriteOnObstacleHit(Follower* self, Opt<LuaFunction<void()>> fn) { self->OnObstacleHit = ToCallback(fn); }

std::tuple<bool, int, int> WorldToGrid(NavMeshGridManager* self, Vector3 world) {
  int x = 0;
  int y = 0;
  const bool inside = self->WorldToGrid(world, x, y);
  return {inside, x, y};
}

constexpr std::size_t kMaxMeshText = 16u << 20;

// A mesh asset baked from its data (the asset format as JSON text); nil, logged, when the text is
// not JSON or the bake fails.
engine::Ref<engine::NavMeshData> MeshFromText(const std::string& name, const std::string& text) {
  if (text.size() > kMaxMeshText) {
    core::GLog::Error("[NavMeshData] " + name + ": the data is longer than 16 MiB");
    return {};
  }
  const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  if (data.is_discarded()) {
    core::GLog::Error("[NavMeshData] " + name + ": the data is not JSON");
    return {};
  }
  engine::Ref<engine::NavMeshData> mesh = engine::Object::Create<engine::NavMeshData>();
  mesh->SetName(name.substr(0, 256));
  if (!mesh->LoadJson(data)) {
    engine::Object::Destroy(mesh.Get());
    return {};
  }
  return mesh;
}

bool AddNavMeshData(engine::Ref<engine::NavMeshData> data) {
  return data.IsAlive() && engine::NavMesh::AddNavMeshData(*data);
}

int GetAreaFromName(const std::string& name) { return engine::NavMesh::GetAreaFromName(name); }

}  // namespace

void BindNavMeshTypes() {
  using scripting::BindClass;
  using scripting::BindSharedHandle;

  BindClass<engine::NavMeshData, engine::Object>("NavMeshData").Static<&MeshFromText>("FromText");
  BindClass<engine::NavMesh>("NavMesh")
      .Constant("AllAreas", engine::NavMesh::AllAreas)
      .Static<&AddNavMeshData>("AddNavMeshData")
      .Static<&engine::NavMesh::RemoveAllNavMeshData>("RemoveAllNavMeshData")
      .Static<&GetAreaFromName>("GetAreaFromName");

  BindSharedHandle<Finder>("NavMeshPathfinder.Instance")
      .Method<&FindPath>("FindPath")
      .Method<&GetClosestPoint>("GetClosestPoint");
  BindClass<NavMeshPathfinder>("NavMeshPathfinder")
      .StaticProperty<&scripting::InstanceHandle<NavMeshPathfinder>>("Instance");

  BindClass<Follower, engine::Behaviour>("NavMeshAgentFollower")
      .Field<&Follower::speed>("speed")
      .Field<&Follower::stallVelocitySqrThreshold>("stallVelocitySqrThreshold")
      .Field<&Follower::stallFrameCount>("stallFrameCount")
      .Field<&Follower::arrivalVelocitySqrThreshold>("arrivalVelocitySqrThreshold")
      .Field<&Follower::isMovingVelocitySqrThreshold>("isMovingVelocitySqrThreshold")
      .Field<&Follower::offMeshWarpSampleRadius>("offMeshWarpSampleRadius")
      .Field<&Follower::safeTeleportSampleRadius>("safeTeleportSampleRadius")
      .Property<&HasOnDestinationReached, &WriteOnDestinationReached>("OnDestinationReached")
      .Property<&HasOnObstacleHit, &WriteOnObstacleHit>("OnObstacleHit")
      .Property<&Follower::IsMoving>("IsMoving")
      .Method<&Follower::SetDestination>("SetDestination")
      .Method<&Follower::Stop>("Stop")
      .Method<&Follower::SetAgentEnabled>("SetAgentEnabled")
      .Method<&Follower::SetAgentParams>("SetAgentParams")
      .Method<&Follower::SetSpeed>("SetSpeed")
      .Method<&Follower::SafeSetPosToNavMesh>("SafeSetPosToNavMesh")
      .Method<&SetOnDestinationReached>("SetOnDestinationReached")
      .Method<&SetOnObstacleHit>("SetOnObstacleHit");

  BindClass<NavMeshGridManager, engine::Behaviour>("NavMeshGridManager")
      .Constant("GridWidth", NavMeshGridManager::GridWidth)
      .Constant("GridHeight", NavMeshGridManager::GridHeight)
      .Property<&NavMeshGridManager::CellSize>("CellSize")
      .Method<&NavMeshGridManager::SetObstacleState>("SetObstacleState")
      .Method<&NavMeshGridManager::GridToWorld>("GridToWorld")
      .Method<&WorldToGrid>("WorldToGrid");
}

}  // namespace vg::island
