#pragma once
// A component with the engine's lifecycle hooks, called in this order:
//   Awake        once, when the component is created on an active node (or when its node first
//                becomes active)
//   OnEnable     whenever it becomes enabled and its node active
//   Start        once, before its first Update (or FixedUpdate)
//   FixedUpdate  zero or more times per frame, Update, LateUpdate, OnGUI once per frame
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit on application events
//   OnTransformChildrenChanged  after a child was added to or removed from its node (a child
//                made, destroyed or moved to another parent), enabled or not
//   OnDisable    whenever it stops being enabled-and-active, and before destruction
//   OnDestroy    once
// OnDidApplyAnimationProperties follows each time an animation (a legacy animation, an animator,
// a timeline's animation track) has written the values of its curves into the behaviour's node.
// Every hook is called guarded: an exception is logged and the other components go on.
// Routines started on a behaviour stop when it is destroyed or its node becomes inactive.

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class Behaviour : public Component, public IRoutineHost {
 public:
  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Lifecycle hooks; see above.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // An animation has just written its sampled values into this behaviour's node (enabled or
  // not, called guarded).
  virtual void OnDidApplyAnimationProperties() {}
  // A child was added to or removed from this behaviour's node (called guarded).
  virtual void OnTransformChildrenChanged() {}
  // The node's RectTransform changed size or shape (every behaviour of the node hears it,
  // called guarded).
  virtual void OnRectTransformDimensionsChange() {}

  bool HasAwoken() const { return m_Awoken; }
  bool HasStarted() const { return m_Started; }

 protected:
  Behaviour() = default;
  // False keeps the behaviour out of the per-frame calls (Start, FixedUpdate, Update,
  // LateUpdate, OnGUI and the focus, pause and quit broadcasts), for behaviours that override
  // none of them: thousands of UI elements then cost nothing per frame. Read once, when the
  // behaviour joins its node.
  virtual bool ReceivesFrameCalls() const { return true; }
  void DestroyNow() override;

 private:
  friend class BehaviourSet;
  bool RoutinesMayRun() const override;
  void AttachedToNode() override;
  void NodeActivityChanged(bool active) override;
  void NodeChildrenChanged() override;
  void UpdateEnabledState();
  void EnsureAwake();

  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_EnabledState = false;  // OnEnable ran and OnDisable has not since
};

}  // namespace vg::engine
