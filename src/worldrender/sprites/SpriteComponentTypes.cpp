/*
 * Describes the sprite components to the type registry and converts anchor records to and from
 * JSON. Registration pairs each listed member with the key that scene data uses for it, so a
 * member can be renamed freely while a renamed key no longer matches existing data. The
 * conversions are found by argument-dependent lookup, which is why they sit in the namespace of
 * the types they convert. An anchor item hands its transform on to the transform conversion.
 */
#include "worldrender/sprites/SpriteComponentTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "worldrender/sprites/MeshRadioFitter.h"
#include "worldrender/sprites/SetStaticBatching.h"
#include "worldrender/sprites/SpriteAutoAdpativeBgByTexts.h"
#include "worldrender/sprites/SpriteOverlay.h"
#include "worldrender/sprites/SpritePositionAnchor.h"
#include "worldrender/sprites/SpriteRendererAutoWidthByText.h"
#include "worldrender/sprites/WorldSpaceLayoutGroup.h"

namespace vg::worldrender {

// Anchor records in scene data: {"spriteName": "...", "transformData": {"position": [x, y, z],
// "rotation": [...], "scale": [...]}}; missing members keep their defaults.
void from_json(const nlohmann::json& json, TransformData& data) {
  // Anything but an object, null included, leaves data as the caller passed it.
  if (!json.is_object()) return;
  // Each member is looked up on its own: an object with just a position changes the position and
  // leaves rotation and scale.
  if (auto it = json.find("position"); it != json.end()) it->get_to(data.position);
  if (auto it = json.find("rotation"); it != json.end()) it->get_to(data.rotation);
  if (auto it = json.find("scale"); it != json.end()) it->get_to(data.scale);
}
void to_json(nlohmann::json& json, const TransformData& data) {
  // Writes all three members even at default values, under the same keys that from_json looks up.
  json = {{"position", data.position}, {"rotation", data.rotation}, {"scale", data.scale}};
}
void from_json(const nlohmann::json& json, AnchorItem& item) {
  if (!json.is_object()) return;
  // A spriteName of another type is skipped, since get_to would throw a type_error for a number.
  if (auto it = json.find("spriteName"); it != json.end() && it->is_string()) it->get_to(item.spriteName);
  // No type test is needed here, because the TransformData overload ignores values that are not
  // objects.
  if (auto it = json.find("transformData"); it != json.end()) it->get_to(item.transformData);
}
void to_json(nlohmann::json& json, const AnchorItem& item) {
  json = {{"spriteName", item.spriteName}, {"transformData", item.transformData}};
}

void RegisterSpriteComponentTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  using Bg = SpriteAutoAdpativeBgByTexts;
  // OnBgAdaptiveFinished has no key here, so its listeners have to be attached in code.
  types.Register<Bg, engine::Behaviour>("SpriteAutoAdpativeBgByTexts")
      .Field("m_adaptiveBg", &Bg::m_adaptiveBg)
      .Field("m_referenceTexts", &Bg::m_referenceTexts)
      .Field("m_paddingTop", &Bg::m_paddingTop)
      .Field("m_paddingBottom", &Bg::m_paddingBottom)
      .Field("m_paddingLeft", &Bg::m_paddingLeft)
      .Field("m_paddingRight", &Bg::m_paddingRight)
      .Field("m_adaptVertical", &Bg::m_adaptVertical)
      .Field("m_adaptHorizontal", &Bg::m_adaptHorizontal)
      .Field("m_ClampSize", &Bg::m_ClampSize)
      .Field("m_minSize", &Bg::m_minSize)
      .Field("m_maxSize", &Bg::m_maxSize);
  using Width = SpriteRendererAutoWidthByText;
  // The odd spelling of paddingHidth is part of the data key.
  types.Register<Width, engine::Behaviour>("SpriteRendererAutoWidthByText")
      .Field("text", &Width::text)
      .Field("spriteRenderer", &Width::spriteRenderer)
      .Field("textInterval", &Width::textInterval)
      .Field("paddingWidth", &Width::paddingWidth)
      .Field("paddingHidth", &Width::paddingHidth)
      .Field("maxTextWidth", &Width::maxTextWidth)
      .Field("iconRenderer", &Width::iconRenderer)
      .Field("iconWidth", &Width::iconWidth)
      .Field("iconInterval", &Width::iconInterval)
      .Field("ignoreHeight", &Width::ignoreHeight);
  using Group = WorldSpaceLayoutGroup;
  types.Register<Group, engine::Behaviour>("WorldSpaceLayoutGroup")
      .Field("_direction", &Group::_direction)
      .Field("_spacing", &Group::_spacing)
      .Field("_backgroundImage", &Group::_backgroundImage)
      .Field("_backgroundPadding", &Group::_backgroundPadding)
      .Field("_referenceTexts", &Group::_referenceTexts);
  types.Register<SpriteOverlay, engine::Behaviour>("SpriteOverlay")
      .Field("spriteRenderer", &SpriteOverlay::spriteRenderer)
      .Field("overlaySprite", &SpriteOverlay::overlaySprite)
      .Field("overlayTilingOffset", &SpriteOverlay::overlayTilingOffset)
      .Field("color", &SpriteOverlay::color)
      .Field("autoAspectTiling", &SpriteOverlay::autoAspectTiling);
  types.Register<SpritePositionAnchor, engine::Behaviour>("SpritePositionAnchor")
      .Field("anchorItems", &SpritePositionAnchor::anchorItems)
      .Field("prefabPath", &SpritePositionAnchor::prefabPath);
  // The originScale members are not listed because Start overwrites them with the node's local
  // scale.
  types.Register<MeshRadioFitter, engine::Behaviour>("MeshRadioFitter")
      .Field("originalWidth", &MeshRadioFitter::originalWidth)
      .Field("originalHeight", &MeshRadioFitter::originalHeight);
  // No fields: the component's node is all that its Start uses.
  types.Register<SetStaticBatching, engine::Behaviour>("SetStaticBatching");
}

}  // namespace vg::worldrender
