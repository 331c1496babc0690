/*
 * Turns requests for an animation's default clip into loads by address and supplies the steps that
 * put a loaded clip on. The play and loop flags travel with the request as loader arguments 0 and
 * 1 and are read back once the clip is on. The prepare, apply and commit steps call Get() again
 * and stop on null, since the animation can be destroyed while its clip loads.
 */
#include "widgets/SpriteAnimationClipLoaderMgr.h"

namespace vg::widgets {

void SpriteAnimationClipLoaderMgr::SetSpriteAnimationClip(
    const engine::Ref<SpriteBaseAnimation>& animation, const std::string& address, bool isPlay,
    bool loop) {
  if (!animation.IsAlive() || address.empty()) return;
  LoadAsset(animation, address, {isPlay, loop});
}

void SpriteAnimationClipLoaderMgr::RemoveRef(const engine::Ref<SpriteBaseAnimation>& animation) {
  if (IsAbsent(animation)) return;
  CancelLoading(animation);
  RemoveBinding(animation, {});
  // A destroyed animation still has its load and binding dropped above; only this write needs it
  // alive.
  if (SpriteBaseAnimation* alive = animation.Get()) alive->m_DefaultClip = nullptr;
}

SpriteAnimationClipLoaderMgr::AssetRef SpriteAnimationClipLoaderMgr::GetCurrentAsset(
    const TargetRef& targetObj, const std::string&) {
  return targetObj->m_DefaultClip;
}

bool SpriteAnimationClipLoaderMgr::TryPrepareAssetApply(const TargetRef& targetObj, const AssetRef&,
                                                        const assets::LoaderArgs&) {
  SpriteBaseAnimation* animation = targetObj.Get();
  if (animation == nullptr) return false;
  // Must come before TryApplyAsset replaces the clip, so that the old clip is the one stopped.
  if (animation->m_DefaultClip.IsAlive()) animation->Stop(true);
  return true;
}

bool SpriteAnimationClipLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                                 const assets::LoaderArgs&) {
  SpriteBaseAnimation* animation = targetObj.Get();
  if (animation == nullptr) return false;
  animation->m_DefaultClip = asset;
  return true;
}

void SpriteAnimationClipLoaderMgr::OnAssetCommitted(const TargetRef& targetObj, const AssetRef&,
                                                    const assets::LoaderArgs& args) {
  if (!assets::LoaderArgIsTrue(args, 0)) return;
  SpriteBaseAnimation* animation = targetObj.Get();
  if (animation == nullptr) return;
  // A missing loop argument counts as false.
  const bool* loop = assets::LoaderArg<bool>(args, 1);
  animation->SpecificPlay(loop != nullptr && *loop);
}

}  // namespace vg::widgets
