#pragma once
// A window: a scene object whose visibility lives in its canvas group. Open puts it on the
// canvas layer of its type of the UI root (after its preload list, for at most `waitFrame`
// frames), Close takes it off again; the layers decide when it is shown and hidden. Show and
// Hide change the visibility only when it really changes: the canvas group's alpha and raycast
// blocking, the window's screen fitter, OnVisibleChanged, then OnShow / OnHide, which tell the
// scripts ("ON_UI_VIEW_SHOW" / "ON_UI_VIEW_HIDE" with the view). Closing never destroys the
// scene object: its lifetime belongs to whoever made it. Main thread.

#include <functional>
#include <memory>

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"
#include "ui/windows/UICanvasType.h"

namespace vg::engine {
class CanvasGroup;
}

namespace vg::ui {

class PreLoadComponent;

class UIView : public engine::Behaviour {
 public:
  using VisibleChanged = engine::Event<bool>;

  // The layer the window opens on: Follow for a plain view.
  virtual UICanvasType CanvasType() const { return UICanvasType::Follow; }

  bool AutoClose() const { return m_AutoClose; }
  void SetAutoClose(bool value) { m_AutoClose = value; }
  // Raised with the new visibility on every change; scripts may replace it (null makes a new one).
  VisibleChanged& OnVisibleChanged() { return *m_OnVisibleChanged; }
  const std::shared_ptr<VisibleChanged>& OnVisibleChangedEvent() const { return m_OnVisibleChanged; }
  void SetOnVisibleChanged(std::shared_ptr<VisibleChanged> event);
  // The canvas group of the object (added when the template lacks one), cached.
  engine::CanvasGroup* CanvasGroup();
  bool IsVisible() const { return m_IsVisible; }
  PreLoadComponent* preLoadComponent() const;

  // Shows the window on its layer after its preload list.
  void Open();
  // Takes the window off its layer at once, without a close animation.
  void Close();
  // For a plain view the same as Close; a panel plays its close clip first.
  virtual void Destroy();

  virtual void Show(bool withoutAnim);
  virtual void Hide(bool withoutAnim);
  // The canvas group's alpha 1 or 0, nothing else.
  void RawShow();
  void RawHide();
  // Fetches the preload component; run when the object is created.
  virtual void OnAwake();

  void Awake() override;

  // Readable and writable by scripts; nothing in the system calls it.
  std::function<void()> OnForceDestroy;
  // The most frames Open waits for the preload list.
  int waitFrame = 5;

 protected:
  friend void RegisterWindowTypes();
  virtual void OnShow();
  virtual void OnHide();
  bool ReceivesFrameCalls() const override { return false; }

  bool m_AutoClose = true;

 private:
  engine::Routine OpenAfterPreload(engine::Ref<UIView> self);
  void EnableFitter(bool enabled);

  std::shared_ptr<VisibleChanged> m_OnVisibleChanged = std::make_shared<VisibleChanged>();
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<PreLoadComponent> m_PreLoadComponent;
  bool m_IsVisible = false;
};

}  // namespace vg::ui
