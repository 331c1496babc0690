/*
 * Keeps a window's visible flag in step with its canvas group, and hands opening and closing to
 * the UI manager. Opening goes there directly when nothing is left to preload, otherwise through a
 * routine that checks once per frame. Show and Hide are gated by the flag, so repeated calls raise
 * no second event or script message.
 */
#include "ui/windows/UIView.h"

#include <utility>

#include "core/messaging/ScriptMessenger.h"
#include "core/startup/GameManager.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/windows/AspectFullFitter.h"
#include "ui/windows/PreLoadComponent.h"
#include "ui/windows/UIManager.h"

namespace vg::ui {

void UIView::SetOnVisibleChanged(std::shared_ptr<VisibleChanged> event) {
  // Never left null, because Show, Hide and OnVisibleChanged dereference it without a test.
  m_OnVisibleChanged = event ? std::move(event) : std::make_shared<VisibleChanged>();
}

engine::CanvasGroup* UIView::CanvasGroup() {
  if (m_CanvasGroup == nullptr && node() != nullptr) {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = node()->AddComponent<engine::CanvasGroup>();
    m_CanvasGroup = engine::Ref<engine::CanvasGroup>(group);
  }
  return m_CanvasGroup.Get();
}

PreLoadComponent* UIView::preLoadComponent() const { return m_PreLoadComponent.Get(); }

void UIView::Awake() { OnAwake(); }

// The only place the preload component is fetched: an override that skips this makes Open go ahead
// without waiting.
void UIView::OnAwake() { m_PreLoadComponent = engine::Ref<PreLoadComponent>(GetComponent<PreLoadComponent>()); }

void UIView::Open() {
  PreLoadComponent* preload = preLoadComponent();
  if (preload == nullptr || preload->IsDone()) {
    // Clears the visible flag of a window that is already shown; otherwise the next Show would
    // return early and raise nothing.
    Hide(true);
    UIManager::OpenView(this);
    return;
  }
  // Only the alpha changes: the flag stays as it is and no listener hears of the wait.
  RawHide();
  // On the root object, so that the wait goes on while this object is inactive.
  engine::Behaviour* host = core::GameManager::Instance();
  if (host == nullptr) host = this;
  host->StartRoutine(OpenAfterPreload(engine::Ref<UIView>(this)));
}

engine::Routine UIView::OpenAfterPreload(engine::Ref<UIView> self) {
  // With waitFrame 5 the count reaches 0 after the fifth frame and the window opens even if the
  // preload is unfinished; 0 or less still waits one frame.
  int frames = self->waitFrame;
  while (true) {
    co_await engine::NextFrame{};
    // The window may have been destroyed during the wait, so this comes before any use of it.
    if (self == nullptr) co_return;
    PreLoadComponent* preload = self->preLoadComponent();
    --frames;
    if (preload == nullptr || preload->IsDone() || frames <= 0) break;
  }
  self->Hide(true);
  UIManager::OpenView(self.Get());
}

void UIView::Close() { UIManager::CloseView(this); }

void UIView::Destroy() { Close(); }

void UIView::Show(bool /*withoutAnim*/) {
  if (m_IsVisible) return;
  // Set before the callbacks, so a listener that calls Hide from the event is not ignored.
  m_IsVisible = true;
  RawShow();
  if (engine::CanvasGroup* group = CanvasGroup()) group->SetBlocksRaycasts(true);
  EnableFitter(true);
  m_OnVisibleChanged->Invoke(true);
  OnShow();
}

void UIView::Hide(bool /*withoutAnim*/) {
  if (!m_IsVisible) return;
  m_IsVisible = false;
  RawHide();
  // Alpha 0 alone would leave the invisible window catching clicks.
  if (engine::CanvasGroup* group = CanvasGroup()) group->SetBlocksRaycasts(false);
  EnableFitter(false);
  m_OnVisibleChanged->Invoke(false);
  OnHide();
}

void UIView::RawShow() {
  if (engine::CanvasGroup* group = CanvasGroup()) group->SetAlpha(1.0f);
}

void UIView::RawHide() {
  if (engine::CanvasGroup* group = CanvasGroup()) group->SetAlpha(0.0f);
}

void UIView::OnShow() { core::ScriptMessenger::Dispatch("ON_UI_VIEW_SHOW", this); }
void UIView::OnHide() { core::ScriptMessenger::Dispatch("ON_UI_VIEW_HIDE", this); }

void UIView::EnableFitter(bool enabled) {
  if (auto* fitter = GetComponent<AspectFullFitter>()) fitter->SetEnabled(enabled);
}

}  // namespace vg::ui
