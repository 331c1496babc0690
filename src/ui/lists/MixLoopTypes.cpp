/*
 * Describes the grid list, its panel listener and its items to the type registry. Each type is one
 * chained Register call, and the field strings are the names scene data uses to fill the list's
 * public members before Awake.
 */
#include "ui/lists/MixLoopTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/lists/MixLoopDataContent.h"
#include "ui/lists/MixLoopItem.h"

namespace vg::ui {

void RegisterMixLoopTypes() {
  using engine::DisallowMultipleComponent;
  using engine::RequireComponent;
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // Show and Hide work through a canvas group, hence the requirement; MixLoopItem::canvasGroup
  // still adds one when the node has none.
  types.Register<MixLoopItem, engine::UIBehaviour>("MixLoopItem")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Attribute(RequireComponent::Of<engine::CanvasGroup>())
      .Attribute(DisallowMultipleComponent{});
  // No fields are listed, as the listener's one data member is a callback that code has to fill.
  types.Register<MixLoopDataContent::RectTransformChangeListener, engine::UIBehaviour>(
           "MixLoopDataContent.RectTransformChangeListener")
      .Attribute(DisallowMultipleComponent{});
  // The entries, pool and follow index are not listed, so they begin at their in-class defaults:
  // no data, follow index -1.
  types.Register<MixLoopDataContent, engine::UIBehaviour>("MixLoopDataContent")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Attribute(DisallowMultipleComponent{})
      .Field("ScrollRect", &MixLoopDataContent::ScrollRect)
      .Field("Viewport", &MixLoopDataContent::Viewport)
      .Field("m_selfAdaptionSpacing", &MixLoopDataContent::m_selfAdaptionSpacing)
      .Field("m_UIWrapItem", &MixLoopDataContent::m_UIWrapItem)
      .Field("m_UseAsyncUpdate", &MixLoopDataContent::m_UseAsyncUpdate)
      .Field("m_AsyncCountMode", &MixLoopDataContent::m_AsyncCountMode)
      .Field("m_AsyncFixedCount", &MixLoopDataContent::m_AsyncFixedCount)
      .Field("m_AsyncFrameInterval", &MixLoopDataContent::m_AsyncFrameInterval)
      .Field("m_ItemsPerFrame", &MixLoopDataContent::m_ItemsPerFrame)
      .Field("specialItemRt", &MixLoopDataContent::specialItemRt)
      .Field("arrowRt", &MixLoopDataContent::arrowRt)
      .Field("specialItem", &MixLoopDataContent::specialItem);
}

}  // namespace vg::ui
