#pragma once
// Shows sprites on world sprite renderers, by address or by atlas and sprite name.

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "engine/packages/PackageAssets.h"
#include "engine/render/SpriteRenderer.h"

namespace vg::assets {

class SpriteRendererLoaderMgr final
    : public BaseResLoader<SpriteRendererLoaderMgr, engine::SpriteRenderer, engine::Sprite> {
 public:
  void SetSprite(const engine::Ref<engine::SpriteRenderer>& spriteRenderer,
                 const std::string& atalsName, const std::string& spriteName);
  void SetSprite(const engine::Ref<engine::SpriteRenderer>& spriteRenderer,
                 const std::string& address);
  // Drops the renderer's binding and pending load and, while it lives, its sprite.
  void RemoveRef(const engine::Ref<engine::SpriteRenderer>& spriteRenderer);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const LoaderArgs& args) override;
};

}  // namespace vg::assets
