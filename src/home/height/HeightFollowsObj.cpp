/*
 * Keeps a dense, index-aligned registry of height followers and, once per late update, pushes
 * their heights into their transforms through one parallel job. Enabling the component claims the
 * runtime's state, creates the arrays, then maps building bodies by child index and from there by
 * configured id. Followers then register and unregister through static calls that reach the same
 * state. Whoever touches the arrays on the main thread first waits for the stored job handle.
 * Disabling or destroying the claiming component frees the arrays and empties the registry, so
 * followers have to register again afterwards.
 */
#include "home/height/HeightFollowsObj.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/runtime/PerRuntime.h"
#include "engine/jobs/TransformAccessArray.h"
#include "engine/log/Logger.h"
#include "home/units/FollowTransformHeightComp.h"
#include "island/ocean/BuoyantObject.h"
#include "island/ocean/GerstnerWavesJobs.h"
#include "scripting/lua/LuaManager.h"

namespace vg::home {

namespace {

// The follower registry of a runtime: index i of the transform list, the follower list and the
// height buffer is the same follower.
class HeightFollowState final : public core::PerRuntime<HeightFollowState> {
 public:
  using PerRuntime::PerRuntime;
  // Finishes the pending job before the members it works on are destroyed.
  ~HeightFollowState() override { Clear(); }
  void Clear() {
    Dispose();
    instance = nullptr;
  }
  // The job is completed first because it still reads the height buffer and writes the listed
  // transforms. The created checks let this run when the arrays do not exist, as when a disable is
  // followed by a destroy. The claim on the instance is left alone; Clear drops it.
  void Dispose() {
    job.Complete();
    job = engine::JobHandle();
    if (transforms.isCreated()) transforms.Dispose();
    if (targetHeights.isCreated()) targetHeights.Dispose();
    instanceIdToIndex.clear();
    followers.clear();
  }

