/*
 * Tells the type registry about the list item and data source classes, giving for each its class
 * name, its base type, its attributes and the fields known by name. UIWrapItem is registered ahead
 * of LuaTableWrapItemV2 and UIWrapDataContent ahead of LuaTableWrapDataContentV2, so a base is in
 * place before the type that names it.
 */
#include "ui/lists/ListDataTypes.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "ui/lists/LuaTableWrapDataContentV2.h"
#include "ui/lists/LuaTableWrapItemV2.h"
#include "ui/lists/UIWrapDataContent.h"
#include "ui/lists/UIWrapItem.h"

namespace vg::ui {

void RegisterListDataTypes() {
  using engine::DisallowMultipleComponent;
  using engine::RequireComponent;
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<UIWrapItem, engine::UIBehaviour>("UIWrapItem")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Field("m_Animation", &UIWrapItem::m_Animation)
      .Field("m_ShowAnimClip", &UIWrapItem::m_ShowAnimClip)
      .Field("m_HideAnimClip", &UIWrapItem::m_HideAnimClip);
  // Adds no fields of its own: its callbacks and index are set at run time.
  types.Register<LuaTableWrapItemV2, UIWrapItem>("LuaTableWrapItemV2");
  types.Register<UIWrapDataContent, engine::UIBehaviour>("UIWrapDataContent")
      .Attribute(DisallowMultipleComponent{})
      .Field("m_UIWrapItem", &UIWrapDataContent::m_UIWrapItem);
  types.Register<LuaTableWrapDataContentV2, UIWrapDataContent>("LuaTableWrapDataContentV2")
      .Field("m_AutoSize", &LuaTableWrapDataContentV2::m_AutoSize);
}

}  // namespace vg::ui
