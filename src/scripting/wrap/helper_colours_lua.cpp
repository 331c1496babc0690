// Script-facing members of LuaHelper's colours family, added to the class table that the device
// family registers. Colours come as 0-255 numbers, as engine colours {r, g, b, a} (0-1) or as
// colour texts; the forms of one name are chosen by the argument types:
//
//   LuaHelper.SetImageColor(node, 255, 0, 0, 128)      -- a node: (red, blue, green, alpha)
//   LuaHelper.SetImageColor(image, 0, 255, 0, 255)     -- an image: (red, green, blue, alpha)
//   LuaHelper.SetImageHexColor(image, "#FF8800", 0.5)  -- nothing when the text does not parse
//   node:SetChildrenSpriteRendererColor("#00FF00")
//   text:SetTextAndColor("Ready", "yellow")
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/Lua.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/wrap/HelperArguments.h"
#include "scripting/wrap/Wraps.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"

namespace vg::scripting {

namespace {
using engine::Color;
using engine::Ref;
using NodeRef = LuaHelper::NodeRef;
using OptText = Opt<std::string>;
using helper_arguments::Bound;

// LuaHelper::SetImageColor is overloaded, and the address of an overloaded function cannot be a
// plain template argument. Each form therefore gets its own uniquely named wrapper, which Bound
// can take. This one serves calls whose second argument is an engine colour, with channels from 0
// to 1.
void ImageColorOfNode(NodeRef object, const Color& colour) { LuaHelper::SetImageColor(std::move(object), colour); }
// Blue comes before green here, and the four numbers are forwarded by position, so reordering the
// parameters would change what existing scripts draw. With 0, 255, 0, 255 the node form means
// opaque blue, while the same numbers given to ImageBytes mean opaque green.
void ImageBytesOfNode(NodeRef object, float red, float blue, float green, float alpha) {
  LuaHelper::SetImageColor(std::move(object), red, blue, green, alpha);
}
// Chosen when the first argument is the Image itself instead of its node. The order is the usual
// red, green, blue, alpha, so numbers cannot be copied unchanged between this form and
// ImageBytesOfNode.
void ImageBytes(Ref<engine::Image> image, float red, float green, float blue, float alpha) {
  LuaHelper::SetImageColor(image, red, green, blue, alpha);
}
// The handle is taken by value and moved into the helper, so object must not be read after the
// call. The same holds for the other wrappers that take a NodeRef.
void TextColorOfNode(NodeRef object, const Color& colour) { LuaHelper::SetTextColor(std::move(object), colour); }
// Unlike the image pair, both text forms use red, green, blue, alpha: 0, 255, 0, 255 is green
// whether a script passes the node or the label.
void TextBytesOfNode(NodeRef object, float red, float green, float blue, float alpha) {
  LuaHelper::SetTextColor(std::move(object), red, green, blue, alpha);
}
// Takes the Label reference, so the type of the first argument separates it from TextBytesOfNode,
// whose four numbers are identical.
void TextBytes(Ref<engine::Label> text, float red, float green, float blue, float alpha) {
  LuaHelper::SetTextColor(text, red, green, blue, alpha);
}
// A nil colour text parses as nothing.
void ImageHexColor(Ref<engine::Image> image, OptText colour, float alpha) {
  LuaHelper::SetImageHexColor(image, colour.get(), alpha);
}
// Only the text is wrapped in Opt; alpha is a plain number that travels beside the colour. The
// colour parameter lives until the wrapper returns, so whatever get() refers to inside it stays
// valid for the whole helper call.
void RawImageHexColor(Ref<engine::RawImage> image, OptText colour, float alpha) {
  LuaHelper::SetRawImageHexColor(image, colour.get(), alpha);
}
void SpriteRendererHexString(engine::SpriteRenderer* renderer, OptText colour) {
  LuaHelper::SetSpriteRendererHexString(renderer, colour.get());
}
// Registered twice, as a static of LuaHelper and as a method of Scenode. The node has to stay the
// first parameter, because node:SetChildrenSpriteRendererColor("#00FF00") passes the node itself
// there.
void ChildrenSpriteRendererColor(engine::Scenode* object, OptText colour) {
  LuaHelper::SetChildrenSpriteRendererColor(object, colour.get());
}
// Content and colour have the same type, so swapping them would still compile. The content comes
// first, as in "Ready", "yellow".
void TextAndColor(Ref<engine::Text> text, OptText content, OptText colour) {
  LuaHelper::SetTextAndColor(text, content.get(), colour.get());
}
void ShapanMatShaderColor(Ref<engine::Material> material, OptText colour) {
  LuaHelper::SetShapanMatShaderColor(material, colour.get());
}
// SetShader takes a shader name, not a colour, but needs the same unwrapping of an optional text.
void Shader(engine::Material* material, OptText shaderName) { LuaHelper::SetShader(material, shaderName.get()); }
void LineRendererColor(Ref<engine::LineRenderer> renderer, OptText colour) {
  LuaHelper::UpdateLineRendererColor(renderer, colour.get());
}
void LowSpColor(Ref<worldrender::LowSpriteAdvancedRenderer> renderer, OptText colour) {
  LuaHelper::SetLowSpColor(renderer, colour.get());
}
// The number precedes the colour although the script name mentions the colour first: a call reads
// SetLowSpColorAndValue(renderer, 0.5, "#FF0000").
void LowSpColorAndValue(Ref<worldrender::LowSpriteAdvancedRenderer> renderer, float value, OptText colour) {
  LuaHelper::SetLowSpColorAndValue(renderer, value, colour.get());
}
void SpriteRendererOf(NodeRef object, Ref<engine::Sprite> sprite, float scaleX, float scaleY) {
  LuaHelper::SetSpriteRenderer(std::move(object), sprite, scaleX, scaleY);
}
// The parameter is called transform but holds a node handle, like object in the wrappers around
// it.
void SpriteRendererFlipX(NodeRef transform, Opt<bool> flipX) {
  LuaHelper::SetSpriteRendererFlipX(std::move(transform), flipX.get());
}
void FlashWhite(engine::Scenode* object, Opt<bool> open) { LuaHelper::FlashWhite(object, open.get()); }
// Two texts of one type follow the node: first the name of the child to look for, then the text
// meant for it.
void FindChildAndSetGlyContext(NodeRef object, OptText childName, OptText text) {
  LuaHelper::FindChildAndSetGlyContext(std::move(object), childName.get(), text.get());
}
}  // namespace

void BindHelperColourTypes() {
  ExtendClass<LuaHelper>()
      .Static<Bound<&LuaHelper::SetUITransparency>>("SetUITransparency")
      .Static<Bound<&LuaHelper::SetUIImageTransparency>>("SetUIImageTransparency")
      .Static<Bound<&LuaHelper::SetUITextTransparency>>("SetUITextTransparency")
      .Static<Bound<&LuaHelper::SetUIRawImageTransparency>>("SetUIRawImageTransparency")
      .Static<Bound<&ImageColorOfNode>, Bound<&ImageBytesOfNode>, Bound<&ImageBytes>>("SetImageColor")
      .Static<Bound<&TextColorOfNode>, Bound<&TextBytesOfNode>, Bound<&TextBytes>>("SetTextColor")
      .Static<Bound<&ImageHexColor>>("SetImageHexColor")
      .Static<Bound<&RawImageHexColor>>("SetRawImageHexColor")
      .Static<Bound<&SpriteRendererHexString>>("SetSpriteRendererHexString")
      .Static<Bound<&LuaHelper::SetSpriteRendererAlpha>>("SetSpriteRendererAlpha")
      .Static<Bound<&ChildrenSpriteRendererColor>>("SetChildrenSpriteRendererColor")
      .Static<Bound<&TextAndColor>>("SetTextAndColor")
      .Static<Bound<&ShapanMatShaderColor>>("SetShapanMatShaderColor")
      .Static<Bound<&Shader>>("SetShader")
      .Static<Bound<&LineRendererColor>>("UpdateLineRendererColor")
      .Static<Bound<&LuaHelper::SetLineRendererRect>>("SetLineRendererRect")
      .Static<Bound<&LowSpColor>>("SetLowSpColor")
      .Static<Bound<&LowSpColorAndValue>>("SetLowSpColorAndValue")
      .Static<Bound<&FlashWhite>>("FlashWhite")
      .Static<Bound<&SpriteRendererOf>>("SetSpriteRenderer")
      .Static<Bound<&SpriteRendererFlipX>>("SetSpriteRendererFlipX")
      .Static<Bound<&FindChildAndSetGlyContext>>("FindChildAndSetGlyContext");
  // Called on the value itself as well.
  ExtendClass<engine::Scenode>().Method<Bound<&ChildrenSpriteRendererColor>>("SetChildrenSpriteRendererColor");
  // The wrapper bound as a LuaHelper static serves here too: with the colon call the Text becomes
  // the first argument, and content and colour follow.
  ExtendClass<engine::Text>().Method<Bound<&TextAndColor>>("SetTextAndColor");
}

}  // namespace vg::scripting
