#pragma once
// Fits a window to the screen's shape: on a full-screen display (ratio width / height below the
// settings' AspectRatio) the window fills its parent; on a wider one it becomes a column as
// wide as the design height, centred horizontally and spanning the parent's height. Fitting
// runs on screen changes (the class subscribes to ScreenAdapter once per runtime, after the
// first scene has loaded), on enabling and on parent changes, never in the layout pass; each
// fitting ends with StateChangeEvent(isFull). The enabled fitters, IsFull and Ratio belong to
// the running runtime. Main thread.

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
