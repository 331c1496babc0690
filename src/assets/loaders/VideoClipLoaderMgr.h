#pragma once
// Puts video clips on video players by address. A player with a clip is stopped before the clip
// changes; with isPlay it plays the new clip once it is on.

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "engine/video/VideoPlayer.h"

namespace vg::assets {

class VideoClipLoaderMgr final
    : public BaseResLoader<VideoClipLoaderMgr, engine::VideoPlayer, engine::VideoClip> {
 public:
  void SetVideoClip(const engine::Ref<engine::VideoPlayer>& videoPlayer, const std::string& address,
                    bool isPlay);
  // Drops the player's binding and pending load and, while it lives, its clip.
  void RemoveRef(const engine::Ref<engine::VideoPlayer>& videoPlayer);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryPrepareAssetApply(const TargetRef& targetObj, const AssetRef& asset,
                            const LoaderArgs& args) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const LoaderArgs& args) override;
  void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                        const LoaderArgs& args) override;
};

}  // namespace vg::assets
