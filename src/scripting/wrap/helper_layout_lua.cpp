// Script-facing members of LuaHelper's UI layout family, added to the class table that the
// device family registers. Objects and rects the helper cannot do without are refused when nil
// or destroyed; where a rect is asked for, the node carrying it does as well:
//
//   LuaHelper.SetFullScenePivot(panel)                 -- fills its parent exactly
//   LuaHelper.SetAnchoredPosition(panel, 0, -40)       -- or with the panel's RectTransform
//   LuaHelper.ScrollViewLeftHalfFitter(grid, view, 3)  -- three cells across the left half
//   local scale = LuaHelper.GetGlobleScaleRate()       -- from the scaler on "UICanvas"
#include <string>

#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/wrap/HelperArguments.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::RectTransform;
using engine::Scenode;
using helper_arguments::Bound;

// The rect of a node given where a rect is asked for.
RectTransform* RectCarriedBy(Scenode* node) {
  RectTransform* rect = node->GetComponent<RectTransform>();
  if (rect == nullptr) throw engine::MissingReferenceError("\"" + node->GetName() + "\" has no RectTransform");
  return rect;
}

void SetAnchoredPositionOfRect(RectTransform* rect, float x, float y) { LuaHelper::SetAnchoredPosition(rect, x, y); }
void SetAnchoredPositionOfNode(Scenode* object, float x, float y) { LuaHelper::SetAnchoredPosition(object, x, y); }

// A fitter given the scroll view's node.
template <void (*Fit)(Scenode*, RectTransform*, int)>
void FitterOfNode(Scenode* object, Scenode* scrollView, int itemCount) {
  Fit(object, RectCarriedBy(scrollView), itemCount);
}
}  // namespace

void BindHelperLayoutTypes() {
  ExtendClass<LuaHelper>()
      .Static<Bound<&LuaHelper::SetFullPivot>>("SetFullPivot")
      .Static<Bound<&LuaHelper::SetFullScenePivot>>("SetFullScenePivot")
      .Static<Bound<&LuaHelper::SetCustomUI>>("SetCustomUI")
      .Static<Bound<&LuaHelper::SetRectTransformAxis>>("SetRectTransformAxis")
      .Static<Bound<&LuaHelper::SetRectTransformAxisOfHorizontal>>("SetRectTransformAxisOfHorizontal")
      .Static<Bound<&LuaHelper::SetRectTransformSize>>("SetRectTransformSize")
      .Static<Bound<&LuaHelper::SetAnchoredPositionX>>("SetAnchoredPositionX")
      .Static<Bound<&LuaHelper::SetAnchoredPositionY>>("SetAnchoredPositionY")
      .Static<Bound<&SetAnchoredPositionOfNode>, Bound<&SetAnchoredPositionOfRect>>("SetAnchoredPosition")
      .Static<Bound<&LuaHelper::SetSizeDelta>>("SetSizeDelta")
      .Static<Bound<&LuaHelper::SetImageHeight>>("SetImageHeight")
      .Static<Bound<&LuaHelper::SetImageWidth>>("SetImageWidth")
      .Static<Bound<&LuaHelper::GetImageHeight>>("GetImageHeight")
      .Static<Bound<&LuaHelper::GetImageWidth>>("GetImageWidth")
      .Static<Bound<&LuaHelper::SetCanvasOrder>>("SetCanvasOrder")
      .Static<Bound<&LuaHelper::GetCanvasOrder>>("GetCanvasOrder")
      .Static<Bound<&LuaHelper::SetCanvasGroupVisibleAndBlock>>("SetCanvasGroupVisibleAndBlock")
      .Static<Bound<&LuaHelper::SetGroupPadding>>("SetGroupPadding")
      .Static<Bound<&FitterOfNode<&LuaHelper::ScrollViewLeftHalfFitter>>, Bound<&LuaHelper::ScrollViewLeftHalfFitter>>(
          "ScrollViewLeftHalfFitter")
      .Static<Bound<&FitterOfNode<&LuaHelper::ScrollViewRightHalfFitter>>, Bound<&LuaHelper::ScrollViewRightHalfFitter>>(
          "ScrollViewRightHalfFitter")
      .Static<&LuaHelper::GetResolution>("GetResolution")
      .Static<&LuaHelper::GetGlobleScaleRate>("GetGlobleScaleRate")
      .Static<&LuaHelper::GetDeviceWidth>("GetDeviceWidth")
      .Static<&LuaHelper::GetDeviceHeight>("GetDeviceHeight")
      .Static<&LuaHelper::SetCanvasMatchMode>("SetCanvasMatchMode")
      .Static<Bound<&LuaHelper::GetDropDownVal>>("GetDropDownVal")
      .Static<Bound<&LuaHelper::GetDropDownValSelectIndex>>("GetDropDownValSelectIndex")
      .Static<Bound<&LuaHelper::ResetDropDown>>("ResetDropDown");
}

}  // namespace vg::scripting
