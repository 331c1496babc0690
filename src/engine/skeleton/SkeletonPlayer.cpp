#include "engine/skeleton/SkeletonPlayer.h"

#include "engine/skeleton/SkeletonDataAsset.h"

namespace vg::engine::skeleton {

bool SkeletonPlayer::Build(SkeletonDataAsset* asset, const std::string& skin, const std::string& animation, bool loop) {
  Reset();
  std::shared_ptr<const SkeletonData> data = asset ? asset->GetSharedSkeletonData(false) : nullptr;
  if (!data) return false;
  m_Skeleton = std::make_shared<Skeleton>(data);
  m_State = std::make_shared<AnimationState>(data);
  const std::string& skinName = skin.empty() ? data->defaultSkinName : skin;
  if (data->FindSkin(skinName)) m_Skeleton->SetSkin(skinName);
  if (!animation.empty()) m_State->SetAnimation(0, animation, loop);
  m_State->Apply(*m_Skeleton);
  m_Skeleton->UpdateWorldTransform();
  return true;
}

void SkeletonPlayer::Reset() {
  // The state first: its Dispose handlers may still look at the skeleton.
  if (m_State) m_State->ClearTracks();
  m_State.reset();
  m_Skeleton.reset();
}

void SkeletonPlayer::Advance(float delta) {
  const std::shared_ptr<AnimationState> state = m_State;
  if (!state) return;
  state->Update(delta);
  // A handler may have cleared or rebuilt the player meanwhile: pose what is there now.
  if (!m_State || !m_Skeleton) return;
  m_State->Apply(*m_Skeleton);
  m_Skeleton->UpdateWorldTransform();
}

}  // namespace vg::engine::skeleton
