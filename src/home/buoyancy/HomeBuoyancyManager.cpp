/*
 * Keeps one state per registered unit and, each frame, finds the configured area under it and
 * updates its height follower when that area differs from the last one. LoadConfig fetches the
 * areas asynchronously; until OnConfigLoaded accepts them, Update does nothing, though units can
 * already be registered. Each load carries a version, so Clear and Reload can outdate one that is
 * still running. In the pass, QueryAreaIndex picks the area, ApplyBuoyancy writes the follower,
 * the state is recorded, and only then do the callbacks run.
 */
#include "home/buoyancy/HomeBuoyancyManager.h"

#include <cmath>
#include <exception>
#include <limits>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "home/buoyancy/HeightFollowerLink.h"
#include "home/buoyancy/PerRuntimeInstance.h"

namespace vg::home {

namespace {

// The tolerance is a millionth of the larger magnitude: 0.00036 near 360, 0.0001 near 100.
// Compared with 0 it shrinks along with the value, so practically only 0 itself matches.
bool Approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::max(0.000001f * scale, 8.0f * std::numeric_limits<float>::denorm_min());
}

// Returns the cached follower, or searches the unit again when the reference is empty, so a
// follower added or replaced after registration is still picked up. Null means there is none for
// now.
engine::Component* ResolveFollower(HomeBuoyancyManager::NpcBuoyancyState& state) {
  if (engine::Component* follower = state.followComp.Get()) return follower;
  const HeightFollowerLink* link = HeightFollowerLink::Current();
  engine::Scenode* unit = state.npcTransform.Get();
  if (link == nullptr || unit == nullptr) return nullptr;
  engine::Component* found = link->FindFollower(*unit);
  state.followComp = found;
  return found;
}

// A script callback throwing must not end the pass for the other units.
void CallGuarded(const HomeBuoyancyManager::AreaCallback& callback, int a, int b, const char* what) {
  if (!callback) return;
  try {
    callback(a, b);
  } catch (const std::exception& e) {
    core::GLog::Error(std::string("[HomeBuoyancyManager] ") + what + " failed: " + e.what());
  } catch (...) {
    core::GLog::Error(std::string("[HomeBuoyancyManager] ") + what + " failed");
  }
}

}  // namespace

HomeBuoyancyManager* HomeBuoyancyManager::Instance() {
  auto& state = PerRuntimeInstance<HomeBuoyancyManager>::Get();
  if (state.instance == nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("HomeBuoyancyManager");
    node->SetHideFlags(engine::HideFlags::HideInHierarchy);
    HomeBuoyancyManager* manager = node->AddComponent<HomeBuoyancyManager>();
    // If AddComponent gave null, the slot stays empty and the next call tries again.
    state.instance = manager;
    if (manager != nullptr) manager->LoadConfig();
    node->DontDestroyOnLoad();
  }
  return state.instance.Get();
}

HomeBuoyancyManager* HomeBuoyancyManager::Find() { return PerRuntimeInstance<HomeBuoyancyManager>::Find(); }

void HomeBuoyancyManager::OnDestroy() {
  RecycleConfig();
  _npcStates.clear();
}

// ---- Config ----

