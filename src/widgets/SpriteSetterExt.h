#pragma once
// The scripts' sprite setters of UI images and world sprite renderers. An address is a plain
// sprite address or "atlas:sprite" (AtalsExtUtil); an empty or malformed one (the latter logged)
// releases the component's sprite. Missing or destroyed components are passed on to the loader
// managers, which ignore them.

#include <string>

#include "engine/object/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace vg::widgets {

class ImageExt {
 public:
  // With isNativeSize the image takes its sprite's size once the sprite is on.
  static void SetSprite(const engine::Ref<engine::Image>& image, const std::string& address, bool isNativeSize = false);
};

class SpriteRendererExt {
 public:
  static void SetSprite(const engine::Ref<engine::SpriteRenderer>& spriteRenderer, const std::string& address);
};

}  // namespace vg::widgets
