#pragma once
// Step-wise maintenance of the UI template pools. A session, submitted by an owner, repeatedly
// picks the least recently used idle pool, destroys its idle instances one per step (each
// destruction confirmed in a later frame before the next), then releases the emptied pool, until
// the session's release limit is reached or no more pools exceed the number to retain.
//
// Calling sequence (the memory manager owns the coordinator; it is never shared):
//   coordinator.UpdatePolicy(policy);                   // whenever the configuration changes
//   coordinator.TrySubmitSession(owner, retain, limit); // a higher owner takes over a lower one
//   while (coordinator.IsSessionActive()) coordinator.Tick();  // once per frame
//   coordinator.Settle();                               // cancelling a session from outside
//
// One step runs per tick, so a session never costs more than one destruction, one release or one
// bounded scan per tick. Daily sessions are further paced to the policy's steps per second of
// real time. Main thread only.

#include <memory>
#include <string_view>

#include "assets/memory/DailyUiPolicy.h"

namespace vg::assets {

class UiScenodePool;

// The owner's enum name ("Daily", "PeriodicLight", ...), for log lines.
const char* UiPoolOwnerName(UiPoolOwner owner);

class UiPoolMaintenanceCoordinator {
 public:
  // The step a session runs next.
  enum class State : int {
    Idle = 0,
    Observe = 1,
    Select = 2,
    DestroyOne = 3,
    ConfirmDestroy = 4,
    ReleasePool = 5,
    Settle = 6,
  };

  UiPoolMaintenanceCoordinator();
  ~UiPoolMaintenanceCoordinator();
  UiPoolMaintenanceCoordinator(const UiPoolMaintenanceCoordinator&) = delete;
  UiPoolMaintenanceCoordinator& operator=(const UiPoolMaintenanceCoordinator&) = delete;

  // Replaces the policy; an active session ends at its next tick without running a step.
  void UpdatePolicy(const DailyUiPolicy& policy);
  // False for owner None and while a session of an equal or higher owner runs; a lower owner's
  // session is ended and this one starts in Observe.
  bool TrySubmitSession(UiPoolOwner owner, int retainPoolCount, int maxReleasedPoolCount);
  // Runs at most one step of the active session.
  void Tick();
  // Ends an active session; the reason is for the caller's own records and is not used.
  void Invalidate(std::string_view reason);
  // Ends the session: no candidate, no owner, no releases counted, Idle. This is all that
  // cancelling a session from outside does.
  void Settle();

  bool IsSessionActive() const { return _activeOwner != UiPoolOwner::None; }
  // Pools released over the coordinator's life; survives sessions.
  int TotalReleasedPoolCount() const { return _totalReleasedPoolCount; }

  // Read-only views of the session, for the memory manager's logs and for tests.
  const DailyUiPolicy& Policy() const { return _policy; }
  int PolicyVersion() const { return _policyVersion; }
  UiPoolOwner ActiveOwner() const { return _activeOwner; }
  int SessionPolicyVersion() const { return _sessionPolicyVersion; }
  int SessionRetainPoolCount() const { return _sessionRetainPoolCount; }
  int SessionMaxReleasedPoolCount() const { return _sessionMaxReleasedPoolCount; }
  int ReleasedPoolCount() const { return _releasedPoolCount; }
  State CurrentState() const { return _state; }
  const UiScenodePool* Candidate() const { return _candidate.get(); }
  double NextDailyStepRealtime() const { return _nextDailyStepRealtime; }

 private:
  void RunStep();
  void StepObserve();
  void StepSelect();
  void StepDestroyOne();
  void StepConfirmDestroy();
  void StepReleasePool();

  DailyUiPolicy _policy;
  int _policyVersion = 0;
  UiPoolOwner _activeOwner = UiPoolOwner::None;
  int _sessionPolicyVersion = 0;
  int _sessionRetainPoolCount = 0;
  int _sessionMaxReleasedPoolCount = 0;
  int _releasedPoolCount = 0;
  State _state = State::Idle;
  // Shared with the asset manager's registry; every step checks the pool again, because it can
  // change (or be released elsewhere) between steps.
  std::shared_ptr<UiScenodePool> _candidate;
  double _nextDailyStepRealtime;
  int _totalReleasedPoolCount = 0;
};

}  // namespace vg::assets
