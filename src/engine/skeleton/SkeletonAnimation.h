#pragma once
// The world skeleton: a behaviour that plays a skeleton data asset's animations on the engine
// clock. Each Update (while enabled) advances its animation state by Time::deltaTime() ×
// timeScale, poses the skeleton and computes its bones' world transforms; a disabled component
// keeps its pose and time. It builds itself from its data on Awake.
//
// Serialized: "skeletonDataAsset", "initialSkinName", "AnimationName", "loop", "timeScale".

#include <string>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonPlayer.h"

namespace vg::engine {

class SkeletonAnimation final : public Behaviour {
 public:
  Ref<SkeletonDataAsset> skeletonDataAsset;
  std::string initialSkinName;
  // The animation track 0 starts with.
  std::string AnimationName;
  bool loop = false;
  float timeScale = 1;

  // Null until built from data.
  skeleton::AnimationState* AnimationState() const { return m_Player.state(); }
  skeleton::Skeleton* Skeleton() const { return m_Player.skeleton(); }
  bool IsValid() const { return m_Player.IsBuilt(); }

  // Builds the skeleton and state from the data asset; without `overwrite` a built one stays.
  void Initialize(bool overwrite);
  // Drops the skeleton and the state (their entries end).
  void ClearState();

  void Awake() override { Initialize(false); }
  void Update() override;
  void OnDestroy() override { ClearState(); }

 private:
  skeleton::SkeletonPlayer m_Player;
};

}  // namespace vg::engine
