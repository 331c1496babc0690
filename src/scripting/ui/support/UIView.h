#pragma once
// A window of the UI framework (placeholder for the real window component). Show and Hide raise
// OnVisibleChanged only when the visibility really changes: after the window's raycast blocking
// is set and before the virtual OnShow / OnHide.

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace vg::scripting {

enum class UICanvasType : int { Follow = 0, Auto = 1, Fixed = 2, GM = 3 };

class UIView : public engine::Behaviour {
 public:
  virtual UICanvasType CanvasType() const { return UICanvasType::Follow; }

  bool IsVisible() const { return m_Visible; }
  // The canvas group's raycast blocking: on while shown.
  bool BlocksRaycasts() const { return m_BlocksRaycasts; }

  void Show();
  void Hide();

  engine::Event<bool> OnVisibleChanged;

 protected:
  virtual void OnShow() {}
  virtual void OnHide() {}

 private:
  void SetVisible(bool visible);

  bool m_Visible = false;
  bool m_BlocksRaycasts = false;
};

}  // namespace vg::scripting
