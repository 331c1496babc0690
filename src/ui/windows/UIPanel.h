#pragma once
// A window with a canvas of its own: the root gives it a sorting order on its layer (the type
// from the template, Auto by default; on a Fixed layer its position is `Order`), opaque panels
// hide what lies behind them when the root optimises, and the backdrop settings are kept for
// the scripts. Opening plays the "Open" clip of the animation component (else the template's
// open clip) from its first frame; Destroy plays the close clip and then takes the panel off
// its layer, and ignores the request while anything plays. A panel tells the scripts
// "ON_UI_PANEL_SHOW" / "ON_UI_PANEL_HIDE" instead of the view messages. Main thread.

#include <array>

#include "engine/math/Color.h"
#include "ui/windows/UIView.h"

namespace vg::engine {
class Animation;
class AnimationClip;
class Canvas;
}  // namespace vg::engine

namespace vg::ui {

class UIPanel : public UIView {
 public:
  static constexpr const char* INVALID_ANIMATION_NAME = "TanCuangClose";
  static constexpr const char* OPEN_ANIM_NAME = "Open";
  static constexpr const char* CLOSE_ANIM_NAME = "Close";

  UICanvasType CanvasType() const override { return m_CanvasType; }
  void SetCanvasType(UICanvasType type) { m_CanvasType = type; }
  bool Transparent() const { return m_Transparent; }
  void SetTransparent(bool value) { m_Transparent = value; }
  UIMaskType MaskType() const { return m_MaskType; }
  void SetMaskType(UIMaskType type) { m_MaskType = type; }
  UIMaskBlurColor MaskBlurColor() const { return m_MaskBlurColor; }
  void SetMaskBlurColor(UIMaskBlurColor value) { m_MaskBlurColor = value; }
  bool ShieldMaskClick() const { return m_ShieldMaskClick; }
  void SetShieldMaskClick(bool value) { m_ShieldMaskClick = value; }
  int Order() const { return m_Order; }
  void SetOrder(int order) { m_Order = order; }
  bool AsynLoad() const { return m_AsynLoad; }
  void SetAsynLoad(bool value) { m_AsynLoad = value; }
  bool IsSkipAnim() const { return isSkipAnim; }
  void SetIsSkipAnim(bool value) { isSkipAnim = value; }
  engine::AnimationClip* OpenAnimClip() const;
  void SetOpenAnimClip(engine::AnimationClip* clip);
  engine::AnimationClip* CloseAnimClip() const;
  void SetCloseAnimClip(engine::AnimationClip* clip);

  // The canvas's sorting order; writing makes the canvas override sorting first.
  int SortingOrder();
  void SetSortingOrder(int order);
  // The panel's canvas (added when the template lacks one), cached.
  engine::Canvas* Canvas();
  // The animation component of the object, cached; null without one.
  engine::Animation* Animation();

  // The blur colour's four components, its alpha, and the colour choice as a number.
  std::array<float, 4> GetBlurColor() const;
  float GetBlurColorAlpha() const { return m_BlurColor.a; }
  int GetBlurColorType() const { return static_cast<int>(m_MaskBlurColor); }

  // The backdrop-click callback (empty clears it) and the click binding of the template.
  void SetMaskClick(std::function<void()> callback) { m_clickmask = std::move(callback); }
  void OnPanelMaskClick();
  // Leaves the recycle caches of the root.
  void Release();

  void Show(bool withoutAnim) override;
  void Hide(bool withoutAnim) override;
  void Destroy() override;
  void Awake() override;

  bool isSkipAnim = false;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  friend void RegisterWindowTypes();
  engine::Routine PlayCloseThenClose(engine::Ref<UIPanel> self);

  UICanvasType m_CanvasType = UICanvasType::Auto;
  bool m_Transparent = true;
  UIMaskType m_MaskType = UIMaskType::Default;
  UIMaskBlurColor m_MaskBlurColor = UIMaskBlurColor::Default;
  engine::Color m_BlurColor{0.0f, 0.0f, 0.0f, 0.7f};
  bool m_ShieldMaskClick = false;
  int m_Order = 0;
  engine::Ref<engine::AnimationClip> m_OpenAnimClip;
  engine::Ref<engine::AnimationClip> m_CloseAnimClip;
  bool m_AsynLoad = true;
  std::function<void()> m_clickmask;
  engine::Ref<engine::Animation> m_Animation;
  engine::Ref<engine::Canvas> m_Canvas;
};

}  // namespace vg::ui
