#pragma once
// Gives sprite frame animations their default clip by address. An animation with a default clip
// is stopped (reset to its first frame) before the clip changes; with isPlay the new clip plays
// once it is on, looping when asked.

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "widgets/SpriteBaseAnimation.h"

namespace vg::widgets {

class SpriteAnimationClipLoaderMgr final
    : public assets::BaseResLoader<SpriteAnimationClipLoaderMgr, SpriteBaseAnimation,
                                   SpriteAnimationClip> {
 public:
  void SetSpriteAnimationClip(const engine::Ref<SpriteBaseAnimation>& animation,
                              const std::string& address, bool isPlay, bool loop);
  // Drops the animation's binding and pending load and, while it lives, its default clip.
  void RemoveRef(const engine::Ref<SpriteBaseAnimation>& animation);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryPrepareAssetApply(const TargetRef& targetObj, const AssetRef& asset,
                            const assets::LoaderArgs& args) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const assets::LoaderArgs& args) override;
  void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                        const assets::LoaderArgs& args) override;
};

}  // namespace vg::widgets
