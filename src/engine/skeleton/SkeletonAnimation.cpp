/*
 * Plays a skeleton through its player, built from the component's settings and advanced by scaled
 * frame time: timeScale 0.5 halves the speed.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/loop/Time.h"

namespace vg::engine {

void SkeletonAnimation::Initialize(bool overwrite) {
  if (m_Player.IsBuilt() && !overwrite) return;
  m_Player.Build(skeletonDataAsset.Get(), initialSkinName, AnimationName, loop);
}

void SkeletonAnimation::ClearState() { m_Player.Reset(); }

void SkeletonAnimation::Update() { m_Player.Advance(Time::deltaTime() * timeScale); }

}  // namespace vg::engine
