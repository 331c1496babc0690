#pragma once
// An item of a virtualised list. Showing and hiding only change the canvas group on its node:
// the node stays active and the item stays alive while its list does, so taking one from the
// pool costs no activation. It may carry a show and a hide clip for the legacy animation component.
// UIWrapItemT<T> receives the data entry of its index and may answer the size of an entry.

#include "engine/object/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class Animation;
class AnimationClip;
class CanvasGroup;
class RectTransform;
}  // namespace vg::engine

namespace vg::ui {

class UIWrapItem : public engine::UIBehaviour {
 public:
  static constexpr const char* SHOW_ANIM_NAME = "Show";
  static constexpr const char* HIDE_ANIM_NAME = "Hide";

  // The node's rectangle and canvas group, looked up once (a missing canvas group is added).
  engine::RectTransform* rectTransform();
  engine::CanvasGroup* canvasGroup();
  // The node's animation component, added when the node has none.
  engine::Animation* Animation();

  // Visible, interactable and blocking raycasts; Hide turns all three off.
  virtual void Show();
  virtual void Hide();

  // The hide clip's length in seconds, 0 without one.
  float GetHideAnimationLength() const;
  // Plays the hide clip (every other clip stopped) and applies its first frame at once.
  void PlayHideAnimation();
  // The same with the show clip.
  void ResetAnimation();

  engine::AnimationClip* showAnimClip() const;
  void SetShowAnimClip(engine::AnimationClip* clip);
  engine::AnimationClip* hideAnimClip() const;
  void SetHideAnimClip(engine::AnimationClip* clip);

  engine::Ref<engine::Animation> m_Animation;

 private:
  friend void RegisterListDataTypes();
  void PlayAndSample(const engine::Ref<engine::AnimationClip>& clip, const char* name);

  engine::Ref<engine::RectTransform> m_Rect;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<engine::AnimationClip> m_ShowAnimClip;
  engine::Ref<engine::AnimationClip> m_HideAnimClip;
};

// An item that shows entries of type T. The size answers are 0 unless an item type overrides
// them; GetSizes takes the width answers on axis 0 and the height answers on axis 1.
template <class T>
class UIWrapItemT : public UIWrapItem {
 public:
  virtual void SetData(const T& data, int index) = 0;
  virtual float GetMinWidth(const T&) { return 0.0f; }
  virtual float GetMinHeight(const T&) { return 0.0f; }
  virtual float GetPreferredWidth(const T&) { return 0.0f; }
  virtual float GetPreferredHeight(const T&) { return 0.0f; }
  virtual float GetFlexibleWidth(const T&) { return 0.0f; }
  virtual float GetFlexibleHeight(const T&) { return 0.0f; }
  // Called every frame while the item shows the entry.
  virtual void OnUpdate(const T&) {}

  void GetSizes(const T& data, int axis, float& min, float& preferred, float& flexible) {
    if (axis == 0) {
      min = GetMinWidth(data);
      preferred = GetPreferredWidth(data);
      flexible = GetFlexibleWidth(data);
    } else {
      min = GetMinHeight(data);
      preferred = GetPreferredHeight(data);
      flexible = GetFlexibleHeight(data);
    }
  }
};

}  // namespace vg::ui
