/*
 * Describes the world renderer components to the engine's type registry, giving each a type name,
 * its base and its serialized fields. Each field pairs a string with a pointer to the member
 * itself, so a value written through it bypasses the setters, with their clamping and dirty marks.
 * Code that reads such a field must therefore cope with values that no setter has checked.
 */
#include "worldrender/renderers/RendererTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "worldrender/renderers/AdvancedRenderer.h"
#include "worldrender/renderers/BaseMeshEffect.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"
#include "worldrender/renderers/QuadMeshSprite.h"
#include "worldrender/renderers/RendererOrder.h"
#include "worldrender/renderers/SpriteAdvancedRenderer.h"
#include "worldrender/renderers/SpriteSTModifier.h"
#include "worldrender/renderers/SpriteShadowController.h"

namespace vg::worldrender {

// RendererOrder and RendererOrderGroup name this function as a friend, which is what lets it take
// pointers to their private fields. Its name and signature must stay in step with those
// declarations.
void RegisterRendererTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // Registered ahead of the types below that name it as their base.
  types.Register<AdvancedRenderer, engine::Behaviour>("AdvancedRenderer")
      .Field("m_Color", &AdvancedRenderer::m_Color)
      .Field("m_FlipX", &AdvancedRenderer::m_FlipX)
      .Field("m_FlipY", &AdvancedRenderer::m_FlipY)
      .Field("m_SortingLayerID", &AdvancedRenderer::m_SortingLayerID)
      .Field("m_SortingOrder", &AdvancedRenderer::m_SortingOrder);
  // The sprite itself is not among the fields, so registration alone does not supply one.
  types.Register<SpriteAdvancedRenderer, AdvancedRenderer>("SpriteAdvancedRenderer")
      .Field("m_RenderMode", &SpriteAdvancedRenderer::m_RenderMode)
      .Field("m_Size", &SpriteAdvancedRenderer::m_Size)
      .Field("m_PreserveAspect", &SpriteAdvancedRenderer::m_PreserveAspect)
      .Field("m_FillAmount", &SpriteAdvancedRenderer::m_FillAmount)
      .Field("m_FillDirection", &SpriteAdvancedRenderer::m_FillDirection);
  // Adds no field of its own to those of its base.
  types.Register<LowSpriteAdvancedRenderer, SpriteAdvancedRenderer>("LowSpriteAdvancedRenderer");
  // Named apart from the UI's mesh effect base, which the UI library registers as "BaseMeshEffect"
  // (the registry knows each name once).
  types.Register<BaseMeshEffect, engine::Behaviour>("WorldBaseMeshEffect");
  types.Register<PixelsPerUnitModifier, engine::Behaviour>("PixelsPerUnitModifier")
      .Field("m_PixelsPerUnit", &PixelsPerUnitModifier::m_PixelsPerUnit);
  // The cached renderer is left out because it is looked up on the node when needed.
  types.Register<RendererOrder, engine::Behaviour>("RendererOrder")
      .Field("m_SortingLayerID", &RendererOrder::m_SortingLayerID)
      .Field("m_SortingOrder", &RendererOrder::m_SortingOrder)
      .Field("m_SortingAdditionOrder", &RendererOrder::m_SortingAdditionOrder);
  // The child list is left out because OnEnable collects it anew.
  types.Register<RendererOrderGroup, engine::Behaviour>("RendererOrderGroup")
      .Field("m_SortingOrder", &RendererOrderGroup::m_SortingOrder)
      .Field("m_SortingLayerID", &RendererOrderGroup::m_SortingLayerID);
  types.Register<SpriteShadowController, engine::Behaviour>("SpriteShadowController")
      .Field("m_ShadowCastingMode", &SpriteShadowController::m_ShadowCastingMode)
      .Field("m_ReceiveShadows", &SpriteShadowController::m_ReceiveShadows);
  // Only the settings are listed. The created components, the property block and the dirty and
  // mode flags are state of the running object.
  types.Register<QuadMeshSprite, engine::Behaviour>("QuadMeshSprite")
      .Field("_sprite", &QuadMeshSprite::_sprite)
      .Field("_spriteSize", &QuadMeshSprite::_spriteSize)
      .Field("_flipX", &QuadMeshSprite::_flipX)
      .Field("_flipY", &QuadMeshSprite::_flipY)
      .Field("_spriteColor", &QuadMeshSprite::_spriteColor)
      .Field("_fillAmount", &QuadMeshSprite::_fillAmount)
      .Field("_fillDirection", &QuadMeshSprite::_fillDirection)
      .Field("_sortingLayer", &QuadMeshSprite::_sortingLayer)
      .Field("_orderInLayer", &QuadMeshSprite::_orderInLayer)
      .Field("ForceSpriteRenderer", &QuadMeshSprite::ForceSpriteRenderer);
  types.Register<SpriteSTModifier, engine::Behaviour>("SpriteSTModifier")
      .Field("_tilling", &SpriteSTModifier::_tilling)
      .Field("_offset", &SpriteSTModifier::_offset);
}

}  // namespace vg::worldrender
