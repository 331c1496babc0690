/*
 * Keeps each registered unit's height follower in step with the footprint or navigation mesh area
 * under it. Settings and registration mostly mark per-unit state, and Update turns the marks into
 * follower changes and callbacks every few frames. A footprint is held twice under one id, in
 * _footprints as the object and in the grid as a box, so both must change together. Lookups find
 * nothing until ConfigureGrid has run. While a unit has a current footprint its isInWater is
 * false, because the poll samples for water only when no footprint contains the unit.
 */
#include "home/buoyancy/HomeBuoyancyNavMeshManager.h"

#include <exception>

#include "core/log/GLog.h"
#include "engine/navigation/NavMesh.h"
#include "home/buoyancy/HeightFollowerLink.h"
#include "home/buoyancy/HomeBuoyancyFootprint.h"
#include "home/buoyancy/PerRuntimeInstance.h"

namespace vg::home {

// The stored reference is tested on each call, so a manager made after the old one was destroyed
// starts with no units, footprints, grid or offsets, and these have to be set again.
HomeBuoyancyNavMeshManager* HomeBuoyancyNavMeshManager::Instance() {
  auto& state = PerRuntimeInstance<HomeBuoyancyNavMeshManager>::Get();
  if (state.instance == nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("HomeBuoyancyNavMeshManager");
    node->SetHideFlags(engine::HideFlags::HideInHierarchy);
    state.instance = node->AddComponent<HomeBuoyancyNavMeshManager>();
    node->DontDestroyOnLoad();
  }
  return state.instance.Get();
}

HomeBuoyancyNavMeshManager* HomeBuoyancyNavMeshManager::Find() {
  return PerRuntimeInstance<HomeBuoyancyNavMeshManager>::Find();
}

// ---- Settings and footprints ----

void HomeBuoyancyNavMeshManager::SetHeightOffset(float bridgeOffset, float buildingOffset, float landOffset,
                                                 float waterOffset) {
  _bridgeHeightOffset = bridgeOffset;
  _buildingHeightOffset = buildingOffset;
  _landHeightOffset = landOffset;
  _waterOffset = waterOffset;
  // A unit standing still is not looked up again, so the mark is what carries the new offsets to
  // its follower at the next poll.
  for (auto& entry : _npcStates) entry.second.needsApply = true;
}

void HomeBuoyancyNavMeshManager::ConfigureGrid(float minX, float minZ, float maxX, float maxZ, float cellSize) {
  // The grid takes an origin and a size, not two corners: min (-50, -50) and max (50, 50) become
  // origin (-50, -50) and size (100, 100).
  _grid = std::make_unique<BuoyancyFootprintGrid>(engine::Vector2(minX, minZ),
                                                  engine::Vector2(maxX - minX, maxZ - minZ), cellSize);
  // The new grid starts empty. Footprints registered earlier, even before there was a grid, are
  // entered here, and those whose object is gone are dropped; erase yields the next iterator, so
  // only the other branch advances.
  for (auto it = _footprints.begin(); it != _footprints.end();) {
    if (HomeBuoyancyFootprint* footprint = it->second.Get()) {
      engine::Vector2 min, max;
      footprint->GetWorldAabb(min, max);
      _grid->Register(it->first, min, max);
      ++it;
    } else {
      it = _footprints.erase(it);
    }
  }
  // A unit that has not moved may now get a different answer, so its last position is forgotten to
  // force a lookup.
  for (auto& entry : _npcStates) entry.second.hasLastQueryPosition = false;
}

std::int32_t HomeBuoyancyNavMeshManager::RegisterFootprint(HomeBuoyancyFootprint* footprint) {
  if (footprint == nullptr) return -1;
  const std::int32_t id = footprint->GetInstanceID();
  // Registering again goes through a full removal, so the old box leaves the grid and units
  // following the footprint are released and looked up afresh.
  if (_footprints.count(id) != 0) UnregisterFootprint(id);
  _footprints[id] = footprint;
  engine::Vector2 min, max;
  footprint->GetWorldAabb(min, max);
  if (_grid) _grid->Register(id, min, max);
  for (auto& entry : _npcStates) {
    engine::Scenode* unit = entry.second.npcTransform.Get();
    if (unit == nullptr) continue;
    const engine::Vector3 p = unit->position();
    // The box lies in the ground plane, so its y is the world z. Only units inside it can gain
    // this footprint; the box is merely a first test, and the poll's Contains check decides.
    if (p.x >= min.x && p.x <= max.x && p.z >= min.y && p.z <= max.y) entry.second.hasLastQueryPosition = false;
  }
  return id;
}

void HomeBuoyancyNavMeshManager::UnregisterFootprint(std::int32_t id) {
  if (id < 0) return;
  auto found = _footprints.find(id);
  if (found == _footprints.end()) return;
  const engine::Ref<HomeBuoyancyFootprint> footprint = found->second;
  _footprints.erase(found);
  if (_grid) _grid->Unregister(id);
  for (auto& entry : _npcStates) {
    NpcBuoyancyState& state = entry.second;
    if (state.currentFootprint.GetInstanceID() != id) continue;
    state.currentFootprint = nullptr;
    state.hasLastQueryPosition = false;
    if (state.npcTransform != nullptr && TryResolveFollowComp(state)) {
      // Applied at once instead of at the next poll, so the follower lets go of the departing
      // footprint's transform. isInWater is still false from the time over the footprint, so the
      // unit gets the land height or its own offset until the next poll samples the mesh.
      ApplyBuoyancy(state.followComp.Get(), state.isInWater, nullptr, state.specificFollowHeightOffset);
      state.needsApply = false;
    }
  }
}

// The grid supplies candidate ids and Contains makes the exact test. Where footprints overlap, the
// first match in the grid's order wins. Ids without a live object are passed over.
HomeBuoyancyFootprint* HomeBuoyancyNavMeshManager::QueryFootprint(const engine::Vector2& xz) const {
  if (!_grid) return nullptr;
  for (std::int32_t id : _grid->Query(xz)) {
    auto it = _footprints.find(id);
    if (it == _footprints.end()) continue;
    HomeBuoyancyFootprint* footprint = it->second.Get();
    if (footprint != nullptr && footprint->Contains(xz)) return footprint;
  }
  return nullptr;
}

void HomeBuoyancyNavMeshManager::SetBuoyancyEnabled(bool enabled) {
  if (enabled == _buoyancyEnabled) return;
  _buoyancyEnabled = enabled;
  const HeightFollowerLink* link = HeightFollowerLink::Current();
  for (auto& entry : _npcStates) {
    NpcBuoyancyState& state = entry.second;
    if (state.npcTransform == nullptr || !TryResolveFollowComp(state)) continue;
    // The target is cleared first and Apply then sets the right mode. When switched off,
    // currentFootprint is kept though ApplyBuoyancy ignores it, so switching on again restores the
    // follow without a new lookup.
    if (link != nullptr) link->SetTargetTransform(*state.followComp.Get(), nullptr);
    Apply(state);
  }
}

// ---- Units ----

void HomeBuoyancyNavMeshManager::RegisterNpc(engine::Scenode* npcTransform, WaterCallback onWaterStateChanged) {
  if (npcTransform == nullptr) return;
  const engine::InstanceId key = npcTransform->GetInstanceID();
  auto it = _npcStates.find(key);
  // A live unit registered again keeps its specific offset and last lookup, and an empty callback
  // leaves the present one in place. An entry whose transform has died falls through and is
  // replaced by a fresh state.
  if (it != _npcStates.end() && it->second.npcTransform != nullptr) {
    NpcBuoyancyState& state = it->second;
    if (onWaterStateChanged) {
      state.onWaterStateChanged = std::move(onWaterStateChanged);
      // A new callback is told the current state at the next poll even if nothing has changed.
      state.needsWaterNotification = true;
    }
    state.npcTransform = npcTransform;
    state.needsApply = true;
    TryResolveFollowComp(state);
    return;
  }
  NpcBuoyancyState state;
  state.npcTransform = npcTransform;
  // Must be read before the move on the next line, which leaves the parameter's content
  // unspecified.
  state.needsWaterNotification = static_cast<bool>(onWaterStateChanged);
  state.onWaterStateChanged = std::move(onWaterStateChanged);
  state.needsApply = true;
  const HeightFollowerLink* link = HeightFollowerLink::Current();
  if (link != nullptr) state.followComp = link->FindFollower(*npcTransform);
  // Gives the follower a sensible height before the first poll. Footprints are not considered yet;
  // needsApply stays set, so the poll finishes the job. A follower not found here is sought again
  // by TryResolveFollowComp.
  if (engine::Component* follower = state.followComp.Get()) {
    link->SetTargetTransform(*follower, nullptr);
    link->SetFollowHeightOffset(*follower, 0.0f);
    link->SetUnFollowHeightOffset(*follower,
                                  SampleIsInWater(npcTransform->position()) ? _waterOffset : _landHeightOffset);
  }
  _npcStates[key] = std::move(state);
}

void HomeBuoyancyNavMeshManager::RegisterNpcs(const std::vector<engine::Scenode*>* npcTransforms,
                                              const std::vector<WaterCallback>* callbacks) {
  if (npcTransforms == nullptr) return;
  for (std::size_t i = 0; i < npcTransforms->size(); ++i) {
    // Callback i belongs to unit i. With three units and one callback, the second and third get an
    // empty one.
    RegisterNpc((*npcTransforms)[i], callbacks != nullptr && i < callbacks->size() ? (*callbacks)[i] : WaterCallback());
  }
}

void HomeBuoyancyNavMeshManager::UnregisterNpc(engine::Scenode* npcTransform) {
  // Only the state goes; the follower keeps the target and offsets it was last given.
  if (npcTransform != nullptr) _npcStates.erase(npcTransform->GetInstanceID());
}

const HomeBuoyancyNavMeshManager::NpcBuoyancyState* HomeBuoyancyNavMeshManager::FindState(
    const engine::Scenode& npcTransform) const {
  auto it = _npcStates.find(npcTransform.GetInstanceID());
  return it != _npcStates.end() ? &it->second : nullptr;
}

void HomeBuoyancyNavMeshManager::SetSpecificFollowHeightOffset(engine::Scenode* npcTransform, float followHeight) {
  if (npcTransform == nullptr) return;
  // An unknown unit is registered on the fly, so the at() below finds an entry. Passing the
  // default marker returns the unit to the shared offsets.
  if (_npcStates.count(npcTransform->GetInstanceID()) == 0) RegisterNpc(npcTransform, {});
  NpcBuoyancyState& state = _npcStates.at(npcTransform->GetInstanceID());
  state.specificFollowHeightOffset = followHeight;
  state.needsApply = true;
  // The order of the two tests matters: finding a follower for the first time clears
  // hasLastQueryPosition, and the change then waits for a poll. Without a lookup, the footprint
  // and water state are not known well enough to apply.
  if (TryResolveFollowComp(state) && state.hasLastQueryPosition) {
    Apply(state);
    state.needsApply = false;
  }
}

void HomeBuoyancyNavMeshManager::Clear() { _npcStates.clear(); }

// Unlike Clear, also forgets the water area index, so the next sample looks the name up again.
// Footprints, grid and offsets survive both.
void HomeBuoyancyNavMeshManager::Reload() {
  _npcStates.clear();
  _waterAreaIndexCached = false;
  _waterAreaIndex = -1;
}

// ---- Lookups and applying ----

bool HomeBuoyancyNavMeshManager::SampleIsInWater(const engine::Vector3& position) {
  if (!_waterAreaIndexCached) {
    _waterAreaIndex = engine::NavMesh::GetAreaFromName("Water");
    _waterAreaIndexCached = true;
  }
  ++_sampleCount;
  engine::NavMeshHit hit;
  // Looks for the nearest mesh point within 2 units, and a position with no mesh nearby counts as
  // dry.
  if (!engine::NavMesh::SamplePosition(position, hit, 2.0f, engine::NavMesh::AllAreas)) return false;
  if (_waterAreaIndex < 0) return false;
  // The hit's mask has one bit per area: for index 3 the test is against 1 << 3 = 8.
  return (static_cast<std::uint32_t>(hit.mask) & (1u << (_waterAreaIndex % 32))) != 0;
}

// Tells whether the unit and its follower are both present. A follower found late resets the
// lookup, and because the poll calls this before its distance test, the unit is looked up in that
// same pass.
bool HomeBuoyancyNavMeshManager::TryResolveFollowComp(NpcBuoyancyState& state) const {
  engine::Scenode* unit = state.npcTransform.Get();
  if (unit == nullptr) return false;
  if (state.followComp != nullptr) return true;
  const HeightFollowerLink* link = HeightFollowerLink::Current();
  engine::Component* found = link != nullptr ? link->FindFollower(*unit) : nullptr;
  if (found == nullptr) return false;
  state.followComp = found;
  state.hasLastQueryPosition = false;
  state.needsApply = true;
  return true;
}

void HomeBuoyancyNavMeshManager::ApplyBuoyancy(engine::Component* follower, bool isInWater,
                                               HomeBuoyancyFootprint* footprint, float specificOffset) const {
  const HeightFollowerLink* link = HeightFollowerLink::Current();
  if (follower == nullptr || link == nullptr) return;
  // The marker is compared exactly here: -100.00001 is a unit's own offset.
  const bool marker = specificOffset == DEFAULT_SPECIFIC_FOLLOW_HEIGHT_OFFSET;
  if (footprint != nullptr && _buoyancyEnabled) {
    link->SetTargetTransform(*follower, footprint->BuoyantTransform());
    const float offset = footprint->Type() == FootprintType::Building ? _buildingHeightOffset : _bridgeHeightOffset;
    // A unit's own offset beats the shared one: with a building offset of 0.5, the marker gives
    // 0.5 and a specific 1.2 gives 1.2.
    link->SetFollowHeightOffset(*follower, marker ? offset : specificOffset);
    return;
  }
  // Target and follow offset are reset as well, so nothing of an earlier footprint lingers beside
  // the fixed height.
  link->SetTargetTransform(*follower, nullptr);
  link->SetFollowHeightOffset(*follower, 0.0f);
  link->SetUnFollowHeightOffset(*follower, marker ? (isInWater ? _waterOffset : _landHeightOffset) : specificOffset);
}

void HomeBuoyancyNavMeshManager::Apply(NpcBuoyancyState& state) const {
  ApplyBuoyancy(state.followComp.Get(), state.isInWater, state.currentFootprint.Get(),
                state.specificFollowHeightOffset);
}

// ---- The poll ----

void HomeBuoyancyNavMeshManager::Update() {
  if (_npcStates.empty() || _pollFrameStep <= 0) return;
  // With a step of 4, three calls return here and the fourth does the pass. A step of zero or less
  // stops polling altogether.
  if (++_frameCounter < _pollFrameStep) return;
  _frameCounter = 0;
  _deadKeys.clear();
  _pendingChanges.clear();
  for (auto& [key, state] : _npcStates) {
    engine::Scenode* unit = state.npcTransform.Get();
    if (unit == nullptr) {
      // Erasing inside the range loop would invalidate its iterator, so dead units are removed
      // after it.
      _deadKeys.push_back(key);
      continue;
    }
    const bool resolved = TryResolveFollowComp(state);
    const engine::Vector3 p = unit->position();
    const float dx = p.x - state.lastQueryX;
    const float dz = p.z - state.lastQueryZ;
    // Height is ignored. A move of 0.06 by 0.07 gives 0.0085, below 0.01, and is skipped; the
    // stored position stays put, so slow drift adds up until it crosses the limit.
    if (state.hasLastQueryPosition && dx * dx + dz * dz < QueryMoveThresholdSqr) {
      // An apply without a follower is not queued; its mark stays until one is found.
      if ((state.needsApply && resolved) || state.needsWaterNotification) _pendingChanges.push_back(key);
      continue;
    }
    state.lastQueryX = p.x;
    state.lastQueryZ = p.z;
    state.hasLastQueryPosition = true;
    HomeBuoyancyFootprint* footprint = QueryFootprint({p.x, p.z});
    bool inWater = false;
    bool changed = false;
    if (footprint != nullptr) {
      changed = state.currentFootprint.Get() != footprint;
      state.currentFootprint = footprint;
    } else {
      changed = state.currentFootprint.GetInstanceID() != 0;
      state.currentFootprint = nullptr;
      inWater = SampleIsInWater(p);
    }
    if (inWater != state.isInWater) {
      state.isInWater = inWater;
      state.needsApply = state.needsWaterNotification = true;
    } else if (changed) {
      // Stepping onto, off or between footprints also notifies, though the value passed is then an
      // unchanged false.
      state.needsApply = state.needsWaterNotification = true;
    } else if (!state.needsApply && !state.needsWaterNotification) {
      continue;
    }
    _pendingChanges.push_back(key);
  }
  for (engine::InstanceId key : _deadKeys) _npcStates.erase(key);
  for (std::size_t i = 0; i < _pendingChanges.size(); ++i) {
    // Callbacks may register, unregister or clear units, so each state is found again by key and
    // no iterator is kept across a call.
    auto it = _npcStates.find(_pendingChanges[i]);
    if (it == _npcStates.end() || it->second.npcTransform == nullptr) continue;
    NpcBuoyancyState& state = it->second;
    if (state.needsApply && state.followComp != nullptr) {
      Apply(state);
      state.needsApply = false;
    }
    if (!state.needsWaterNotification) continue;
    // Reset before the call, so a mark set by the callback itself is kept for the next poll.
    state.needsWaterNotification = false;
    if (!state.onWaterStateChanged) continue;
    // The copy keeps the function alive if the callback unregisters its own unit and so destroys
    // the state.
    const WaterCallback callback = state.onWaterStateChanged;
    const bool isInWater = state.isInWater;
    try {
      // An exception is caught per unit, so one failing script does not cost the others their
      // update.
      callback(isInWater);
    } catch (const std::exception& e) {
      core::GLog::Error(std::string("[HomeBuoyancyNavMeshManager] onWaterStateChanged failed: ") + e.what());
    } catch (...) {
      core::GLog::Error("[HomeBuoyancyNavMeshManager] onWaterStateChanged failed");
    }
  }
}

}  // namespace vg::home
