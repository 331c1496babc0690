/*
 * Show and Hide share one setter that ignores a repeated state.
 */
#include "scripting/ui/support/UIView.h"

namespace vg::scripting {

void UIView::Show() { SetVisible(true); }
void UIView::Hide() { SetVisible(false); }

void UIView::SetVisible(bool visible) {
  if (visible == m_Visible) return;
  // Stored before the event is raised, so a listener calling Show from within a Show returns at
  // the check above.
  m_Visible = visible;
  m_BlocksRaycasts = visible;
  OnVisibleChanged.Invoke(visible);
  if (visible) {
    OnShow();
  } else {
    OnHide();
  }
}

}  // namespace vg::scripting
