/*
 * Runs pool maintenance as a state machine that Tick advances by at most one step. Observe decides
 * whether there is work, Select fetches a candidate, DestroyOne and ConfirmDestroy alternate while
 * idle instances remain, and ReleasePool gives up the emptied pool and goes back to Observe or on
 * to Settle. The steps pass their work along only through _candidate, _state and the release
 * counters. A session must be submitted before Tick has any effect, and a policy version stamped
 * at submission ends it once the policy changes.
 */
#include "assets/memory/UiPoolMaintenanceCoordinator.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "assets/manager/AssetManager.h"
#include "assets/manager/UiScenodePool.h"
#include "core/log/GLog.h"
#include "engine/loop/Time.h"

namespace vg::assets {

namespace {
// The engine's real time is single precision; the stamps are kept as double like the pools' own.
double NowRealtime() { return static_cast<double>(engine::Time::realtimeSinceStartup()); }
}  // namespace

// "Unknown" is reached only for a value outside the listed owners.
const char* UiPoolOwnerName(UiPoolOwner owner) {
  switch (owner) {
    case UiPoolOwner::None: return "None";
    case UiPoolOwner::Daily: return "Daily";
    case UiPoolOwner::PeriodicLight: return "PeriodicLight";
    case UiPoolOwner::PeriodicNormal: return "PeriodicNormal";
    case UiPoolOwner::PeriodicHard: return "PeriodicHard";
    case UiPoolOwner::Full: return "Full";
  }
  return "Unknown";
}

// Negative infinity lies before every clock reading, so the first daily step is not held back. The
// stamp is not reset between sessions, so a new daily session still waits out the pace of the
// previous one.
UiPoolMaintenanceCoordinator::UiPoolMaintenanceCoordinator()
    : _policy(DailyUiPolicy::Disabled()),
      _nextDailyStepRealtime(-std::numeric_limits<double>::infinity()) {}

UiPoolMaintenanceCoordinator::~UiPoolMaintenanceCoordinator() = default;

void UiPoolMaintenanceCoordinator::UpdatePolicy(const DailyUiPolicy& policy) {
  _policy = policy;
  // A running session compares this number with the one it was stamped with, so even an update
  // with identical values ends it.
  ++_policyVersion;
}

// Owners rank by enum value, and an equal rank is refused, so resubmitting the same owner cannot
// restart its own running session. Negative counts become 0: a retain count of -1 means keep none,
// and a release limit of 0 makes the first Observe go straight to Settle.
bool UiPoolMaintenanceCoordinator::TrySubmitSession(UiPoolOwner owner, int retainPoolCount,
                                                    int maxReleasedPoolCount) {
  if (owner == UiPoolOwner::None) return false;
  if (IsSessionActive()) {
    if (static_cast<int>(_activeOwner) >= static_cast<int>(owner)) return false;
    // Drops the lower owner's candidate before the fields are overwritten; pools it already
    // released stay in the total.
    Settle();
  }
  _activeOwner = owner;
  _sessionPolicyVersion = _policyVersion;
  _sessionRetainPoolCount = std::max(0, retainPoolCount);
  _sessionMaxReleasedPoolCount = std::max(0, maxReleasedPoolCount);
  _candidate.reset();
  _releasedPoolCount = 0;
  _state = State::Observe;
  return true;
}

// Only Daily sessions are paced; other owners step on each tick.
void UiPoolMaintenanceCoordinator::Tick() {
  if (!IsSessionActive()) return;
  if (_activeOwner == UiPoolOwner::Daily) {
    const double now = NowRealtime();
    if (_nextDailyStepRealtime > now) return;
    const float stepsPerSecond = _policy.StepsPerSecond();
    // At 4 steps per second the next daily step is due 0.25 s from now. A rate of zero or less
    // falls back to one step per second, which also avoids dividing by zero.
    _nextDailyStepRealtime = now + (stepsPerSecond > 0.0f ? 1.0 / stepsPerSecond : 1.0);
  }
  // This test precedes RunStep so that no step runs under a policy the session did not start with.
  // It also makes the Settle state take effect one tick after a step chose it; until then the
  // session still counts as active.
  if (_sessionPolicyVersion != _policyVersion || _state == State::Idle ||
      _state == State::Settle) {
    Settle();
    return;
  }
  RunStep();
}

void UiPoolMaintenanceCoordinator::Invalidate(std::string_view /*reason*/) {
  if (IsSessionActive()) Settle();
}

void UiPoolMaintenanceCoordinator::Settle() {
  _candidate.reset();
  _activeOwner = UiPoolOwner::None;
  _releasedPoolCount = 0;
  _state = State::Idle;
}

void UiPoolMaintenanceCoordinator::RunStep() {
  switch (_state) {
    case State::Observe: StepObserve(); break;
    case State::Select: StepSelect(); break;
    case State::DestroyOne: StepDestroyOne(); break;
    case State::ConfirmDestroy: StepConfirmDestroy(); break;
    case State::ReleasePool: StepReleasePool(); break;
    case State::Idle:
    case State::Settle: break;
  }
}

void UiPoolMaintenanceCoordinator::StepObserve() {
  // A session ended while in ConfirmDestroy can leave a destruction pending in its pool, so
  // pending ones are confirmed before the pools are counted.
  AssetManager::ConfirmAnyUiPoolPendingDestroys();
  const int poolCount = AssetManager::GetUiPoolCount();
  const bool morePools = _sessionRetainPoolCount < poolCount;
  const bool belowLimit = _releasedPoolCount < _sessionMaxReleasedPoolCount;
  // With 5 pools, 3 to retain and a limit of 2, selection goes on at 0 and 1 releases. After two
  // releases 3 pools remain, and the session settles.
  _state = morePools && belowLimit ? State::Select : State::Settle;
}

void UiPoolMaintenanceCoordinator::StepSelect() {
  // The current policy; a policy update ends the session before another step can run.
  _candidate = AssetManager::SelectUiPoolCandidateForDestroy(_policy.IdleGraceSeconds(),
                                                             _policy.ScanCountPerStep());
  _state = _candidate ? State::DestroyOne : State::Settle;
}

void UiPoolMaintenanceCoordinator::StepDestroyOne() {
  // The pool may have been taken into use since it was selected; another candidate is then chosen
  // instead of destroying instances of a busy pool.
  if (!_candidate || _candidate->UseCount() > 0) {
    _state = State::Select;
    return;
  }
  engine::Ref<engine::Scenode> scheduled;
  // If nothing could be scheduled, ReleasePool decides whether the pool is really empty.
  _state = _candidate->TryScheduleDestroyOneIdle(scheduled) ? State::ConfirmDestroy
                                                            : State::ReleasePool;
}

void UiPoolMaintenanceCoordinator::StepConfirmDestroy() {
  if (!_candidate) {
    _state = State::Settle;
    return;
  }
  if (_candidate->TryConfirmPendingDestroy() == UiScenodePool::PendingDestroyState::Pending) {
    return;  // the engine has not destroyed it yet; try again next tick
  }
  if (_candidate->IdleCount() > 0) {
    // A pool in use or with another destruction pending is not worked on further. ReleasePool will
    // refuse it and return to Observe, which drops the candidate without ending the session.
    const bool blocked = _candidate->UseCount() > 0 || _candidate->HasPendingDestroy();
    _state = blocked ? State::ReleasePool : State::DestroyOne;
  } else {
    _state = State::ReleasePool;
  }
}

void UiPoolMaintenanceCoordinator::StepReleasePool() {
  if (!_candidate) {
    _state = State::Settle;
    return;
  }
  // Taking the candidate out of the member first means each exit below leaves the session without
  // one, while the local pointer keeps the pool alive for the key lookup and the log.
  const std::shared_ptr<UiScenodePool> candidate = std::move(_candidate);
  _candidate.reset();
  // A pool released elsewhere may already have a successor under its key: releasing by key would
  // then release a pool this session never looked at.
  if (candidate->IsReleased() || candidate->UseCount() > 0 || candidate->IdleCount() > 0 ||
      candidate->HasPendingDestroy()) {
    _state = State::Observe;
    return;
  }
  if (!AssetManager::TryReleaseUiPool(candidate->AssetKey())) {
    core::GLog::DebugFormat("[UiPoolCoordinator] release rejected: assetKey={0}, owner={1}",
                            candidate->AssetKey(), UiPoolOwnerName(_activeOwner));
    // A rejected release is not counted towards the limit.
    _state = State::Observe;
    return;
  }
  ++_releasedPoolCount;
  ++_totalReleasedPoolCount;
  // Both end conditions are tested right here, so a finished session skips another Observe.
  const bool limitReached = _releasedPoolCount >= _sessionMaxReleasedPoolCount;
  const bool fewEnough = _sessionRetainPoolCount >= AssetManager::GetUiPoolCount();
  _state = limitReached || fewEnough ? State::Settle : State::Observe;
}

}  // namespace vg::assets
