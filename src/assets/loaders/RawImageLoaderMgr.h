#pragma once
// Shows textures on UI raw images by address. With isSetNative the raw image takes the
// texture's size once the texture is on.

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"

namespace vg::assets {

class RawImageLoaderMgr final
    : public BaseResLoader<RawImageLoaderMgr, engine::RawImage, engine::Texture2D> {
 public:
  void SetTexture(const engine::Ref<engine::RawImage>& rawImage, const std::string& address,
                  bool isSetNative);
  // Drops the raw image's binding and pending load and, while it lives, its texture.
  void RemoveRef(const engine::Ref<engine::RawImage>& rawImage);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const LoaderArgs& args) override;
  void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                        const LoaderArgs& args) override;
};

}  // namespace vg::assets
