/*
 * Turns node activity and the enabled flag into lifecycle hooks, and ties routines to the
 * behaviour. Attaching, activity changes and SetEnabled meet in UpdateEnabledState, which fires
 * OnEnable or OnDisable only when the combined state flips. Waking comes first, since a behaviour
 * that has not awoken cannot become enabled.
 */
#include "engine/scene/Behaviour.h"

#include <stdexcept>

#include "engine/log/Guarded.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/BehaviourSet.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

bool Behaviour::isActiveAndEnabled() const { return m_EnabledState; }

void Behaviour::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  UpdateEnabledState();
}

void Behaviour::AttachedToNode() {
  if (BehaviourSet* set = BehaviourSet::TryCurrent(); set != nullptr && ReceivesFrameCalls()) {
    set->Add(this);
  }
  if (node()->activeInHierarchy()) {
    EnsureAwake();
    UpdateEnabledState();
  }
}

void Behaviour::EnsureAwake() {
  if (m_Awoken || IsDestroyed()) return;
  // Set before the hook so it cannot run twice. If Awake calls SetEnabled(false), the later
  // UpdateEnabledState finds want and m_EnabledState both false, and OnEnable is not called.
  m_Awoken = true;
  GuardedCall(this, [&] { Awake(); });
}

void Behaviour::UpdateEnabledState() {
  const bool want = m_Enabled && m_Awoken && !IsDestroyed() && node() != nullptr &&
                    node()->activeInHierarchy();
  if (want == m_EnabledState) return;
  // Stored before the hook, so a SetEnabled call made inside it compares against the new state.
  m_EnabledState = want;
  if (want) {
    GuardedCall(this, [&] { OnEnable(); });
  } else {
    GuardedCall(this, [&] { OnDisable(); });
  }
}

void Behaviour::NodeActivityChanged(bool active) {
  if (active) EnsureAwake();
  UpdateEnabledState();
  if (!active) StopAllRoutines();
}

void Behaviour::NodeChildrenChanged() {
  if (IsDestroyed()) return;
  GuardedCall(this, [&] { OnTransformChildrenChanged(); });
}

// Ignores m_Enabled: disabling the behaviour alone leaves its routines running.
bool Behaviour::RoutinesMayRun() const { return node()->activeInHierarchy(); }

void Behaviour::DestroyNow() {
  if (m_EnabledState) {
    m_EnabledState = false;
    GuardedCall(this, [&] { OnDisable(); });
  }
  StopAllRoutines();
  // A behaviour that never awoke gets no OnDestroy.
  if (m_Awoken) GuardedCall(this, [&] { OnDestroy(); });
  Component::DestroyNow();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  RoutineScheduler* routines = RoutineScheduler::TryCurrent();
  if (routines == nullptr) {
    throw std::logic_error("StartRoutine needs a running engine runtime");
  }
  if (!node()->activeInHierarchy()) {
    Debug::LogError("Routine couldn't be started because the node '" + node()->GetName() +
                        "' is inactive!",
                    this);
    return {};
  }
  return routines->Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
  if (RoutineScheduler* routines = RoutineScheduler::TryCurrent()) routines->Stop(handle);
}

void Behaviour::StopAllRoutines() {
  if (RoutineScheduler* routines = RoutineScheduler::TryCurrent()) routines->StopAll(this);
}

}  // namespace vg::engine
