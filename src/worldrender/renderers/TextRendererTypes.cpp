/*
 * Enters the text renderer and its mesh effects in the type registry in one pass, tying each
 * string key to the member it fills.
 */
#include "worldrender/renderers/TextRendererTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "worldrender/renderers/Shadow.h"
#include "worldrender/renderers/TextMeshModifier.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::worldrender {

void RegisterTextRendererTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // The base types come first (RegisterRendererTypes) with the shared fields.
  types.Register<TextMeshRenderer, AdvancedRenderer>("TextMeshRenderer")
      .Attribute(engine::RequireComponent::Of<engine::RectTransform>())
      .Field("m_FontData", &TextMeshRenderer::m_FontData)
      .Field("m_Text", &TextMeshRenderer::m_Text);
  // Shadow stands before Outline because Outline names it as its base; the three fields are listed
  // once here and Outline adds none of its own.
  types.Register<Shadow, BaseMeshEffect>("Shadow")
      .Field("m_EffectColor", &Shadow::m_EffectColor)
      .Field("m_EffectDistance", &Shadow::m_EffectDistance)
      .Field("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha);
  types.Register<Outline, Shadow>("Outline");
  types.Register<TextMeshModifier, BaseMeshEffect>("TextMeshModifier")
      .Field("m_Distance", &TextMeshModifier::m_Distance)
      .Field("m_Color", &TextMeshModifier::m_Color);
}

}  // namespace vg::worldrender
