/*
 * Registers UIWrapItemFollow in one chained call, with a required RectTransform, at most one
 * instance per object, and six fields by name. The strings are the field keys and the member
 * pointers the storage; the compiler checks only the pointers, so a renamed member leaves its key
 * as it was.
 */
#include "ui/lists/ListFollowTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/lists/UIWrapDataContent.h"
#include "ui/lists/UIWrapItemFollow.h"

namespace vg::ui {

void RegisterListFollowTypes() {
  engine::TypeRegistry::Instance()
      .Register<UIWrapItemFollow, engine::UIBehaviour>("UIWrapItemFollow")
      .Attribute(engine::RequireComponent::Of<engine::RectTransform>())
      .Attribute(engine::DisallowMultipleComponent{})
      .Field("m_ScrollRect", &UIWrapItemFollow::m_ScrollRect)
      .Field("m_ViewRect", &UIWrapItemFollow::m_ViewRect)
      .Field("m_WrapDataContent", &UIWrapItemFollow::m_WrapDataContent)
      .Field("m_RectTransform", &UIWrapItemFollow::m_RectTransform)
      .Field("m_XYBounds", &UIWrapItemFollow::m_XYBounds)
      .Field("m_FollowIndex", &UIWrapItemFollow::m_FollowIndex);
}

}  // namespace vg::ui
