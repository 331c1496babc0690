#pragma once
// A window of the UI framework, the one window base of the client: Open puts it on its layer of
// the UI root (shown and active), Close takes it off again (hidden and inactive). Show and Hide
// raise OnVisibleChanged only when the visibility really changes: after the window's raycast
// blocking is set and before the virtual OnShow / OnHide. A panel (UIPanel) is a window that is
// torn down through Destroy before its scene object goes. The scripting layer binds both and
// its visible-changed forwarder listens to OnVisibleChanged. Main thread.

#include <string>

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace vg::ui {

enum class UICanvasType : int { Follow = 0, Auto = 1, Fixed = 2, GM = 3 };

class UIView : public engine::Behaviour {
 public:
  // The layer the window opens on ("Normal" unless the template says otherwise).
  std::string m_Layer = "Normal";

  virtual UICanvasType CanvasType() const { return UICanvasType::Follow; }

  bool IsVisible() const { return m_Visible; }
  // The canvas group's raycast blocking: on while shown.
  bool BlocksRaycasts() const { return m_BlocksRaycasts; }

  void Show();
  void Hide();

  bool IsOpen() const { return m_Open; }
  void Open();
  void Close();

  void OnDestroy() override;

  engine::Event<bool> OnVisibleChanged;

 protected:
  virtual void OnShow() {}
  virtual void OnHide() {}

 private:
  void SetVisible(bool visible);

  bool m_Visible = false;
  bool m_BlocksRaycasts = false;
  bool m_Open = false;
};

class UIPanel : public UIView {
 public:
  // Closes the panel and lets subclasses release what they hold; safe to call twice.
  virtual void Destroy();
  bool IsDestroyed() const { return m_Destroyed; }

 private:
  bool m_Destroyed = false;
};

}  // namespace vg::ui
