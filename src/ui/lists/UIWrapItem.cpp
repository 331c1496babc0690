/*
 * Gives a list item its components on demand, its visibility and its two clips. The accessors look
 * a component up on first use and keep the handle, and the canvas group behind Show and Hide and
 * the animation component behind PlayAndSample are added when the node has none.
 */
#include "ui/lists/UIWrapItem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace vg::ui {

engine::RectTransform* UIWrapItem::rectTransform() {
  if (m_Rect == nullptr && node() != nullptr) m_Rect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
  return m_Rect.Get();
}

namespace {

// The component of type T on `node`, added when missing; looked up once and kept in `cache`.
template <class T>
T* CachedOrAdded(engine::Ref<T>& cache, engine::Scenode* node) {
  // Without a node the cache stays empty and null is returned, so the callers here test the result
  // before using it.
  if (cache == nullptr && node != nullptr) {
    T* component = node->GetComponent<T>();
    if (component == nullptr) component = node->AddComponent<T>();
    cache = engine::Ref<T>(component);
  }
  return cache.Get();
}

}  // namespace

engine::CanvasGroup* UIWrapItem::canvasGroup() { return CachedOrAdded(m_CanvasGroup, node()); }

engine::Animation* UIWrapItem::Animation() { return CachedOrAdded(m_Animation, node()); }

void UIWrapItem::Show() {
  if (engine::CanvasGroup* group = canvasGroup()) {
    group->SetAlpha(1.0f);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
  }
}

void UIWrapItem::Hide() {
  if (engine::CanvasGroup* group = canvasGroup()) {
    // Alpha 0 alone would leave an invisible item that still catches touches, so interaction and
    // raycasts go off with it.
    group->SetAlpha(0.0f);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
  }
}

float UIWrapItem::GetHideAnimationLength() const {
  const engine::AnimationClip* clip = m_HideAnimClip.Get();
  return clip != nullptr ? clip->length() : 0.0f;
}

void UIWrapItem::PlayAndSample(const engine::Ref<engine::AnimationClip>& clip, const char* name) {
  // This test comes before Animation(), which adds the component: playing without a clip leaves
  // the node as it was.
  if (clip == nullptr) return;
  engine::Animation* animation = Animation();
  if (animation == nullptr) return;
  // The clip is registered under `name` first, since Play finds clips by name.
  animation->AddClip(clip, name);
  animation->Play(name, engine::PlayMode::StopAll);
  animation->Sample();
}

void UIWrapItem::PlayHideAnimation() { PlayAndSample(m_HideAnimClip, HIDE_ANIM_NAME); }

void UIWrapItem::ResetAnimation() { PlayAndSample(m_ShowAnimClip, SHOW_ANIM_NAME); }

engine::AnimationClip* UIWrapItem::showAnimClip() const { return m_ShowAnimClip.Get(); }
void UIWrapItem::SetShowAnimClip(engine::AnimationClip* clip) { m_ShowAnimClip = engine::Ref<engine::AnimationClip>(clip); }
engine::AnimationClip* UIWrapItem::hideAnimClip() const { return m_HideAnimClip.Get(); }
void UIWrapItem::SetHideAnimClip(engine::AnimationClip* clip) { m_HideAnimClip = engine::Ref<engine::AnimationClip>(clip); }

}  // namespace vg::ui
