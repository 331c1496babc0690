#pragma once
// A window of the UI framework: Open puts it on its layer of the UI root (shown and active),
// Close takes it off again (hidden and inactive). A panel (UIPanel) is a window that is torn
// down through Destroy before its scene object goes. Main thread.

#include <string>

#include "scripting/ui/support/UIView.h"

namespace vg::ui {

class UIView : public scripting::UIView {
 public:
  // The layer the window opens on ("Normal" unless the template says otherwise).
  std::string m_Layer = "Normal";

  bool IsOpen() const { return m_Open; }
  void Open();
  void Close();

  void OnDestroy() override;

 private:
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
