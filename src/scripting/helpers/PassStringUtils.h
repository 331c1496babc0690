#pragma once
// Setters that take a string by its StringContainer id, so a script passes a string across once
// and then only integers. A freed or never issued id gives no string: text setters set an empty
// text, colour setters opaque white, the sprite setter releases the sprite.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "scripting/binding/LuaStack.h"

namespace vg::engine {
class Image;
class SpriteRenderer;
class Text;
}  // namespace vg::engine
namespace vg::widgets {
class SpriteAnimation;
}  // namespace vg::widgets
namespace vg::worldrender {
class InstancingLine;
class LowSpriteAdvancedRenderer;
class TextMeshRenderer;
}  // namespace vg::worldrender

namespace vg::scripting {

class PassStringUtils {
 public:
  static int AddString(const std::string& text);
  static void RemoveString(int id);
  static std::optional<std::string> GetString(int id);
  static void ClearAllStrings();

  static void SetText(Required<engine::Text> text, int id);
  static void SetGlyphora(Required<worldrender::TextMeshRenderer> text, int id);
  // The string as a sprite address (an empty or freed one releases the sprite).
  static void SetSprite(Required<worldrender::LowSpriteAdvancedRenderer> renderer, int id, bool isNativeSize);
  static void SetSprite(Required<engine::SpriteRenderer> renderer, int id);
  static void SetSprite(Required<engine::Image> image, int id, bool isNativeSize);
  // The string as the clip name; nothing for a missing animation.
  static void ForcePlaySpriteAnimation(Guarded<widgets::SpriteAnimation> animation, int id, bool flipX);
  static void SetSpriteRendererHexColor(Required<engine::SpriteRenderer> renderer, int id);
  static void SetInstancingLineHexColor(const std::shared_ptr<worldrender::InstancingLine>& line, int id);
  static void SetGlyColor(Guarded<worldrender::TextMeshRenderer> text, int id);

  // `length` UTF-8 characters of `text` from character `startIndex` (0-based); a character is
  // never split. Throws LuaError when the range passes the text's end or is negative.
  static std::string Substring(std::string_view text, int startIndex, int length);

  // The colour of a colour text, or opaque white when it does not parse (or is absent).
  static engine::Color ColorOrWhite(const std::string* text);
};

}  // namespace vg::scripting
