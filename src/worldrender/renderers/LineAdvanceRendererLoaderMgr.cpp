/*
 * Connects line renderers to the shared resource loader: requests go in as an address, and the
 * overridden hooks read, set and size the sprite on the renderer. The native-size choice travels
 * with the request as its only loader argument and is read back after the sprite has been
 * committed.
 */
#include "worldrender/renderers/LineAdvanceRendererLoaderMgr.h"

namespace vg::worldrender {

void LineAdvanceRendererLoaderMgr::SetSprite(const engine::Ref<LineAdvancedRenderer>& renderer,
                                             const std::string& atlasName,
                                             const std::string& spriteName, bool isSetNative) {
  if (!renderer.IsAlive() || atlasName.empty() || spriteName.empty()) return;
  // Atlas "Lines" and sprite "Dash" ask for "Lines[Dash]".
  LoadAsset(renderer, atlasName + "[" + spriteName + "]", {isSetNative});
}

void LineAdvanceRendererLoaderMgr::SetSprite(const engine::Ref<LineAdvancedRenderer>& renderer,
                                             const std::string& address, bool isSetNative) {
  if (!renderer.IsAlive() || address.empty()) return;
  LoadAsset(renderer, address, {isSetNative});
}

void LineAdvanceRendererLoaderMgr::RemoveRef(const engine::Ref<LineAdvancedRenderer>& renderer) {
  if (IsAbsent(renderer)) return;
  CancelLoading(renderer);
  RemoveBinding(renderer, {});
  // The load and the binding are dropped even for a destroyed renderer; only this step needs a
  // live one.
  if (LineAdvancedRenderer* alive = renderer.Get()) alive->SetSprite(nullptr);
}

LineAdvanceRendererLoaderMgr::AssetRef LineAdvanceRendererLoaderMgr::GetCurrentAsset(
    const TargetRef& targetObj, const std::string&) {
  return targetObj->sprite();
}

bool LineAdvanceRendererLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                                 const assets::LoaderArgs&) {
  LineAdvancedRenderer* renderer = targetObj.Get();
  if (renderer == nullptr) return false;
  renderer->SetSprite(asset);
  return true;
}

void LineAdvanceRendererLoaderMgr::OnAssetCommitted(const TargetRef& targetObj, const AssetRef&,
                                                    const assets::LoaderArgs& args) {
  // Argument 0 is the isSetNative flag passed by SetSprite. Sizing waits until here because
  // SetNativeSize measures the sprite the renderer holds at that time.
  if (!assets::LoaderArgIsTrue(args, 0)) return;
  if (LineAdvancedRenderer* renderer = targetObj.Get()) renderer->SetNativeSize();
}

}  // namespace vg::worldrender
