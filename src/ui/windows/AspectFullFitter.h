#pragma once
// Adapts a window to the screen's proportions. On a tall display (width / height under the
// settings' AspectRatio) it stretches the window over its parent; otherwise the window is a
// centred, full-height column whose width is the design height. It refits when the screen ratio
// changes (one subscription per runtime, made once the first scene is loaded), when it is
// enabled and when its parent changes, and reports each refit through StateChangeEvent(isFull).
// The list of enabled fitters, IsFull and Ratio are kept per runtime. Main thread.

#include <vector>

#include "engine/scene/PersistentEvent.h"
#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::ui {

class AspectFullFitter final : public engine::UIBehaviour, public engine::ILayoutSelfController {
 public:
  static constexpr const char* kStartupHookName = "AspectFullFitter.OnScreenChanged";

  // The full-screen state and the ratio of the last screen change.
  static bool IsFull();
  static float Ratio();
  // The class's handler of ScreenAdapter::OnScreenChanged: stores the ratio and the state and
  // re-fits every enabled fitter.
  static void OnScreenChanged(float ratio);
  // Subscribes OnScreenChanged (the start-up hook after the first scene load).
  static void SubscribeToScreenChanges();
  // The enabled fitters of the runtime, in the order they were enabled.
  static std::vector<AspectFullFitter*> AllFitters();

  engine::PersistentEvent<bool>& StateChangeEvent() { return m_StateChangeEvent; }
  // Replaces the event: the listeners `event` holds from data, none of the run-time ones.
  void SetStateChangeEvent(const engine::PersistentEvent<bool>& event);

  // False on a root canvas that is not in world space.
  bool IsComponentValidOnObject() const;
  // Nothing: the fitter works on screen changes and enabling.
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

  static void ClearStateWithoutRuntime();

  engine::Ref<engine::RectTransform> m_BGImageRectTransform;
  engine::PersistentEvent<bool> m_StateChangeEvent;

 protected:
  // Start checks the fitter on its first frame.
  bool ReceivesFrameCalls() const override { return true; }

 private:
  void Fit(bool isFull);
  float OriginHeight() const;

  bool m_DoesParentExist = false;
  engine::DrivenRectTransformTracker m_Tracker;
};

}  // namespace vg::ui
