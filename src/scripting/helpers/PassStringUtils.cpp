/*
 * Resolves string ids through the current runtime's StringContainer and hands the text on to
 * renderers, UI elements and animations. A script first stores a string with AddString, then
 * passes the returned id to the setters until it removes the string. Plain text setters go through
 * TextOf, which turns a missing string into an empty one, while colour setters use the raw lookup
 * so that a missing string can become white. Substring works directly on the text given and does
 * not touch the table.
 */
#include "scripting/helpers/PassStringUtils.h"

#include "engine/math/ColorUtility.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scripting/helpers/StringContainer.h"
#include "widgets/SpriteAnimation.h"
#include "widgets/SpriteSetterExt.h"
#include "worldrender/lines/InstancingLine.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::scripting {

namespace {
const std::string* Lookup(int id) { return StringContainer::instance().GetString(id); }
// Returns a copy, so the caller's text does not depend on the slot staying filled.
std::string TextOf(int id) {
  const std::string* text = Lookup(id);
  return text != nullptr ? *text : std::string();
}
// The length of the UTF-8 sequence that starts with `lead`; 1 for a stray continuation byte.
std::size_t SequenceLength(unsigned char lead) {
  // Tested from the longest form down, since each lower bound also admits the lead bytes of longer
  // sequences.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

int PassStringUtils::AddString(const std::string& text) { return StringContainer::instance().AddString(text); }
void PassStringUtils::RemoveString(int id) { StringContainer::instance().RemoveString(id); }
// An empty optional means no such string, which keeps a stored empty text distinguishable from a
// freed id.
std::optional<std::string> PassStringUtils::GetString(int id) {
  const std::string* text = Lookup(id);
  if (text == nullptr) return std::nullopt;
  return *text;
}
void PassStringUtils::ClearAllStrings() { StringContainer::instance().ClearAllStrings(); }

void PassStringUtils::SetText(Required<engine::Text> text, int id) { text->SetText(TextOf(id)); }
void PassStringUtils::SetGlyphora(Required<worldrender::TextMeshRenderer> text, int id) { text->SetText(TextOf(id)); }
void PassStringUtils::SetSprite(Required<worldrender::LowSpriteAdvancedRenderer> renderer, int id, bool isNativeSize) {
  renderer->SetSprite(TextOf(id), isNativeSize);
}
void PassStringUtils::SetSprite(Required<engine::SpriteRenderer> renderer, int id) {
  widgets::SpriteRendererExt::SetSprite(engine::Ref<engine::SpriteRenderer>(renderer.get()), TextOf(id));
}
void PassStringUtils::SetSprite(Required<engine::Image> image, int id, bool isNativeSize) {
  widgets::ImageExt::SetSprite(engine::Ref<engine::Image>(image.get()), TextOf(id), isNativeSize);
}
void PassStringUtils::ForcePlaySpriteAnimation(Guarded<widgets::SpriteAnimation> animation, int id, bool flipX) {
  // An id without a string still starts the call, with an empty clip name.
  if (animation) animation->ForcePlay(TextOf(id), flipX);
}

engine::Color PassStringUtils::ColorOrWhite(const std::string* text) {
  engine::Color color = engine::Color::white;
  // Returns white itself, not the local, so the result does not rest on what a failed parse left
  // in it.
  if (text == nullptr || !engine::ColorUtility::TryParseHtmlString(*text, color)) return engine::Color::white;
  return color;
}

void PassStringUtils::SetSpriteRendererHexColor(Required<engine::SpriteRenderer> renderer, int id) {
  renderer->SetColor(ColorOrWhite(Lookup(id)));
}
void PassStringUtils::SetInstancingLineHexColor(const std::shared_ptr<worldrender::InstancingLine>& line, int id) {
  if (line == nullptr) return;
  const std::string* text = Lookup(id);
  // Only a missing string is replaced here; text that is present goes to the line unparsed, as a
  // view of the stored string.
  line->SetColorByString(text != nullptr ? std::string_view(*text) : std::string_view("#FFFFFFFF"));
}
void PassStringUtils::SetGlyColor(Guarded<worldrender::TextMeshRenderer> text, int id) {
  if (text) text->SetColor(ColorOrWhite(Lookup(id)));
}

// Walks the text once, counting characters while tracking bytes. In "aéb", start 1 and length 1
// give begin 1 and stop at byte 3, so the two bytes of "é" are returned.
std::string PassStringUtils::Substring(std::string_view text, int startIndex, int length) {
  if (startIndex < 0 || length < 0) {
    throw LuaError("startIndex " + std::to_string(startIndex) + " and length " + std::to_string(length) +
                   " must not be negative");
  }
  // Byte offsets of the first and the one-past-last character taken.
  std::size_t at = 0;
  int characters = 0;
  std::size_t begin = std::string_view::npos;
  // Widened because the sum of two large ints could overflow.
  const auto target = static_cast<long long>(startIndex) + length;
  while (true) {
    // The start is noted before the end is tested so that length 0 works, and both come before the
    // size test so that a range may finish exactly at the text's end: start 2, length 0 of "ab" is
    // empty, not an error.
    if (characters == startIndex) begin = at;
    if (characters == target) return std::string(text.substr(begin, at - begin));
    if (at >= text.size()) break;
    // A sequence cut short by the end of the text counts as one character and does not step past
    // the end.
    at = std::min(text.size(), at + SequenceLength(static_cast<unsigned char>(text[at])));
    ++characters;
  }
  throw LuaError("startIndex " + std::to_string(startIndex) + " and length " + std::to_string(length) +
                 " pass the end of a text of " + std::to_string(characters) + " characters");
}

}  // namespace vg::scripting
