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

engine::CanvasGroup* UIWrapItem::canvasGroup() {
  if (m_CanvasGroup == nullptr && node() != nullptr) {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = node()->AddComponent<engine::CanvasGroup>();
    m_CanvasGroup = engine::Ref<engine::CanvasGroup>(group);
  }
  return m_CanvasGroup.Get();
}

engine::Animation* UIWrapItem::Animation() {
  if (m_Animation == nullptr && node() != nullptr) {
    engine::Animation* animation = GetComponent<engine::Animation>();
    if (animation == nullptr) animation = node()->AddComponent<engine::Animation>();
    m_Animation = engine::Ref<engine::Animation>(animation);
  }
  return m_Animation.Get();
}

void UIWrapItem::Show() {
  if (engine::CanvasGroup* group = canvasGroup()) {
    group->SetAlpha(1.0f);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
  }
}

void UIWrapItem::Hide() {
  if (engine::CanvasGroup* group = canvasGroup()) {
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
  if (clip == nullptr) return;
  engine::Animation* animation = Animation();
  if (animation == nullptr) return;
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
