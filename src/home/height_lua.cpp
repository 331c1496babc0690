// Script-facing classes of the height following: the scene's HeightFollowsObj (its Instance,
// switches, the building and bridge bodies, the follower registry) and the unit height follower;
// and, for the demo scripts, the ground height service's load, its lookup and the map's size.
#include <functional>

#include "home/height/HeightFollowsObj.h"
#include "home/height/HightMapDBManager.h"
#include "home/units/FollowTransformHeightComp.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"

namespace vg::home {

// BindHomeTypes calls this through a declaration of its own, so name, signature and namespace must
// stay the same in both places; a mismatch shows only at link time.
void BindHeightTypes();

namespace {

using Follows = HeightFollowsObj;
using Follower = FollowTransformHeightComp;

// May be null, as the other callers of Instance() allow for; scripts have to test it before use.
Follows* Instance() { return Follows::Instance(); }
engine::Scenode* GetBuildingParent(Follows* self) { return self->buildingParentTransform.Get(); }
void SetBuildingParent(Follows* self, engine::Scenode* parent) { self->buildingParentTransform = parent; }
bool GetEnableFollowHeight(Follows* self) { return self->enableFollowHeight; }
void SetEnableFollowHeight(Follows* self, bool value) { self->enableFollowHeight = value; }

// The offsets are read afresh by each GetHeight, so a new value shows at the next height query.
// With scale 2, target y 3 and follow offset 0.5 the height is 2 x 3.5 = 7; the unfollow offset is
// returned as it is, unscaled.
float GetFollowOffset(Follower* self) { return self->followHeightOffset; }
void SetFollowOffset(Follower* self, float value) { self->followHeightOffset = value; }
float GetUnFollowOffset(Follower* self) { return self->unFollowHeightOffset; }
void SetUnFollowOffset(Follower* self, float value) { self->unFollowHeightOffset = value; }

// GetInstance has already requested the load by the time initHeightMapData runs here, so the
// callback either runs at once or takes the waiting slot. A call without a function while the load
// is pending empties that slot.
void InitHeightMap(scripting::Opt<scripting::LuaFunction<void()>> loadCompleteCall) {
  std::function<void()> call;
  // Two tests: the argument may be left out, or the function passed may itself be empty. The
  // function is moved into the closure so that it outlives this call while the load is pending.
  if (loadCompleteCall.value && *loadCompleteCall.value) call = [fn = std::move(*loadCompleteCall.value)] { fn(); };
  HightMapDBManager::GetInstance().initHeightMapData(std::move(call));
}
float HeightMapYPadding(engine::Vector3 position) {
  return HightMapDBManager::GetInstance().GetHeightMapYPadding(position);
}
// Samples along a side of the loaded map; 0 until a map with samples has arrived.
int HeightMapResolution() {
  // A refused map keeps its authored `resolution` but holds no samples, hence the hasSamples test:
  // a map authored at 512 with too few bytes reports 0.
  const HeightMapData* map = HightMapDBManager::GetInstance().heightMap();
  return map != nullptr && map->hasSamples() ? map->resolution : 0;
}

}  // namespace

void BindHeightTypes() {
  using scripting::BindClass;
  BindClass<HightMapDBManager>("HightMapDBManager")
      .Static<&InitHeightMap>("initHeightMapData")
      .Static<&HeightMapYPadding>("GetHeightMapYPadding")
      .StaticProperty<&HeightMapResolution>("resolution");
  BindClass<Follows, engine::Behaviour>("HeightFollowsObj")
      .StaticProperty<&Instance>("Instance")
      .Property<&GetEnableFollowHeight, &SetEnableFollowHeight>("enableFollowHeight")
      .Property<&GetBuildingParent, &SetBuildingParent>("buildingParentTransform")
      .Method<&Follows::SwitchIsJobFollowHeight>("SwitchIsJobFollowHeight")
      .Method<&Follows::GetBuildTransform>("GetBuildTransform")
      .Method<&Follows::RegisterBridgeTransform>("RegisterBridgeTransform")
      .Method<&Follows::UnRegisterBridgeTransform>("UnRegisterBridgeTransform")
      .Method<&Follows::GetBridgeTransform>("GetBridgeTransform")
      .Static<&Follows::RegisterHeightFollower>("RegisterHeightFollower")
      .Static<&Follows::UnregisterHeightFollower>("UnregisterHeightFollower");
  // TargetTransform is bound without a setter: scripts change the target through
  // SetTargetTransform, which also resets the node, building and bridge remembered with the old
  // one.
  BindClass<Follower, engine::Behaviour>("FollowTransformHeightComp")
      .Property<&GetFollowOffset, &SetFollowOffset>("followHeightOffset")
      .Property<&GetUnFollowOffset, &SetUnFollowOffset>("unFollowHeightOffset")
      .Property<&Follower::TargetTransform>("TargetTransform")
      .Method<&Follower::SetTargetTransform>("SetTargetTransform")
      .Method<&Follower::GetHeight>("GetHeight")
      .Method<&Follower::UpdateWayNodeId>("UpdateWayNodeId");
}

}  // namespace vg::home