  engine::Ref<HeightFollowsObj> instance;
  engine::TransformAccessArray transforms;
  std::unordered_map<engine::InstanceId, int> instanceIdToIndex;
  std::vector<engine::Ref<FollowTransformHeightComp>> followers;
  engine::NativeArray<float> targetHeights;
  engine::JobHandle job;
};

// Null means either that the key is absent or that the stored reference no longer yields a node;
// callers can't tell the two apart.
engine::Scenode* Find(const auto& map, const auto& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : found->second.Get();
}

// An integer field of the table at `table`, or nothing.
std::optional<lua_Integer> IntegerField(lua_State* L, int table, const char* name) {
  // The pushed value is popped again below, so the stack is balanced and relative indices stay
  // valid between calls. Lua's conversion accepts 3, 3.0 and the string "3", while 3.5, nil or a
  // table give nothing.
  lua_getfield(L, table, name);
  int isInteger = 0;
  const lua_Integer value = lua_tointegerx(L, -1, &isInteger);
  lua_pop(L, 1);
  return isInteger ? std::optional<lua_Integer>(value) : std::nullopt;
}

}  // namespace

HeightFollowsObj* HeightFollowsObj::Instance() {
  HeightFollowState* state = HeightFollowState::TryGet();
  return state != nullptr ? state->instance.Get() : nullptr;
}

engine::Scenode* HeightFollowsObj::GetBuildTransform(int buildId) const {
  return Find(buildId2Transforms, buildId);
}

void HeightFollowsObj::RegisterBridgeTransform(const std::string& bridgeAddress,
                                               engine::Scenode* bridgeTransform) {
  // Registering an address again replaces the earlier node.
  bridgeAdd2Transforms[bridgeAddress] = bridgeTransform;
}

void HeightFollowsObj::UnRegisterBridgeTransform(const std::string& bridgeAddress) {
  bridgeAdd2Transforms.erase(bridgeAddress);
}

engine::Scenode* HeightFollowsObj::GetBridgeTransform(const std::string& bridgeAddress) const {
  return Find(bridgeAdd2Transforms, bridgeAddress);
}

void HeightFollowsObj::OnEnable() {
  HeightFollowState& state = HeightFollowState::Get();
  // The same component being enabled again passes this test, since disabling leaves the instance
  // set.
  if (HeightFollowsObj* other = state.instance.Get(); other != nullptr && other != this) {
    engine::Debug::LogError("Multiple HeightFollowsObj components detected!");
    SetEnabled(false);
    return;
  }
  state.instance = this;
  InitTransformAccessArray();
  // The order matters: the configuration step resolves positions against the building map filled
  // here.
  initBuildingParents();
  initBuildConfigs();
}

void HeightFollowsObj::OnDisable() {
  HeightFollowState* state = HeightFollowState::TryGet();
  // A second component switched off by the first leaves the registry alone.
  if (state != nullptr && state->instance.Get() == this) Cleanup();
}

void HeightFollowsObj::OnDestroy() {
  buildTransforms.clear();
  buildId2Transforms.clear();
  bridgeAdd2Transforms.clear();
  HeightFollowState* state = HeightFollowState::TryGet();
  // Only the claiming component may free the registry; a surplus one being destroyed must not take
  // the arrays from the active one.
  if (state != nullptr && state->instance.Get() == this) {
    state->instance = nullptr;
    Cleanup();
  }
}

void HeightFollowsObj::InitTransformAccessArray() {
  HeightFollowState& state = HeightFollowState::Get();
  if (!state.transforms.isCreated()) state.transforms = engine::TransformAccessArray(kInitialCapacity);
  // The buffer is sized from the list's actual capacity, not from the initial constant, so a list
  // that already exists and has grown still gets a buffer of matching length.
  const int capacity = state.transforms.capacity();
  if (state.targetHeights.isCreated() && state.targetHeights.length() == capacity) return;
  state.job.Complete();
  if (state.targetHeights.isCreated()) state.targetHeights.Dispose();
  state.targetHeights = engine::NativeArray<float>(capacity, engine::Allocator::Persistent);
}

void HeightFollowsObj::Cleanup() {
  if (HeightFollowState* state = HeightFollowState::TryGet()) state->Dispose();
}

void HeightFollowsObj::initBuildingParents() {
  engine::Scenode* parent = buildingParentTransform.Get();
  if (parent == nullptr) return;
  std::vector<island::BuoyantObject*> floating;
  parent->GetComponentsInChildren<island::BuoyantObject>(true, floating);
  // The key is the position in the full search result, so skipped entries still use up a number.
  // With three bodies of which the second is named "0", the keys are 0 and 2. The configuration's
  // positions rely on this numbering.
  for (std::size_t k = 0; k < floating.size(); ++k) {
    engine::Scenode* body = floating[k]->node();
    if (body == nullptr || body->GetName() == "0") continue;
    buildTransforms[static_cast<int>(k)] = body;
  }
}

void HeightFollowsObj::initBuildConfigs() {
  scripting::LuaTable config;
  // A table that can't be loaded costs only the lookup by building id; the height job doesn't
  // depend on it.
  try {
    config = scripting::LuaManager::LoadConfig(kBuildingConfig);
  } catch (const std::exception& error) {
    engine::Debug::LogWarning(std::string("[HeightFollowsObj] no \"") + kBuildingConfig +
                              "\" table, no building is mapped: " + error.what());
    return;
  }
  if (!config) return;
  // Each row with perspective 1 links its id to the body at its position: id 7 with position 2
  // makes building 7 answer with floating body 2. Unsuitable rows are skipped without stopping the
  // walk, and a repeated id keeps the last match.
  config.ForEach([this](lua_State* L, int key, int value) {
    if (!lua_isinteger(L, key) || !lua_istable(L, value)) return true;
    const auto perspective = IntegerField(L, value, "perspective");
    const auto id = IntegerField(L, value, "id");
    const auto position = IntegerField(L, value, "position");
    if (!perspective || !id || !position || *perspective != 1) return true;
    // Checked before the casts below, because a 64-bit Lua integer narrowed to int could turn into
    // some other building's key.
    if (*position < INT32_MIN || *position > INT32_MAX || *id < INT32_MIN || *id > INT32_MAX) return true;
    const auto body = buildTransforms.find(static_cast<int>(*position));
    if (body != buildTransforms.end()) buildId2Transforms[static_cast<int>(*id)] = body->second;
    return true;
  });
}

void HeightFollowsObj::RegisterHeightFollower(FollowTransformHeightComp* follower) {
  HeightFollowState* state = HeightFollowState::TryGet();
  if (follower == nullptr || state == nullptr || !state->transforms.isCreated()) return;
  engine::Scenode* transform = follower->node();
  if (transform == nullptr) return;
  const engine::InstanceId key = transform->GetInstanceID();
  // Entries are keyed by node, so a node already listed is not added a second time.
  if (state->instanceIdToIndex.contains(key)) return;
  // The job must be finished before the list changes or the buffer is replaced.
  state->job.Complete();
  const int index = state->transforms.length();
  if (index >= state->transforms.capacity()) {
    // Growth doubles, for example from 128 to 256, and the lower bound of 1 keeps a zero capacity
    // from staying zero. The old heights aren't copied because LateUpdate refills every used slot
    // before it schedules.
    const int grown = std::max(1, state->transforms.capacity()) * 2;
    state->transforms.SetCapacity(grown);
    if (state->targetHeights.isCreated()) state->targetHeights.Dispose();
    state->targetHeights = engine::NativeArray<float>(grown, engine::Allocator::Persistent);
  }
  state->transforms.Add(transform);
  state->followers.emplace_back(follower);
  state->instanceIdToIndex.emplace(key, index);
}

void HeightFollowsObj::UnregisterHeightFollower(FollowTransformHeightComp* follower) {
  HeightFollowState* state = HeightFollowState::TryGet();
  if (follower == nullptr || state == nullptr || !state->transforms.isCreated()) return;
  const engine::Scenode* transform = follower->node();
  if (transform == nullptr) return;
  const auto found = state->instanceIdToIndex.find(transform->GetInstanceID());
  if (found == state->instanceIdToIndex.end()) return;
  state->job.Complete();
  // Read before the erase, which invalidates the iterator.
  const int index = found->second;
  state->instanceIdToIndex.erase(found);
  // The last entry fills the gap in both lists. With A, B, C at 0, 1, 2, removing A puts C at 0,
  // and C's map entry must then change from 2 to 0. Removing C itself leaves length 2, so the
  // index test below fails and no entry needs correcting.
  state->transforms.RemoveAtSwapBack(index);
  state->followers[static_cast<std::size_t>(index)] = std::move(state->followers.back());
  state->followers.pop_back();
  if (index < state->transforms.length()) {
    // The moved follower's node may be gone already; its entry is found through the follower.
    if (FollowTransformHeightComp* moved = state->followers[static_cast<std::size_t>(index)].Get();
        moved != nullptr && moved->node() != nullptr) {
      state->instanceIdToIndex[moved->node()->GetInstanceID()] = index;
    }
  }
}

void HeightFollowsObj::LateUpdate() {
  if (excuteFollowHeightType != FollowHeightType::Job || !enableFollowHeight) return;
  HeightFollowState* state = HeightFollowState::TryGet();
  if (state == nullptr || !state->transforms.isCreated() || state->transforms.length() == 0) return;
  // Last frame's job may still be reading the buffer that is about to be rewritten.
  state->job.Complete();
  // The followed bodies are written by the floating-object chain: their heights are read after it.
  island::GerstnerWavesJobs::Complete();
  const int count = state->transforms.length();
  for (int i = 0; i < count; ++i) {
    const FollowTransformHeightComp* follower = state->followers[static_cast<std::size_t>(i)].Get();
    // A vanished follower still gets a value, so that later slots stay aligned with the transform
    // list.
    state->targetHeights[i] = follower != nullptr ? follower->GetHeight() : 0.0f;
  }
  // The handle is kept so that the next frame, a registration or a disposal can wait for this run.
  state->job = FollowHeightTransformJob{{}, state->targetHeights}.Schedule(state->transforms);
}

int HeightFollowsObj::FollowerCount() {
  const HeightFollowState* state = HeightFollowState::TryGet();
  return state != nullptr ? state->transforms.length() : 0;
}

int HeightFollowsObj::Capacity() {
  const HeightFollowState* state = HeightFollowState::TryGet();
  return state != nullptr && state->transforms.isCreated() ? state->transforms.capacity() : 0;
}

int HeightFollowsObj::TargetHeightsLength() {
  const HeightFollowState* state = HeightFollowState::TryGet();
  return state != nullptr && state->targetHeights.isCreated() ? state->targetHeights.length() : 0;
}

int HeightFollowsObj::IndexOf(const FollowTransformHeightComp& follower) {
  const HeightFollowState* state = HeightFollowState::TryGet();
  if (state == nullptr || follower.node() == nullptr) return -1;
  // Uses the same node key as registration; a follower without a node counts as unregistered.
  const auto found = state->instanceIdToIndex.find(follower.node()->GetInstanceID());
  return found == state->instanceIdToIndex.end() ? -1 : found->second;
}

void HeightFollowsObj::CompleteJob() {
  if (HeightFollowState* state = HeightFollowState::TryGet()) state->job.Complete();
}

}  // namespace vg::home
