#pragma once
// Shows sprites on UI images, by address or by atlas and sprite name. With isSetNative the image
// takes the sprite's size once the sprite is on.

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "engine/packages/PackageAssets.h"
#include "engine/ui/Image.h"

namespace vg::assets {

class ImageLoaderMgr final : public BaseResLoader<ImageLoaderMgr, engine::Image, engine::Sprite> {
 public:
  void SetSprite(const engine::Ref<engine::Image>& image, const std::string& atalsName,
                 const std::string& spriteName, bool isSetNative);
  void SetSprite(const engine::Ref<engine::Image>& image, const std::string& address,
                 bool isSetNative);
  // A sprite name passed without isSetNative would silently turn into the flag.
  void SetSprite(const engine::Ref<engine::Image>&, const std::string&, const char*) = delete;
  // Drops the image's binding and pending load and, while it lives, its sprite.
  void RemoveRef(const engine::Ref<engine::Image>& image);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const LoaderArgs& args) override;
  void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                        const LoaderArgs& args) override;
};

}  // namespace vg::assets
