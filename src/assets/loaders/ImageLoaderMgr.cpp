/*
 * Supplies the image steps of the base loader, which does the loading, caching and binding. Both
 * ways of naming a sprite share the image's single empty slot, so the latest call wins; the
 * native-size flag travels as argument 0 until the commit.
 */
#include "assets/loaders/ImageLoaderMgr.h"

namespace vg::assets {

void ImageLoaderMgr::SetSprite(const engine::Ref<engine::Image>& image,
                               const std::string& atalsName, const std::string& spriteName,
                               bool isSetNative) {
  if (!image.IsAlive() || atalsName.empty() || spriteName.empty()) return;
  // The cache key joins both names: atlas "icons" and sprite "coin" give "icons_coin".
  LoadSpriteAtlas(image, atalsName, spriteName, {isSetNative});
}

void ImageLoaderMgr::SetSprite(const engine::Ref<engine::Image>& image, const std::string& address,
                               bool isSetNative) {
  if (!image.IsAlive() || address.empty()) return;
  LoadAsset(image, address, {isSetNative});
}

void ImageLoaderMgr::RemoveRef(const engine::Ref<engine::Image>& image) {
  if (IsAbsent(image)) return;
  CancelLoading(image);
  RemoveBinding(image, {});
  if (engine::Image* alive = image.Get()) alive->SetSprite(nullptr);
}

ImageLoaderMgr::AssetRef ImageLoaderMgr::GetCurrentAsset(const TargetRef& targetObj,
                                                         const std::string&) {
  // The sweep compares this with the cached sprite, so an image given another sprite elsewhere
  // loses its binding.
  return targetObj->sprite();
}

bool ImageLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                   const LoaderArgs&) {
  engine::Image* image = targetObj.Get();
  const engine::Sprite* sprite = asset.Get();
  if (image == nullptr || sprite == nullptr) return false;
  // A sprite with its own outline draws as its mesh, which only looks right at its own aspect.
  const bool meshSprite = sprite->m_VertexCount > 4;
  // Four vertices give false, five give true; setting both flags every time clears what the
  // previous sprite left.
  image->SetUseSpriteMesh(meshSprite);
  image->SetPreserveAspect(meshSprite);
  image->SetSprite(asset);
  return true;
}

void ImageLoaderMgr::OnAssetCommitted(const TargetRef& targetObj, const AssetRef&,
                                      const LoaderArgs& args) {
  if (!LoaderArgIsTrue(args, 0)) return;
  if (engine::Image* image = targetObj.Get()) image->SetNativeSize();
}

}  // namespace vg::assets
