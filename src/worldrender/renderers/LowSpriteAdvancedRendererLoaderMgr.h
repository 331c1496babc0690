#pragma once
// Shows atlas sprites on the low-quality sprite renderers. With isSetNative the renderer takes
// the sprite's size once the sprite is on.

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"

namespace vg::worldrender {

class LowSpriteAdvancedRendererLoaderMgr final
    : public assets::BaseResLoader<LowSpriteAdvancedRendererLoaderMgr, LowSpriteAdvancedRenderer,
                                   engine::Sprite> {
 public:
  void SetSprite(const engine::Ref<LowSpriteAdvancedRenderer>& renderer,
                 const std::string& atalsName, const std::string& spriteName, bool isSetNative);
  // Drops the renderer's binding and pending load and, while it lives, its sprite.
  void RemoveRef(const engine::Ref<LowSpriteAdvancedRenderer>& renderer);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const assets::LoaderArgs& args) override;
  void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                        const assets::LoaderArgs& args) override;
};

}  // namespace vg::worldrender
