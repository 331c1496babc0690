#pragma once
// The second way of choosing what a unit's height follower follows: a unit over a registered
// footprint follows that footprint's floating transform with the building or bridge offset; a
// unit over none holds a fixed height chosen by whether the navigation mesh under it belongs to
// the "Water" area. Units are polled every few frames and looked up again only after moving
// 0.1 units; the scripts hear every change of the water state. Callbacks run after the pass.
// One manager per runtime on a hidden persistent node. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "home/buoyancy/BuoyancyFootprintGrid.h"

namespace vg::home {

class HomeBuoyancyFootprint;

class HomeBuoyancyNavMeshManager final : public engine::Behaviour {
 public:
  static constexpr float DEFAULT_SPECIFIC_FOLLOW_HEIGHT_OFFSET = -100.0f;
  static constexpr float QueryMoveThresholdSqr = 0.01f;

  using WaterCallback = std::function<void(bool)>;

  struct NpcBuoyancyState {
    engine::Ref<engine::Scenode> npcTransform;
    engine::Ref<engine::Component> followComp;
    bool isInWater = false;
    engine::Ref<HomeBuoyancyFootprint> currentFootprint;
    WaterCallback onWaterStateChanged;
    float lastQueryX = 0.0f;
    float lastQueryZ = 0.0f;
    bool hasLastQueryPosition = false;
    float specificFollowHeightOffset = DEFAULT_SPECIFIC_FOLLOW_HEIGHT_OFFSET;
    bool needsApply = false;
    bool needsWaterNotification = false;
  };

  static HomeBuoyancyNavMeshManager* Instance();
  static HomeBuoyancyNavMeshManager* Find();
  static bool HasInstance() { return Find() != nullptr; }

  void SetHeightOffset(float bridgeOffset, float buildingOffset, float landOffset, float waterOffset);
  void ConfigureGrid(float minX, float minZ, float maxX, float maxZ, float cellSize);
  std::int32_t RegisterFootprint(HomeBuoyancyFootprint* footprint);
  void UnregisterFootprint(std::int32_t id);
  HomeBuoyancyFootprint* QueryFootprint(const engine::Vector2& xz) const;
  void SetPollFrameStep(int frameStep) { _pollFrameStep = frameStep; }
  void SetBuoyancyEnabled(bool enabled);
  void RegisterNpc(engine::Scenode* npcTransform, WaterCallback onWaterStateChanged);
  void RegisterNpcs(const std::vector<engine::Scenode*>* npcTransforms, const std::vector<WaterCallback>* callbacks);
  void UnregisterNpc(engine::Scenode* npcTransform);
  void SetSpecificFollowHeightOffset(engine::Scenode* npcTransform, float followHeight);
  void Clear();
  void Reload();

  bool SampleIsInWater(const engine::Vector3& position);
  const NpcBuoyancyState* FindState(const engine::Scenode& npcTransform) const;
  const BuoyancyFootprintGrid* grid() const { return _grid.get(); }
  // How often the navigation mesh has been sampled (for tests of the polling limits).
  int sampleCount() const { return _sampleCount; }

 protected:
  void Update() override;

 private:
  void ApplyBuoyancy(engine::Component* follower, bool isInWater, HomeBuoyancyFootprint* footprint,
                     float specificOffset) const;
  void Apply(NpcBuoyancyState& state) const;
  bool TryResolveFollowComp(NpcBuoyancyState& state) const;

  float _bridgeHeightOffset = 0.0f;
  float _buildingHeightOffset = 0.0f;
  float _landHeightOffset = 0.0f;
  float _waterOffset = 0.0f;
  std::map<engine::InstanceId, NpcBuoyancyState> _npcStates;
  std::vector<engine::InstanceId> _deadKeys;
  std::vector<engine::InstanceId> _pendingChanges;  // keys: states are found again after the pass
  std::unique_ptr<BuoyancyFootprintGrid> _grid;
  std::map<std::int32_t, engine::Ref<HomeBuoyancyFootprint>> _footprints;
  int _waterAreaIndex = -1;
  bool _waterAreaIndexCached = false;
  int _pollFrameStep = 4;
  int _frameCounter = 0;
  bool _buoyancyEnabled = true;
  bool _showGridGizmos = true;
  int _sampleCount = 0;
};

}  // namespace vg::home