void HomeBuoyancyManager::LoadConfig() {
  if (_isReady || _isLoading) return;
  _isLoading = true;
  // Both callbacks carry this number, and a result counts only while it still equals _loadVersion.
  const int version = ++_loadVersion;
  // The load may finish after the manager is gone, so the callbacks check this reference before
  // they use it.
  engine::Ref<HomeBuoyancyManager> self(this);
  assets::AssetManager::LoadAssetAsync<HomeBuoyancyConfig>(
      CONFIG_PATH,
      [self, version](const auto& handle) {
        if (HomeBuoyancyManager* manager = self.Get()) {
          manager->OnConfigLoaded(handle, version);
        } else if (handle) {
          // Nobody is left to own the handle, so it is given back here.
          handle->Recycle();
        }
      },
      [self, version](std::exception_ptr error) {
        std::string what = "unknown error";
        try {
          // The text of an exception_ptr can only be read by rethrowing it; a null pointer or a
          // foreign exception type leaves "unknown error".
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        core::GLog::Error(std::string("[HomeBuoyancyManager] loading ") + CONFIG_PATH + " failed: " + what);
        if (HomeBuoyancyManager* manager = self.Get()) manager->OnConfigFailed(version);
      });
}

// Takes over the handle on one path only: current version with a config in it. Otherwise the
// handle is recycled at the end, so each one is either stored or given back.
void HomeBuoyancyManager::OnConfigLoaded(const ConfigHandle& handle, int loadVersion) {
  engine::Ref<HomeBuoyancyConfig> config = handle ? handle->Result() : engine::Ref<HomeBuoyancyConfig>();
  if (loadVersion == _loadVersion) {
    _isLoading = false;
    if (config != nullptr) {
      // The same handle arriving again must not be recycled, as it is about to be kept.
      if (_configHandle && _configHandle != handle) _configHandle->Recycle();
      _configHandle = handle;
      _config = config;
      _isReady = true;
      // The midpoints split the world into the quadrants that QueryAreaIndex uses: bounds of -50
      // and 50 give 0.
      _midX = (config->worldMin.x + config->worldMax.x) * 0.5f;
      _midZ = (config->worldMin.y + config->worldMax.y) * 0.5f;
      return;
    }
  }
  if (handle) handle->Recycle();
}

// A failed load of the current version ends the loading state, so a later Reload can retry.
void HomeBuoyancyManager::OnConfigFailed(int loadVersion) {
  // A late failure of an outdated load must not end the loading state of a newer one.
  if (loadVersion == _loadVersion) _isLoading = false;
}

// The config reference goes together with the handle it came from; neither is kept without the
// other.
void HomeBuoyancyManager::RecycleConfig() {
  if (_configHandle) _configHandle->Recycle();
  _configHandle.reset();
  _config = nullptr;
}

// A load still pending is made stale: its completion gives its handle back and changes nothing.
void HomeBuoyancyManager::Clear() {
  // Units go too, with their callbacks and specific offsets, so scripts must register them again
  // after a Reload. Their followers keep the last target and offsets written.
  _npcStates.clear();
  RecycleConfig();
  _isReady = false;
  _isLoading = false;
  // For example, a load runs as version 1; Reload raises the number to 2 here and to 3 in
  // LoadConfig, so the result tagged 1 no longer matches.
  ++_loadVersion;
}

void HomeBuoyancyManager::Reload() {
  Clear();
  LoadConfig();
}

// ---- Script settings and units ----

void HomeBuoyancyManager::SetHeightOffset(float bridgeOffset, float buildingOffset, float landOffset,
                                          float waterOffset) {
  // Only stored here: a unit's follower gets the new values when its offset is next written,
  // normally at its next change of area.
  _bridgeHeightOffset = bridgeOffset;
  _buildingHeightOffset = buildingOffset;
  _landHeightOffset = landOffset;
  _waterOffset = waterOffset;
}

void HomeBuoyancyManager::RegisterNpc(engine::Scenode* npcTransform, AreaCallback onAreaChanged,
                                      AreaCallback onAreaTypeChanged) {
  if (npcTransform == nullptr) return;
  const engine::InstanceId key = npcTransform->GetInstanceID();
  // The first registration stands: callbacks passed for a known unit are dropped until
  // UnregisterNpc removes it.
  if (_npcStates.count(key) != 0) return;
  NpcBuoyancyState state;
  state.npcTransform = npcTransform;
  state.onAreaChanged = std::move(onAreaChanged);
  state.onAreaTypeChanged = std::move(onAreaTypeChanged);
  // Finding no follower is fine at this point, because Update looks again on each pass.
  ResolveFollower(state);
  _npcStates.emplace(key, std::move(state));
}

void HomeBuoyancyManager::RegisterNpcs(const std::vector<engine::Scenode*>* npcTransforms,
                                       const std::vector<AreaCallback>* onAreaChanged,
                                       const std::vector<AreaCallback>* onAreaTypeChanged) {
  if (npcTransforms == nullptr) return;
  // The callback lists may be null or shorter than the unit list: with three units and one
  // callback, the second and third units get none.
  auto at = [](const std::vector<AreaCallback>* list, std::size_t i) {
    return list != nullptr && i < list->size() ? (*list)[i] : AreaCallback();
  };
  for (std::size_t i = 0; i < npcTransforms->size(); ++i) {
    RegisterNpc((*npcTransforms)[i], at(onAreaChanged, i), at(onAreaTypeChanged, i));
  }
}

void HomeBuoyancyManager::UnregisterNpc(engine::Scenode* npcTransform) {
  if (npcTransform != nullptr) _npcStates.erase(npcTransform->GetInstanceID());
}

const HomeBuoyancyManager::NpcBuoyancyState* HomeBuoyancyManager::FindState(const engine::Scenode& npcTransform) const {
  auto it = _npcStates.find(npcTransform.GetInstanceID());
  return it != _npcStates.end() ? &it->second : nullptr;
}

void HomeBuoyancyManager::SetSpecificFollowHeightOffset(engine::Scenode* npcTransform, float followHeight) {
  if (npcTransform == nullptr) return;
  // Adds an unknown unit without callbacks and leaves a known one as it is, so the at() below
  // finds an entry.
  RegisterNpc(npcTransform, {}, {});
  NpcBuoyancyState& state = _npcStates.at(npcTransform->GetInstanceID());
  state.specificFollowHeightOffset = followHeight;
  engine::Component* follower = ResolveFollower(state);
  const HeightFollowerLink* link = HeightFollowerLink::Current();
  // The value is already stored for later area changes; from here on it is only a matter of
  // applying it at once to a unit that is over a building or bridge.
  if (!_isReady || follower == nullptr || link == nullptr || state.currentAreaIndex < 0) return;
  if (static_cast<std::size_t>(state.currentAreaIndex) >= _config->areas.size()) return;
  const BuoyancyAreaType type = _config->areas[state.currentAreaIndex].areaType;
  if (type == BuoyancyAreaType::Building || type == BuoyancyAreaType::Bridge) {
    link->SetFollowHeightOffset(*follower, ResolveFollowHeightOffset(state, type));
  }
}

void HomeBuoyancyManager::SetPriorityOverrides(std::optional<std::map<int, int>> overrides) {
  // Replaces the whole table; nullopt restores the default ranks. The next pass already uses it.
  _priorityOverrides = std::move(overrides);
}

// ---- Area lookup ----

int HomeBuoyancyManager::PriorityOf(BuoyancyAreaType type) const {
  const int value = static_cast<int>(type);
  if (_priorityOverrides) {
    if (auto it = _priorityOverrides->find(value); it != _priorityOverrides->end()) return it->second;
  }
  // By default the kind's number is its rank, so where areas overlap land (3) beats bridge (2),
  // building (1) and water (0).
  return value >= 0 && value <= 3 ? value : -1;
}

// Turns the point into the rectangle's own axes and compares it with the half extents, edges
// included. With center (3, 4), size (10, 2) and rotation 90, the point (3, 8) has offset (0, 4),
// which becomes (-4, 0): inside, as 4 <= 5 and 0 <= 1. Unrotated it would be outside, as 4 > 1.
bool HomeBuoyancyManager::PointInRotatedRect(const engine::Vector2& point, const BuoyancyAreaData& area) {
  float dx = point.x - area.center.x;
  float dz = point.y - area.center.y;
  float a = std::fmod(area.rotationY, 360.0f);
  // fmod keeps the sign of its input, so -90 becomes 270.
  if (a < 0.0f) a += 360.0f;
  if (!Approximately(a, 0.0f) && !Approximately(a, 360.0f)) {
    const float radians = a * 3.14159265358979f / 180.0f;
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float x = dx * c - dz * s;
    const float z = dx * s + dz * c;
    dx = x;
    dz = z;
  }
  return std::fabs(dx) <= area.size.x * 0.5f && std::fabs(dz) <= area.size.y * 0.5f;
}

int HomeBuoyancyManager::QueryAreaIndex(const engine::Vector3& p) const {
  const HomeBuoyancyConfig* config = _config.Get();
  if (config == nullptr || config->areas.empty()) return -1;
  // Bit 0 is the x side and bit 1 the z side: with both midpoints at 0, the point x = -3, z = 5
  // gives list 2. A point on a midline belongs to the upper side. Only this one list is searched,
  // so an area that crosses a midline must be named in the list of every quadrant it reaches.
  const std::size_t q = (p.z >= _midZ ? 2u : 0u) + (p.x >= _midX ? 1u : 0u);
  if (q >= config->quadrants.size()) return -1;
  int best = -1;
  int bestPriority = -1;
  const engine::Vector2 point(p.x, p.z);
  for (std::int32_t i : config->quadrants[q].areaIndices) {
    // Authored indices are not checked at load, so bad ones are skipped here.
    if (i < 0 || static_cast<std::size_t>(i) >= config->areas.size()) continue;
    const BuoyancyAreaData& area = config->areas[i];
    if (!PointInRotatedRect(point, area)) continue;
    const int priority = PriorityOf(area.areaType);
    // On equal rank the area listed first wins. Since the search starts at -1, a kind ranked -1 or
    // lower is never chosen; an override of 3 to -1 takes land out.
    if (priority > bestPriority) {
      best = i;
      bestPriority = priority;
    }
  }
  return best;
}

// ---- Applying ----

float HomeBuoyancyManager::ResolveFollowHeightOffset(const NpcBuoyancyState& state, BuoyancyAreaType type) const {
  // The value -100 means "none set", so passing it to SetSpecificFollowHeightOffset brings the
  // shared offset back. Zero is a real offset and is used as it is.
  if (Approximately(state.specificFollowHeightOffset, DEFAULT_SPECIFIC_FOLLOW_HEIGHT_OFFSET)) {
    return type == BuoyancyAreaType::Bridge ? _bridgeHeightOffset : _buildingHeightOffset;
  }
  return state.specificFollowHeightOffset;
}

// Expects an index from QueryAreaIndex on the current config, because it isn't checked against the
// list again. Water and land clear the target and set the unfollow offset; buildings and bridges
// set a target and the follow offset.
void HomeBuoyancyManager::ApplyBuoyancy(NpcBuoyancyState& state, int areaIndex) {
  engine::Component* follower = state.followComp.Get();
  const HeightFollowerLink* link = HeightFollowerLink::Current();
  if (follower == nullptr || link == nullptr) return;
  // Over no area at all, the unit is treated as on land.
  const BuoyancyAreaType type = areaIndex >= 0 ? _config->areas[areaIndex].areaType : BuoyancyAreaType::Land;
  switch (type) {
    case BuoyancyAreaType::Water:
      link->SetTargetTransform(*follower, nullptr);
      link->SetUnFollowHeightOffset(*follower, _waterOffset);
      break;
    case BuoyancyAreaType::Building:
      // Without the driver the lookup could only give null, which would clear the target; leaving
      // early keeps the follower as it was.
      if (!link->HasDriver()) break;
      link->SetTargetTransform(*follower, link->GetBuildTransform(_config->areas[areaIndex].buildingId));
      link->SetFollowHeightOffset(*follower, ResolveFollowHeightOffset(state, type));
      break;
    case BuoyancyAreaType::Bridge:
      if (!link->HasDriver()) break;
      link->SetTargetTransform(*follower, link->GetBridgeTransform(_config->areas[areaIndex].bridgePath));
      link->SetFollowHeightOffset(*follower, ResolveFollowHeightOffset(state, type));
      break;
    case BuoyancyAreaType::Land:
      link->SetTargetTransform(*follower, nullptr);
      link->SetUnFollowHeightOffset(*follower, _landHeightOffset);
      break;
    default:
      break;
  }
}

// ---- The pass ----

void HomeBuoyancyManager::Update() {
  if (!_isReady || _npcStates.empty() || _config == nullptr) return;
  _deadKeys.clear();
  _passKeys.clear();
  for (const auto& entry : _npcStates) _passKeys.push_back(entry.first);
  for (engine::InstanceId key : _passKeys) {
    auto it = _npcStates.find(key);
    if (it == _npcStates.end()) continue;  // removed by an earlier unit's callback
    NpcBuoyancyState& state = it->second;
    engine::Scenode* unit = state.npcTransform.Get();
    if (unit == nullptr) {
      _deadKeys.push_back(key);
      continue;
    }
    // The area is not recorded for a unit without a follower, so the change is applied and
    // reported once one is found.
    if (ResolveFollower(state) == nullptr) continue;
    const int index = QueryAreaIndex(unit->position());
    // A new unit starts at -1, so over no area it is left alone until it enters one.
    if (index == state.currentAreaIndex) continue;
    const int oldIndex = state.currentAreaIndex;
    const BuoyancyAreaType oldType = state.currentAreaType;
    ApplyBuoyancy(state, index);
    // Recorded before the callbacks run, so a script that asks for the state from inside one sees
    // the new area.
    state.currentAreaIndex = index;
    state.currentAreaType = index >= 0 ? _config->areas[index].areaType : BuoyancyAreaType::Land;
    // The callbacks may change the map: copy them out and read the state again afterwards.
    const AreaCallback onAreaChanged = state.onAreaChanged;
    CallGuarded(onAreaChanged, oldIndex, index, "onAreaChanged");
    // The callback may have removed this unit or called Clear, which leaves `state` dangling; only
    // a fresh lookup may be used from here on.
    it = _npcStates.find(key);
    if (it == _npcStates.end()) continue;
    const BuoyancyAreaType newType = it->second.currentAreaType;
    // Going from one building to another changes the index but not the type, so only the first
    // callback runs. The same holds for a new unit entering water, as its type starts as Water.
    if (oldType != newType) {
      const AreaCallback onAreaTypeChanged = it->second.onAreaTypeChanged;
      CallGuarded(onAreaTypeChanged, static_cast<int>(oldType), static_cast<int>(newType), "onAreaTypeChanged");
    }
  }
  // Units whose node is gone are dropped without any callback.
  for (engine::InstanceId key : _deadKeys) _npcStates.erase(key);
}

}  // namespace vg::home
