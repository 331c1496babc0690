// The widgets the scripts reach: the sprite address parser, the sprite setters of UI images and
// world sprite renderers (static classes, and methods of those components), and the sprite frame
// animation with its play calls.
#include <string>
#include <utility>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/wrap/Wraps.h"
#include "widgets/AtalsExtUtil.h"
#include "widgets/SpriteAnimation.h"
#include "widgets/SpriteSetterExt.h"

namespace vg::scripting {
namespace {

using widgets::SpriteAnimation;

// GetAddress(address) -> mainAddress, subAddress (both "" for an empty or malformed address).
std::pair<std::string, std::string> GetAddress(const std::string& address) {
  std::pair<std::string, std::string> parts;
  widgets::AtalsExtUtil::GetAddress(address, parts.first, parts.second);
  return parts;
}

void ImageSetSprite(engine::Image* image, const std::string& address, Opt<bool> isNativeSize) {
  widgets::ImageExt::SetSprite(engine::Ref<engine::Image>(image), address, isNativeSize.get());
}
void SpriteRendererSetSprite(engine::SpriteRenderer* renderer, const std::string& address) {
  widgets::SpriteRendererExt::SetSprite(engine::Ref<engine::SpriteRenderer>(renderer), address);
}

bool PlayDefault(SpriteAnimation* self) { return self->Play(); }
bool PlayNamed(SpriteAnimation* self, const std::string& clipName) { return self->Play(clipName); }
bool PlayFlipped(SpriteAnimation* self, const std::string& anim, bool flipX) { return self->Play(anim, flipX); }
bool ForcePlay(SpriteAnimation* self, const std::string& anim, Opt<bool> flipX) {
  return self->ForcePlay(anim, flipX.get());
}
bool SpecificPlay(SpriteAnimation* self, bool isLoop) { return self->SpecificPlay(isLoop); }
void Stop(SpriteAnimation* self, Opt<bool> reset) { self->Stop(reset.get()); }
engine::SpriteRenderer* Renderer(SpriteAnimation* self) { return self->spriteRenderer(); }

}  // namespace

void BindWidgetTypes() {
  BindClass<widgets::AtalsExtUtil>("AtalsExtUtil").Static<&GetAddress>("GetAddress");
  BindClass<widgets::ImageExt>("ImageExt").Static<&ImageSetSprite>("SetSprite");
  BindClass<widgets::SpriteRendererExt>("SpriteRendererExt").Static<&SpriteRendererSetSprite>("SetSprite");
  // The same setters as extension methods of the components.
  ExtendClass<engine::Image>().Method<&ImageSetSprite>("SetSprite");
  ExtendClass<engine::SpriteRenderer>().Method<&SpriteRendererSetSprite>("SetSprite");

  BindClass<SpriteAnimation, engine::Behaviour>("SpriteAnimation")
      .Method<&PlayDefault, &PlayNamed, &PlayFlipped>("Play")
      .Method<&ForcePlay>("ForcePlay")
      .Method<&SpecificPlay>("SpecificPlay")
      .Method<&Stop>("Stop")
      .Property<&SpriteAnimation::isPlaying>("Playing")
      .Property<&Renderer>("SpriteRenderer");
}

}  // namespace vg::scripting
