/*
 * Requests atlas sprites through the base loader and supplies its hooks for reading, applying and
 * sizing a renderer's sprite. The native-size wish travels with the request as loader argument 0
 * and is read back after the sprite is on.
 */
#include "worldrender/renderers/LowSpriteAdvancedRendererLoaderMgr.h"

namespace vg::worldrender {

void LowSpriteAdvancedRendererLoaderMgr::SetSprite(
    const engine::Ref<LowSpriteAdvancedRenderer>& renderer, const std::string& atalsName,
    const std::string& spriteName, bool isSetNative) {
  if (!renderer.IsAlive() || atalsName.empty() || spriteName.empty()) return;
  LoadSpriteAtlas(renderer, atalsName, spriteName, {isSetNative});
}

// The pending load is cancelled and the binding removed even for a dead renderer; only clearing
// the sprite needs a live one.
void LowSpriteAdvancedRendererLoaderMgr::RemoveRef(
    const engine::Ref<LowSpriteAdvancedRenderer>& renderer) {
  if (IsAbsent(renderer)) return;
  CancelLoading(renderer);
  RemoveBinding(renderer, {});
  if (LowSpriteAdvancedRenderer* alive = renderer.Get()) alive->SetSprite(nullptr);
}

LowSpriteAdvancedRendererLoaderMgr::AssetRef LowSpriteAdvancedRendererLoaderMgr::GetCurrentAsset(
    const TargetRef& targetObj, const std::string&) {
  return targetObj->sprite();
}

// Returns false when the renderer has died before its sprite arrived.
bool LowSpriteAdvancedRendererLoaderMgr::TryApplyAsset(const TargetRef& targetObj,
                                                       const AssetRef& asset,
                                                       const assets::LoaderArgs&) {
  SpriteAdvancedRenderer* renderer = targetObj.Get();
  if (renderer == nullptr) return false;
  renderer->SetSprite(asset);
  return true;
}

void LowSpriteAdvancedRendererLoaderMgr::OnAssetCommitted(const TargetRef& targetObj,
                                                          const AssetRef&,
                                                          const assets::LoaderArgs& args) {
  // Argument 0 is the isSetNative that SetSprite put in the braces, so both places must agree on
  // its position.
  if (!assets::LoaderArgIsTrue(args, 0)) return;
  if (SpriteAdvancedRenderer* renderer = targetObj.Get()) renderer->SetNativeSize();
}

}  // namespace vg::worldrender
