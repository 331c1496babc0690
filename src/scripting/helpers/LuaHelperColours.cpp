// LuaHelper's colours family: UI graphics, sprites, lines and materials tinted from numbers and
// colour texts, the transparency of whole UI trees, the skinned meshes' flash and the sprite
// renderer's sprite and flip.
#include <string>
#include <vector>

#include "engine/math/ColorUtility.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/helpers/LuaHelperSupport.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"

namespace vg::scripting {

using engine::Color;
using engine::Scenode;

namespace {

// 0-255 channels as the engine's 0-1 ones.
Color FromBytes(float red, float green, float blue, float alpha) {
  // Nothing is clamped: 255 becomes 1, 51 becomes 0.2 and 510 would become 2. The float divisor
  // keeps the fraction.
  return Color(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

// The parsed colour, or opaque white for a text that does not parse.
Color ParsedOrWhite(std::string_view text) {
  // White is put in first and the parse result is not tested, so the fallback relies on a failed
  // parse leaving `colour` as it was.
  Color colour = Color::white;
  engine::ColorUtility::TryParseHtmlString(text, colour);
  return colour;
}

// Every graphic of that kind on the node and below it, inactive ones included, to `alpha`.
template <class G>
void SetAlphaBelow(Scenode& node, float alpha) {
  std::vector<G*> graphics;
  node.GetComponentsInChildren<G>(true, graphics);
  for (G* graphic : graphics) {
    // The whole colour is read, changed and written back so that red, green and blue survive. The
    // alpha replaces the old one and is not multiplied in: graphics at 0.3 and 1 both end at 0.5
    // when `alpha` is 0.5, and their earlier difference is lost.
    Color colour = graphic->color();
    colour.a = alpha;
    graphic->SetColor(colour);
  }
}

// The text's red, green and blue with `alpha`; nothing when it does not parse.
template <class G>
void SetHexColor(G* graphic, std::string_view text, float alpha) {
  Color colour;
  // The null test comes first, so a missing graphic ends the call before any parsing.
  if (graphic == nullptr || !engine::ColorUtility::TryParseHtmlString(text, colour)) return;
  // An alpha written in the text is discarded here: "#FF000080" with `alpha` 1 gives opaque red.
  colour.a = alpha;
  graphic->SetColor(colour);
}

// Folds a missing node and a node without the component into one null result, so callers need a
// single test.
template <class C>
C* ComponentOf(const LuaHelper::NodeRef& object) {
  Scenode* node = object.Get();
  return node != nullptr ? node->GetComponent<C>() : nullptr;
}

}  // namespace

void LuaHelper::SetUITransparency(Scenode* transform, float alpha) {
  // Checked here, although each of the three calls below checks again, so that the error names
  // SetUITransparency and not the first helper it calls.
  helpers::Required(transform, "SetUITransparency");
  SetUIImageTransparency(transform, alpha);
  SetUITextTransparency(transform, alpha);
  SetUIRawImageTransparency(transform, alpha);
}

void LuaHelper::SetUIImageTransparency(Scenode* transform, float alpha) {
  SetAlphaBelow<engine::Image>(helpers::Required(transform, "SetUIImageTransparency"), alpha);
}

void LuaHelper::SetUITextTransparency(Scenode* transform, float alpha) {
  SetAlphaBelow<engine::Label>(helpers::Required(transform, "SetUITextTransparency"), alpha);
}

void LuaHelper::SetUIRawImageTransparency(Scenode* transform, float alpha) {
  SetAlphaBelow<engine::RawImage>(helpers::Required(transform, "SetUIRawImageTransparency"), alpha);
}

void LuaHelper::SetImageColor(NodeRef object, const Color& colour) {
  if (engine::Image* image = ComponentOf<engine::Image>(object)) image->SetColor(colour);
}

void LuaHelper::SetImageColor(NodeRef object, float red, float blue, float green, float alpha) {
  // The parameters arrive as red, blue, green but FromBytes takes red, green, blue, so the names
  // and not the positions must match. A call with (255, 128, 0, 255) gives red 1, green 0 and blue
  // about 0.5. Reordering either list alone would swap two channels for the scripts that call
  // this.
  if (engine::Image* image = ComponentOf<engine::Image>(object)) image->SetColor(FromBytes(red, green, blue, alpha));
}

void LuaHelper::SetImageColor(const engine::Ref<engine::Image>& image, float red, float green, float blue, float alpha) {
  // The same numbers mean another colour in this overload: (255, 128, 0, 255) gives green about
  // 0.5 and blue 0.
  if (engine::Image* live = image.Get()) live->SetColor(FromBytes(red, green, blue, alpha));
}

void LuaHelper::SetTextColor(NodeRef object, const Color& colour) {
  if (engine::Label* label = ComponentOf<engine::Label>(object)) label->SetColor(colour);
}

void LuaHelper::SetTextColor(NodeRef object, float red, float green, float blue, float alpha) {
  if (engine::Label* label = ComponentOf<engine::Label>(object)) label->SetColor(FromBytes(red, green, blue, alpha));
}

void LuaHelper::SetTextColor(const engine::Ref<engine::Label>& text, float red, float green, float blue, float alpha) {
  if (engine::Label* live = text.Get()) live->SetColor(FromBytes(red, green, blue, alpha));
}

void LuaHelper::SetImageHexColor(const engine::Ref<engine::Image>& image, std::string_view colour, float alpha) {
  SetHexColor(image.Get(), colour, alpha);
}

void LuaHelper::SetRawImageHexColor(const engine::Ref<engine::RawImage>& image, std::string_view colour, float alpha) {
  SetHexColor(image.Get(), colour, alpha);
}

void LuaHelper::SetSpriteRendererHexString(engine::SpriteRenderer* renderer, std::string_view colour) {
  // A null renderer raises, while a bad colour text still writes: the sprite turns white with
  // alpha 1. With a good text the alpha comes from the text too, unlike SetHexColor.
  helpers::Required(renderer, "SetSpriteRendererHexString").SetColor(ParsedOrWhite(colour));
}

void LuaHelper::SetSpriteRendererAlpha(const engine::Ref<engine::SpriteRenderer>& renderer, float alpha) {
  engine::SpriteRenderer* live = renderer.Get();
  if (live == nullptr) return;
  Color colour = live->color();
  colour.a = alpha;
  live->SetColor(colour);
}

void LuaHelper::SetChildrenSpriteRendererColor(Scenode* object, std::string_view colour) {
  Scenode& node = helpers::Required(object, "SetChildrenSpriteRendererColor");
  Color parsed;
  // Parsed once before anything is collected, so a bad text leaves all the renderers as they were
  // instead of turning them white.
  if (!engine::ColorUtility::TryParseHtmlString(colour, parsed)) return;
  std::vector<engine::SpriteRenderer*> renderers;
  node.GetComponents<engine::SpriteRenderer>(renderers);
  // One vector is passed to every call, so the loop counts on each call adding to the list and not
  // clearing it; otherwise only the last child's renderers would be tinted. The `false` that
  // leaves out inactive objects applies to the children's subtrees, as the node's own renderers
  // were gathered by the line above.
  for (int i = 0; i < node.childCount(); ++i) node.GetChild(i)->GetComponentsInChildren<engine::SpriteRenderer>(false, renderers);
  for (engine::SpriteRenderer* renderer : renderers) renderer->SetColor(parsed);
}

void LuaHelper::SetTextAndColor(const engine::Ref<engine::Text>& text, const std::string& content, std::string_view colour) {
  engine::Text* live = text.Get();
  if (live == nullptr) return;
  // The content is written before the colour is looked at, so a colour text that does not parse
  // still changes the words and shows them in white.
  live->SetText(content);
  live->SetColor(ParsedOrWhite(colour));
}

void LuaHelper::SetShapanMatShaderColor(const engine::Ref<engine::Material>& material, std::string_view colour) {
  engine::Material* live = material.Get();
  // The property is tested before the write, and the null test has to stay in front of it because
  // HasProperty is called through `live`.
  if (live == nullptr || !live->HasProperty(ColorPropertyName)) return;
  live->SetColor(ColorPropertyName, ParsedOrWhite(colour));
}

void LuaHelper::SetShader(engine::Material* material, std::string_view shaderName) {
  engine::Material& target = helpers::Required(material, "SetShader");
  // When the lookup finds nothing the material keeps its present shader. The reference is local to
  // this `if`, so it can be moved into the material.
  if (engine::Ref<engine::Shader> shader = engine::Shader::Find(shaderName)) target.SetShader(std::move(shader));
}

void LuaHelper::UpdateLineRendererColor(const engine::Ref<engine::LineRenderer>& renderer, std::string_view colour) {
  engine::LineRenderer* live = renderer.Get();
  if (live == nullptr) return;
  const Color parsed = ParsedOrWhite(colour);
  live->SetColors(parsed, parsed);
}

void LuaHelper::SetLineRendererRect(const engine::Ref<engine::LineRenderer>& renderer, engine::Vector2 bottomLeft,
                                    engine::Vector2 topRight) {
  engine::LineRenderer* live = renderer.Get();
  if (live == nullptr) return;
  const float left = bottomLeft.x, bottom = bottomLeft.y, right = topRight.x, top = topRight.y;
  // The corners' y values become z here. For (1, 2) and (4, 6) the points are (1, 0, 2), (4, 0,
  // 2), (4, 0, 6), (1, 0, 6) and (1, 0, 2). The repeated first point draws the fourth side; with
  // four points the outline would stay open on the left.
  const engine::Vector3 points[] = {{left, 0, bottom}, {right, 0, bottom}, {right, 0, top}, {left, 0, top}, {left, 0, bottom}};
  live->SetPositions(points);
}

void LuaHelper::SetLowSpColor(const engine::Ref<worldrender::LowSpriteAdvancedRenderer>& renderer, std::string_view colour) {
  if (worldrender::LowSpriteAdvancedRenderer* live = renderer.Get()) live->SetColor(ParsedOrWhite(colour));
}

void LuaHelper::SetLowSpColorAndValue(const engine::Ref<worldrender::LowSpriteAdvancedRenderer>& renderer, float value,
                                      std::string_view colour) {
  worldrender::LowSpriteAdvancedRenderer* live = renderer.Get();
  if (live == nullptr) return;
  // The fill amount is set whatever the colour text holds; a text that does not parse changes only
  // the tint, to white.
  live->SetFillAmount(value);
  live->SetColor(ParsedOrWhite(colour));
}

void LuaHelper::FlashWhite(Scenode* object, bool open) {
  std::vector<engine::SkinnedMeshRenderer*> renderers;
  // `true` takes in inactive objects, so a part hidden during the flash does not come back with
  // the old switch value.
  helpers::Required(object, "FlashWhite").GetComponentsInChildren<engine::SkinnedMeshRenderer>(true, renderers);
  for (engine::SkinnedMeshRenderer* renderer : renderers) {
    for (const engine::Ref<engine::Material>& material : renderer->materials()) {
      // An empty material slot is skipped and the renderer's other materials still get the value.
      if (material) material->SetFloat("_Switch", open ? 1.0f : 0.0f);
    }
  }
}

void LuaHelper::SetSpriteRenderer(NodeRef object, const engine::Ref<engine::Sprite>& sprite, float scaleX, float scaleY) {
  engine::SpriteRenderer* renderer = ComponentOf<engine::SpriteRenderer>(object);
  // Leaving here also skips the scale, so a node without a sprite renderer is not resized.
  if (renderer == nullptr) return;
  renderer->SetSprite(sprite);
  // Finding a renderer proves that `object` refers to a live node, so it can be used without
  // another test. The local z scale becomes 1 whatever it was before.
  object->SetLocalScale(engine::Vector3(scaleX, scaleY, 1));
}

void LuaHelper::SetSpriteRendererFlipX(NodeRef transform, bool flipX) {
  // Only the renderer's flip flag changes; the node's scale, and with it the children, stays as it
  // is, unlike with FlipX.
  if (engine::SpriteRenderer* renderer = ComponentOf<engine::SpriteRenderer>(transform)) renderer->SetFlipX(flipX);
}

void LuaHelper::FindChildAndSetGlyContext(NodeRef object, std::string_view childName, const std::string& text) {
  Scenode* node = object.Get();
  // An empty text returns before the search, so this method cannot be used to blank a label.
  if (node == nullptr || text.empty()) return;
  Scenode* child = helpers::FindDepthFirst(*node, childName);
  // The search matches by name alone and stops at its first hit. If that child has no package
  // text, nothing is written, even when a later child of the same name has one.
  engine::Text* label = child != nullptr ? child->GetComponent<engine::Text>() : nullptr;
  if (label != nullptr) label->SetText(text);
}

}  // namespace vg::scripting
