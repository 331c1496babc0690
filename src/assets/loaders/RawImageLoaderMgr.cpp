/*
 * Loads a texture onto a raw image by address, carrying the isSetNative flag through the load
 * arguments so that the size is adjusted after the texture is set; RemoveRef undoes this.
 */
#include "assets/loaders/RawImageLoaderMgr.h"

namespace vg::assets {

void RawImageLoaderMgr::SetTexture(const engine::Ref<engine::RawImage>& rawImage,
                                   const std::string& address, bool isSetNative) {
  // An empty address is ignored here and leaves the current texture; clearing it takes RemoveRef.
  if (!rawImage.IsAlive() || address.empty()) return;
  LoadAsset(rawImage, address, {isSetNative});
}

void RawImageLoaderMgr::RemoveRef(const engine::Ref<engine::RawImage>& rawImage) {
  if (IsAbsent(rawImage)) return;
  // The load is cancelled before the texture is cleared, so that a late arrival does not put one
  // back.
  CancelLoading(rawImage);
  RemoveBinding(rawImage, {});
  if (engine::RawImage* alive = rawImage.Get()) alive->SetTexture(nullptr);
}

RawImageLoaderMgr::AssetRef RawImageLoaderMgr::GetCurrentAsset(const TargetRef& targetObj,
                                                               const std::string&) {
  return targetObj->texture().As<engine::Texture2D>();
}

bool RawImageLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                      const LoaderArgs&) {
  engine::RawImage* rawImage = targetObj.Get();
  if (rawImage == nullptr) return false;
  rawImage->SetTexture(asset);
  return true;
}

void RawImageLoaderMgr::OnAssetCommitted(const TargetRef& targetObj, const AssetRef&,
                                         const LoaderArgs& args) {
  if (!LoaderArgIsTrue(args, 0)) return;
  if (engine::RawImage* rawImage = targetObj.Get()) rawImage->SetNativeSize();
}

}  // namespace vg::assets
