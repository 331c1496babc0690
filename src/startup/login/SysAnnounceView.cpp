/*
 * Fills, shows and hides the notice panel. Resolve() looks up the child components once, and the
 * methods that use them call it first, so they work in whatever order they are called. InitView()
 * writes the reply into a new panel and binds the close button; Show() and Hide() then only switch
 * the canvas group, and Clear() unbinds the button.
 */
#include "startup/login/SysAnnounceView.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::startup {

namespace {

template <class T>
engine::Ref<T> Find(engine::Scenode* root, const std::string& path) {
  // An empty path, a null root or a missing child gives a null reference, which is why each use of
  // a part is guarded by a null check.
  engine::Scenode* found = root != nullptr && !path.empty() ? root->FindChild(path) : nullptr;
  return found != nullptr ? engine::Ref<T>(found->GetComponent<T>()) : nullptr;
}

}  // namespace

void SysAnnounceView::Resolve() {
  if (m_Resolved) return;
  // Set before the lookups, so a part missing at the first call stays null and is not searched for
  // again.
  m_Resolved = true;
  m_scrollRect = Find<engine::ScrollRect>(node(), m_scrollRectPath);
  title_text = Find<engine::Text>(node(), title_textPath);
  time_text = Find<engine::Text>(node(), time_textPath);
  context_text = Find<engine::Text>(node(), context_textPath);
  contentSizeFitter = Find<engine::ContentSizeFitter>(node(), contentSizeFitterPath);
  canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
  m_canvas = engine::Ref<engine::Canvas>(GetComponent<engine::Canvas>());
  m_closeBtn = Find<engine::Button>(node(), m_closeBtnPath);
}

// Adds a click handler on each call, so it belongs to a newly created panel;
// SysAnnounceCtrl::Open() uses Show() for an existing one.
void SysAnnounceView::InitView(const LoginSysModel& model) {
  Resolve();
  if (context_text != nullptr) context_text->SetText(model.content);
  if (time_text != nullptr) time_text->SetText(model.time);
  if (node() != nullptr) node()->SetActive(true);
  // Runs after the text is set and the node is active, so the content height is fitted to the new
  // text.
  if (contentSizeFitter != nullptr) contentSizeFitter->SetLayoutVertical();
  if (m_canvas != nullptr) m_canvas->SetSortingOrder(top);
  if (m_closeBtn != nullptr) {
    engine::Ref<SysAnnounceView> self(this);
    m_closeBtn->onClick.Add([self] {
      if (self != nullptr) self->OnClickCloseBtn();
    });
  }
}

void SysAnnounceView::Show() {
  Resolve();
  SetCanvasGroup(true);
  // Position 1 is the top, so a reopened notice starts at its first line.
  if (m_scrollRect != nullptr) m_scrollRect->SetVerticalNormalizedPosition(1.0f);
  if (m_canvas != nullptr) m_canvas->SetSortingOrder(top);
}

void SysAnnounceView::Hide() { SetCanvasGroup(false); }
void SysAnnounceView::OnClickCloseBtn() { SetCanvasGroup(false); }

void SysAnnounceView::SetCanvasGroup(bool isVisible) {
  Resolve();
  if (canvasGroup == nullptr) return;
  canvasGroup->SetAlpha(isVisible ? 1.0f : 0.0f);
  // Alpha alone would leave an invisible panel catching the clicks meant for the login screen
  // below.
  canvasGroup->SetBlocksRaycasts(isVisible);
  canvasGroup->SetInteractable(isVisible);
}

void SysAnnounceView::Clear() {
  Resolve();
  if (m_closeBtn != nullptr) m_closeBtn->onClick.Clear();
}

}  // namespace vg::startup
