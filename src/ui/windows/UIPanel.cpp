/*
 * Runs a panel's opening and closing around its animation component and gives the panel a canvas
 * whose sorting order can be set. Show makes the view visible and then starts the open clip.
 * Destroy either asks UIManager to close the view at once or starts a routine that plays the close
 * clip, hides the panel and closes it afterwards. The component and canvas are looked up on first
 * use and cached.
 */
#include "ui/windows/UIPanel.h"

#include "core/messaging/ScriptMessenger.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/base/Failure.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIRoot.h"

namespace vg::ui {

namespace {
// The clip the animation component holds under `name`, else the template's.
engine::AnimationClip* ClipOf(engine::Animation* animation, const char* name,
                              const engine::Ref<engine::AnimationClip>& fallback) {
  // A clip already held by the component wins over the template's, so a prefab with its own "Open"
  // or "Close" clip keeps it.
  if (engine::AnimationState* state = animation->GetState(name); state != nullptr && state->clip() != nullptr) {
    return state->clip().Get();
  }
  return fallback.Get();
}
}  // namespace

engine::AnimationClip* UIPanel::OpenAnimClip() const { return m_OpenAnimClip.Get(); }
void UIPanel::SetOpenAnimClip(engine::AnimationClip* clip) { m_OpenAnimClip = engine::Ref<engine::AnimationClip>(clip); }
engine::AnimationClip* UIPanel::CloseAnimClip() const { return m_CloseAnimClip.Get(); }
void UIPanel::SetCloseAnimClip(engine::AnimationClip* clip) { m_CloseAnimClip = engine::Ref<engine::AnimationClip>(clip); }

engine::Canvas* UIPanel::Canvas() {
  // The canvas is added on demand, so even reading the sorting order can add one to the node.
  if (m_Canvas == nullptr && node() != nullptr) {
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (canvas == nullptr) canvas = node()->AddComponent<engine::Canvas>();
    m_Canvas = engine::Ref<engine::Canvas>(canvas);
  }
  return m_Canvas.Get();
}

engine::Animation* UIPanel::Animation() {
  if (m_Animation == nullptr) m_Animation = engine::Ref<engine::Animation>(GetComponent<engine::Animation>());
  return m_Animation.Get();
}

int UIPanel::SortingOrder() {
  engine::Canvas* canvas = Canvas();
  return canvas != nullptr ? canvas->sortingOrder() : 0;
}

void UIPanel::SetSortingOrder(int order) {
  if (engine::Canvas* canvas = Canvas()) {
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
  }
}

std::array<float, 4> UIPanel::GetBlurColor() const {
  return {m_BlurColor.r, m_BlurColor.g, m_BlurColor.b, m_BlurColor.a};
}

void UIPanel::OnPanelMaskClick() {
  // Backdrop clicks are dropped while any clip plays, so a click during opening or closing does
  // not reach the callback.
  if (engine::Animation* animation = Animation(); animation != nullptr && animation->isPlaying()) return;
  if (m_clickmask) m_clickmask();
}

void UIPanel::Release() {
  UIRoot* root = UIManager::root();
  if (root == nullptr) throw engine::NullReferenceFailure("UIRoot is not initialized.");
  root->RemoveWaitRecylePanel(this);
}

void UIPanel::Awake() {
  UIView::Awake();
  // A close clip with this name counts as none. Destroy then closes the panel without animation,
  // unless the component holds a "Close" clip of its own.
  if (m_CloseAnimClip != nullptr && m_CloseAnimClip->GetName() == INVALID_ANIMATION_NAME) m_CloseAnimClip = nullptr;
}

void UIPanel::Show(bool withoutAnim) {
  // A repeated Show leaves a visible panel alone and does not restart its open clip.
  if (IsVisible()) return;
  UIView::Show(withoutAnim);
  engine::Animation* animation = Animation();
  if (withoutAnim || animation == nullptr) return;
  engine::AnimationClip* clip = ClipOf(animation, OPEN_ANIM_NAME, m_OpenAnimClip);
  if (clip == nullptr) return;
  animation->AddClip(engine::Ref<engine::AnimationClip>(clip), OPEN_ANIM_NAME);
  animation->playAutomatically = true;
  animation->Play(OPEN_ANIM_NAME, engine::PlayMode::StopAll);
  // Applies the first frame of the clip now, so the panel is not drawn in its resting pose before
  // the animation advances.
  animation->Sample();
}

void UIPanel::Hide(bool withoutAnim) {
  if (!IsVisible()) return;
  if (engine::Animation* animation = Animation(); animation != nullptr && animation->IsPlaying(OPEN_ANIM_NAME)) {
    // An open clip cut short is moved to its end and sampled before it stops; otherwise the panel
    // would keep a half-open pose.
    if (engine::AnimationState* state = animation->GetState(OPEN_ANIM_NAME)) state->time = state->length();
    animation->Sample();
    animation->Stop();
  }
  UIView::Hide(withoutAnim);
}

void UIPanel::Destroy() {
  engine::Animation* animation = Animation();
  if (animation == nullptr || isSkipAnim) {
    // The skip request serves one Destroy only; the next one animates again unless the flag is set
    // anew.
    isSkipAnim = false;
    UIManager::CloseView(this);
    return;
  }
  engine::AnimationClip* clip = ClipOf(animation, CLOSE_ANIM_NAME, m_CloseAnimClip);
  // Tested before the isPlaying check below, so a panel without a close clip goes at once even
  // while its open clip is running.
  if (clip == nullptr) {
    UIManager::CloseView(this);
    return;
  }
  if (animation->isPlaying()) return;  // closing, or still opening: the panel stays
  animation->AddClip(engine::Ref<engine::AnimationClip>(clip), CLOSE_ANIM_NAME);
  StartRoutine(PlayCloseThenClose(engine::Ref<UIPanel>(this)));
}

engine::Routine UIPanel::PlayCloseThenClose(engine::Ref<UIPanel> self) {
  if (engine::Animation* animation = self->Animation()) animation->Play(CLOSE_ANIM_NAME, engine::PlayMode::StopAll);
  while (true) {
    // The panel may be destroyed while the routine waits for the next frame, so the reference is
    // checked after every resume, before it is used.
    if (self == nullptr) co_return;
    engine::Animation* animation = self->Animation();
    if (animation == nullptr || !animation->isPlaying()) break;
    co_await engine::NextFrame{};
  }
  self->Hide(false);
  UIManager::CloseView(self.Get());
}

void UIPanel::OnShow() { core::ScriptMessenger::Dispatch("ON_UI_PANEL_SHOW", this); }
void UIPanel::OnHide() { core::ScriptMessenger::Dispatch("ON_UI_PANEL_HIDE", this); }

}  // namespace vg::ui
