/*
 * Loads a sprite onto a world sprite renderer, through an atlas or directly by address, and takes
 * it off again with RemoveRef. The argument list is empty in both cases, as no option travels with
 * the request and TryApplyAsset needs none.
 */
#include "assets/loaders/SpriteRendererLoaderMgr.h"

namespace vg::assets {

void SpriteRendererLoaderMgr::SetSprite(const engine::Ref<engine::SpriteRenderer>& spriteRenderer,
                                        const std::string& atalsName,
                                        const std::string& spriteName) {
  if (!spriteRenderer.IsAlive() || atalsName.empty() || spriteName.empty()) return;
  LoadSpriteAtlas(spriteRenderer, atalsName, spriteName, {});
}

void SpriteRendererLoaderMgr::SetSprite(const engine::Ref<engine::SpriteRenderer>& spriteRenderer,
                                        const std::string& address) {
  // A dead renderer or an empty address makes this a no-op that keeps the present sprite.
  if (!spriteRenderer.IsAlive() || address.empty()) return;
  LoadAsset(spriteRenderer, address, {});
}

void SpriteRendererLoaderMgr::RemoveRef(const engine::Ref<engine::SpriteRenderer>& spriteRenderer) {
  if (IsAbsent(spriteRenderer)) return;
  CancelLoading(spriteRenderer);
  RemoveBinding(spriteRenderer, {});
  // The load and the binding are dropped even for a destroyed renderer; the sprite is reset only
  // while Get() still finds it.
  if (engine::SpriteRenderer* alive = spriteRenderer.Get()) alive->SetSprite(nullptr);
}

SpriteRendererLoaderMgr::AssetRef SpriteRendererLoaderMgr::GetCurrentAsset(
    const TargetRef& targetObj, const std::string&) {
  return targetObj->sprite();
}

bool SpriteRendererLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                            const LoaderArgs&) {
  engine::SpriteRenderer* spriteRenderer = targetObj.Get();
  if (spriteRenderer == nullptr) return false;
  spriteRenderer->SetSprite(asset);
  return true;
}

}  // namespace vg::assets
