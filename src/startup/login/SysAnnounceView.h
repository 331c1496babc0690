#pragma once
// The notice panel: the reply's time and content in a scroll view, over the login screen at
// sorting order `top`. Closing hides it (alpha 0, no input); it is not destroyed. Server text is
// shown as it came (the labels interpret no markup).

#include <string>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "startup/login/SysAnnounceCtrl.h"

namespace vg::startup {

class SysAnnounceView final : public engine::Behaviour {
 public:
  int top = 6000;
  std::string m_scrollRectPath = "Panel/Scroll";
  std::string title_textPath = "Panel/Title";
  std::string time_textPath = "Panel/Time";
  std::string context_textPath = "Panel/Scroll/Viewport/Content/Text";
  std::string contentSizeFitterPath = "Panel/Scroll/Viewport/Content";
  std::string m_closeBtnPath = "Panel/CloseBtn";
  LoginSysModel loginSysModel;

  void InitView(const LoginSysModel& model);
  void Show();
  void Hide();
  void OnClickCloseBtn();
  void SetCanvasGroup(bool isVisible);
  void Clear();

  engine::Text* TimeText() const { return time_text.Get(); }
  engine::Text* ContextText() const { return context_text.Get(); }
  engine::Canvas* PanelCanvas() const { return m_canvas.Get(); }
  engine::CanvasGroup* Group() const { return canvasGroup.Get(); }
  engine::Button* CloseButton() const { return m_closeBtn.Get(); }


 private:
  void Resolve();
  bool m_Resolved = false;

  engine::Ref<engine::ScrollRect> m_scrollRect;
  engine::Ref<engine::Text> title_text;
  engine::Ref<engine::Text> time_text;
  engine::Ref<engine::Text> context_text;
  engine::Ref<engine::ContentSizeFitter> contentSizeFitter;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Canvas> m_canvas;
  engine::Ref<engine::Button> m_closeBtn;
};

}  // namespace vg::startup
