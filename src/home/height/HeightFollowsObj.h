#pragma once
// Height following of the units on the floating home base. The scene's one HeightFollowsObj
// keeps the floating transforms of the buildings (by their index under buildingParentTransform
// and by building id, from the "BuildingConfig" table) and of the bridges (by address), which
// the followers look up; and after every update phase it collects the registered followers'
// heights and writes them into their world y with one parallel transform job.
//
// The follower registry (transform list, followers, height buffer, the job's handle) belongs to
// the runtime and outlives the component; the component creates its arrays when enabled and
// frees them when disabled. The list and the buffer are index-aligned and dense (removal swaps
// the last entry in), and grow by doubling from kInitialCapacity. The main thread completes the
// pending job before it touches either of them.

#include <cstdint>
#include <map>
#include <string>

#include "engine/jobs/Jobs.h"
#include "engine/jobs/NativeArray.h"
#include "engine/jobs/TransformAccess.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::home {

class FollowTransformHeightComp;

// World y of follower i = TargetHeights[i]; x and z stay. Destroyed followers are skipped.
struct FollowHeightTransformJob : engine::IJobParallelForTransform<FollowHeightTransformJob> {
  engine::NativeArray<float> TargetHeights;
  void Execute(int index, engine::TransformAccess transform) const {
    if (!transform.isValid()) return;
    const engine::Vector3 p = transform.position();
    transform.SetPosition(engine::Vector3(p.x, TargetHeights[index], p.z));
  }
};

class HeightFollowsObj final : public engine::Behaviour {
 public:
  enum class FollowHeightType : int { Transform = 1, Job = 2 };
  static constexpr int kInitialCapacity = 128;
  static constexpr const char* kBuildingConfig = "BuildingConfig";

  bool enableFollowHeight = true;
  engine::Ref<engine::Scenode> buildingParentTransform;
  FollowHeightType excuteFollowHeightType = FollowHeightType::Job;
  std::map<int, engine::Ref<engine::Scenode>> buildTransforms;       // floating-building index
  std::map<int, engine::Ref<engine::Scenode>> buildId2Transforms;    // building id
  std::map<std::string, engine::Ref<engine::Scenode>> bridgeAdd2Transforms;

  // The active component of the current runtime, or null.
  static HeightFollowsObj* Instance();

  void SwitchIsJobFollowHeight(bool isJob) {
    excuteFollowHeightType = isJob ? FollowHeightType::Job : FollowHeightType::Transform;
  }
  engine::Scenode* GetBuildTransform(int buildId) const;
  void RegisterBridgeTransform(const std::string& bridgeAddress, engine::Scenode* bridgeTransform);
  void UnRegisterBridgeTransform(const std::string& bridgeAddress);
  engine::Scenode* GetBridgeTransform(const std::string& bridgeAddress) const;

  // Followers call these when enabled and when disabled or destroyed. Registering while no
  // transform list exists (no enabled component) does nothing.
  static void RegisterHeightFollower(FollowTransformHeightComp* follower);
  static void UnregisterHeightFollower(FollowTransformHeightComp* follower);

  // The registry, for the tools and the tests: followers registered, capacity of the list and the
  // buffer (0 while they do not exist), a follower's index (-1 when not registered).
  static int FollowerCount();
  static int Capacity();
  static int TargetHeightsLength();
  static int IndexOf(const FollowTransformHeightComp& follower);
  // Waits for the last scheduled height job.
  static void CompleteJob();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  static void InitTransformAccessArray();
  static void Cleanup();
  void initBuildingParents();
  void initBuildConfigs();
};

}  // namespace vg::home
