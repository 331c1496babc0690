#pragma once
// What the skeleton components share: the skeleton and the animation state made from a data
// asset, the starting skin and animation, and the per-frame step (update the state, pose the
// bones, compute their world transforms).

#include <memory>
#include <string>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace vg::engine {

class SkeletonDataAsset;

namespace skeleton {

class SkeletonPlayer {
 public:
  // Builds a fresh skeleton and state from the asset's data; false (nothing built) without data.
  // `skin` is put on when the data has it ("" takes the data's default skin); `animation`, when
  // not empty, plays on track 0.
  bool Build(SkeletonDataAsset* asset, const std::string& skin, const std::string& animation, bool loop);
  void Reset();
  bool IsBuilt() const { return m_Skeleton != nullptr; }
  void Advance(float delta);

  Skeleton* skeleton() const { return m_Skeleton.get(); }
  AnimationState* state() const { return m_State.get(); }

 private:
  // Shared so that a handler that rebuilds or clears the player inside Advance leaves the running
  // update its objects.
  std::shared_ptr<Skeleton> m_Skeleton;
  std::shared_ptr<AnimationState> m_State;
};

}  // namespace skeleton
}  // namespace vg::engine
