#pragma once
// Chooses, for every unit the scripts register, which kind of ground it stands over by testing
// its position against the configured buoyancy areas, and retargets the unit's height follower
// whenever the area under it changes: a floating building or bridge is followed with its offset,
// water and land hold a fixed height. Two callbacks per unit report each change.
//
// One manager per runtime on a hidden persistent node, created (and its config load started) by
// the first Instance access. Each frame's pass walks a copy of the registered keys, so a callback
// may register or remove units: a removed unit is skipped, a new one is looked at next frame.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/manager/PoolAssetHandle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "home/buoyancy/HomeBuoyancyConfig.h"

namespace vg::home {

class HomeBuoyancyManager final : public engine::Behaviour {
 public:
  static constexpr const char* CONFIG_PATH = "firstpkg/sceneres/home/prefabs/homebuoyancyconfig.asset";
  static constexpr float DEFAULT_SPECIFIC_FOLLOW_HEIGHT_OFFSET = -100.0f;

  using AreaCallback = std::function<void(int, int)>;
  using ConfigHandle = std::shared_ptr<assets::PoolAssetHandle<HomeBuoyancyConfig>>;

  struct NpcBuoyancyState {
    engine::Ref<engine::Scenode> npcTransform;
    engine::Ref<engine::Component> followComp;
    int currentAreaIndex = -1;
    BuoyancyAreaType currentAreaType = BuoyancyAreaType::Water;
    float specificFollowHeightOffset = DEFAULT_SPECIFIC_FOLLOW_HEIGHT_OFFSET;
    AreaCallback onAreaChanged;
    AreaCallback onAreaTypeChanged;
  };

  // The live manager, created on first access.
  static HomeBuoyancyManager* Instance();
  // The live manager when one exists (never creates one).
  static HomeBuoyancyManager* Find();

  void SetHeightOffset(float bridgeOffset, float buildingOffset, float landOffset, float waterOffset);
  void RegisterNpc(engine::Scenode* npcTransform, AreaCallback onAreaChanged, AreaCallback onAreaTypeChanged);
  void RegisterNpcs(const std::vector<engine::Scenode*>* npcTransforms,
                    const std::vector<AreaCallback>* onAreaChanged,
                    const std::vector<AreaCallback>* onAreaTypeChanged);
  void UnregisterNpc(engine::Scenode* npcTransform);
  void SetSpecificFollowHeightOffset(engine::Scenode* npcTransform, float followHeight);
  void SetPriorityOverrides(std::optional<std::map<int, int>> overrides);
  void Clear();
  void Reload();

  int QueryAreaIndex(const engine::Vector3& position) const;
  static bool PointInRotatedRect(const engine::Vector2& point, const BuoyancyAreaData& area);
  int PriorityOf(BuoyancyAreaType type) const;

  bool isReady() const { return _isReady; }
  bool isLoading() const { return _isLoading; }
  const HomeBuoyancyConfig* config() const { return _config.Get(); }
  const NpcBuoyancyState* FindState(const engine::Scenode& npcTransform) const;
  std::size_t npcCount() const { return _npcStates.size(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void LoadConfig();
  void OnConfigLoaded(const ConfigHandle& handle, int loadVersion);
  void OnConfigFailed(int loadVersion);
  void ApplyBuoyancy(NpcBuoyancyState& state, int areaIndex);
  float ResolveFollowHeightOffset(const NpcBuoyancyState& state, BuoyancyAreaType type) const;
  void RecycleConfig();

  engine::Ref<HomeBuoyancyConfig> _config;
  ConfigHandle _configHandle;
  float _midX = 0.0f;
  float _midZ = 0.0f;
  bool _isReady = false;
  bool _isLoading = false;
  int _loadVersion = 0;

  float _bridgeHeightOffset = 0.0f;
  float _buildingHeightOffset = 0.0f;
  float _landHeightOffset = 0.0f;
  float _waterOffset = 0.0f;

  std::map<engine::InstanceId, NpcBuoyancyState> _npcStates;
  std::vector<engine::InstanceId> _deadKeys;
  std::vector<engine::InstanceId> _passKeys;  // the pass's copy of the keys, reused
  std::optional<std::map<int, int>> _priorityOverrides;
};

}  // namespace vg::home
