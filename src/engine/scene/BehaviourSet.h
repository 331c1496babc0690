#pragma once
// The runtime's list of behaviours, in creation order, and the per-phase calls into them.
// A behaviour added during a phase is first called in the next frame. Main thread only.

#include <vector>

#include "engine/object/Object.h"

namespace vg::engine {

class Behaviour;

class BehaviourSet {
 public:
  // The running runtime's set (null without one); the runtime sets it, as it does the object
  // registry and the scene manager.
  static BehaviourSet* TryCurrent();
  static void SetCurrent(BehaviourSet* set);

  void Add(Behaviour* behaviour);

  // Start on every enabled behaviour that has not started yet.
  void RunStart();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunGUI();
  void BroadcastFocus(bool hasFocus);
  void BroadcastPause(bool paused);
  void BroadcastQuit();

  std::size_t Count() const { return m_Behaviours.size(); }

 private:
  template <class F>
  void ForEachEnabled(F&& call, bool requireStarted = true);
  void Compact();

  std::vector<Ref<Behaviour>> m_Behaviours;
  int m_Depth = 0;
  bool m_HasDead = false;
};

}  // namespace vg::engine
