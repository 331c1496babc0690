#pragma once
// Shows sprites on instanced quads, by address or by atlas and sprite name. Quads give their
// sprites back through the sweep only (there is no RemoveRef).

#include <string>

#include "assets/loaders/BaseResLoader.h"
#include "worldrender/renderers/QuadMeshSprite.h"

namespace vg::worldrender {

class QuadMeshSpriteLoaderMgr final
    : public assets::BaseResLoader<QuadMeshSpriteLoaderMgr, QuadMeshSprite, engine::Sprite> {
 public:
  void SetSprite(const engine::Ref<QuadMeshSprite>& image, const std::string& atlasName,
                 const std::string& spriteName);
  void SetSprite(const engine::Ref<QuadMeshSprite>& image, const std::string& address);

 protected:
  AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) override;
  bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                     const assets::LoaderArgs& args) override;
};

}  // namespace vg::worldrender
