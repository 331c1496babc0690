// Script-facing members of the list item follower (the followed index and whether it is set up)
// and the item rectangle functions.
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"
#include "ui/lists/UIWrapItemFollow.h"
#include "ui/lists/UIWrapLayoutGroup.h"
#include "ui/lists/UIWrapUtility.h"

namespace vg::scripting {

void BindUiListFollowTypes() {
  using ui::UIWrapItemFollow;
  using ui::UIWrapUtility;
  BindClass<UIWrapItemFollow, engine::Behaviour>("UIWrapItemFollow")
      .Property<&UIWrapItemFollow::FollowIndex, &UIWrapItemFollow::SetFollowIndex>("FollowIndex")
      .Method<&UIWrapItemFollow::IsValid>("IsValid");
  BindClass<UIWrapUtility>("UIWrapUtility")
      .Static<&UIWrapUtility::GetItemRectInRectangle>("GetItemRectInRectangle")
      .Static<&UIWrapUtility::GetInsideItemRectInRectangle>("GetInsideItemRectInRectangle")
      .Static<&UIWrapUtility::FollowItemInsideInRectangle>("FollowItemInsideInRectangle");
}

}  // namespace vg::scripting
