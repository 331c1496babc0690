#pragma once
// Puts audio clips on audio sources by address. A playing source is stopped before its clip
// changes; the optional callback receives the clip once it is on.

#include <functional>
#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "engine/audio/AudioSource.h"

namespace vg::assets {

class AudioClipLoaderMgr final
    : public BaseResLoader<AudioClipLoaderMgr, engine::AudioSource, engine::AudioClip> {
 public:
  using ClipCallback = std::function<void(const engine::Ref<engine::AudioClip>&)>;

  void SetAudioClip(const engine::Ref<engine::AudioSource>& audioSource, const std::string& address,
                    ClipCallback callback = {});
  // Drops the source's binding and pending load and, while it lives, its clip.
  void RemoveRef(const engine::Ref<engine::AudioSource>& audioSource);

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
