#pragma once
// Shows sprites on line renderers. The atlas form asks for the plain address
// atlasName + "[" + spriteName + "]". With isSetNative the renderer takes the sprite's size
// once the sprite is on.

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "worldrender/renderers/LineAdvancedRenderer.h"

namespace vg::worldrender {

class LineAdvanceRendererLoaderMgr final
    : public assets::BaseResLoader<LineAdvanceRendererLoaderMgr, LineAdvancedRenderer,
                                   engine::Sprite> {
 public:
  void SetSprite(const engine::Ref<LineAdvancedRenderer>& renderer, const std::string& atlasName,
                 const std::string& spriteName, bool isSetNative);
  void SetSprite(const engine::Ref<LineAdvancedRenderer>& renderer, const std::string& address,
                 bool isSetNative);
  // A sprite name passed without isSetNative would silently turn into the flag.
  void SetSprite(const engine::Ref<LineAdvancedRenderer>&, const std::string&,
                 const char*) = delete;
  // Drops the renderer's binding and pending load and, while it lives, its sprite.
  void RemoveRef(const engine::Ref<LineAdvancedRenderer>& renderer);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const assets::LoaderArgs& args) override;
  void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                        const assets::LoaderArgs& args) override;
};

}  // namespace vg::worldrender
