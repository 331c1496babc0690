/*
 * Routes a sprite address to one of three loader calls: release, plain load or atlas load. Both
 * setters share SetByAddress for the choice and differ in the loader manager they use and in the
 * native-size flag, which only images have.
 */
#include "widgets/SpriteSetterExt.h"

#include "assets/loaders/ImageLoaderMgr.h"
#include "assets/loaders/SpriteRendererLoaderMgr.h"
#include "widgets/AtalsExtUtil.h"

namespace vg::widgets {
namespace {

// Splits the address and calls the release, the plain load or the atlas load.
template <class Release, class Plain, class Atlas>
void SetByAddress(const std::string& address, Release release, Plain plain, Atlas atlas) {
  std::string mainAddress;
  std::string subAddress;
  AtalsExtUtil::GetAddress(address, mainAddress, subAddress);
  // Tested first, so an address without a main part releases the sprite whatever the sub part
  // holds. For example, "icon" takes the plain branch and "icons:star" the atlas one, with "icons"
  // and "star".
  if (mainAddress.empty()) {
    release();
  } else if (subAddress.empty()) {
    plain(mainAddress);
  } else {
    atlas(mainAddress, subAddress);
  }
}

}  // namespace

void ImageExt::SetSprite(const engine::Ref<engine::Image>& image, const std::string& address, bool isNativeSize) {
  assets::ImageLoaderMgr& loader = assets::ImageLoaderMgr::Ins();
  // The lambdas capture by reference, which works because SetByAddress runs one of them before it
  // returns and keeps none.
  SetByAddress(
      address, [&] { loader.RemoveRef(image); },
      [&](const std::string& plain) { loader.SetSprite(image, plain, isNativeSize); },
      [&](const std::string& atlas, const std::string& sprite) { loader.SetSprite(image, atlas, sprite, isNativeSize); });
}

void SpriteRendererExt::SetSprite(const engine::Ref<engine::SpriteRenderer>& spriteRenderer,
                                  const std::string& address) {
  assets::SpriteRendererLoaderMgr& loader = assets::SpriteRendererLoaderMgr::Ins();
  SetByAddress(
      address, [&] { loader.RemoveRef(spriteRenderer); },
      [&](const std::string& plain) { loader.SetSprite(spriteRenderer, plain); },
      [&](const std::string& atlas, const std::string& sprite) { loader.SetSprite(spriteRenderer, atlas, sprite); });
}

}  // namespace vg::widgets
