/*
 * Feeds sprites to quads by passing each request to the shared loader base and answering its two
 * hooks. Both SetSprite overloads drop a dead quad or an empty name before any load starts. The
 * base then reads the current sprite through GetCurrentAsset and hands over the new one through
 * TryApplyAsset.
 */
#include "worldrender/renderers/QuadMeshSpriteLoaderMgr.h"

namespace vg::worldrender {

void QuadMeshSpriteLoaderMgr::SetSprite(const engine::Ref<QuadMeshSprite>& image,
                                        const std::string& atlasName,
                                        const std::string& spriteName) {
  if (!image.IsAlive() || atlasName.empty() || spriteName.empty()) return;
  LoadSpriteAtlas(image, atlasName, spriteName, {});
}

void QuadMeshSpriteLoaderMgr::SetSprite(const engine::Ref<QuadMeshSprite>& image,
                                        const std::string& address) {
  if (!image.IsAlive() || address.empty()) return;
  LoadAsset(image, address, {});
}

QuadMeshSpriteLoaderMgr::AssetRef QuadMeshSpriteLoaderMgr::GetCurrentAsset(
    const TargetRef& targetObj, const std::string&) {
  // Dereferences the target without a check, so the caller must pass a live quad.
  return targetObj->sprite();
}

bool QuadMeshSpriteLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                            const assets::LoaderArgs&) {
  QuadMeshSprite* quad = targetObj.Get();
  if (quad == nullptr) return false;
  // Takes the overload for a sprite reference; the one for an address would start another load.
  quad->SetSprite(asset);
  return true;
}

}  // namespace vg::worldrender
