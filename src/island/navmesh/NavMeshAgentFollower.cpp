/*
 * Turns one SetDestination call into a watched move. That call sets m_IsMoving, and Update then
 * polls the agent until the move arrives or fails, clears the flag and runs one of the two
 * callbacks. The callbacks stay in place after either outcome; Stop, OnDestroy or an empty
 * function clears them. Because the setters refuse a new callback while one is held, a script has
 * to clear the old one first.
 */
#include "island/navmesh/NavMeshAgentFollower.h"

#include <exception>

#include "core/log/GLog.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

using engine::NavMeshPathStatus;
using engine::Vector3;

namespace {

// Compared with squared lengths, so 0.01 means a length of 0.1. A flat direction of (0.05, 0,
// 0.05) has 0.005 and leaves the rotation alone, which also keeps a zero vector out of
// LookRotation.
constexpr float kFacingSqrThreshold = 0.01f;

// A script callback: its failure is logged, the follower carries on.
void RunGuarded(const NavMeshAgentFollower::Callback& callback, const engine::Object* context) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, context);
  }
}

}  // namespace

void NavMeshAgentFollower::Awake() {
  m_Agent = engine::Ref<engine::NavMeshAgent>(node()->GetComponent<engine::NavMeshAgent>());
  if (engine::NavMeshAgent* a = m_Agent.Get()) {
    // FaceAlong sets the rotation, so the agent must not turn the node as well.
    a->updateRotation = false;
    a->SetEnabled(false);
    a->stoppingDistance = 0.0f;
    a->SetSpeed(speed);
  }
}

void NavMeshAgentFollower::OnDestroy() {
  OnDestinationReached = nullptr;
  OnObstacleHit = nullptr;
}

void NavMeshAgentFollower::Warn(const char* message) const {
  core::GLog::Warning(node()->GetName() + message, this);
}

void NavMeshAgentFollower::FaceAlong(Vector3 direction) {
  // Height is dropped so that the unit turns about the vertical axis and does not tilt on slopes.
  const Vector3 flat(direction.x, 0.0f, direction.z);
  if (flat.sqrMagnitude() > kFacingSqrThreshold) node()->SetRotation(engine::Quaternion::LookRotation(flat));
}

bool NavMeshAgentFollower::SetDestination(Vector3 target) {
  engine::NavMeshAgent* a = m_Agent.Get();
  if (!isActiveAndEnabled()) {
    Warn(" NavMeshAgentFollower 未启用，无法设置目标点。");
    return false;
  }
  if (a == nullptr || !a->isActiveAndEnabled()) {
    Warn(" NavMeshAgent 未启用，无法设置目标点。请先调用 SetAgentEnabled(true)。");
    return false;
  }
  // With the default radius of 2, an agent 1.5 units off the mesh is warped back and goes on; one
  // 3 units off gets a warning and false.
  if (!a->isOnNavMesh()) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(node()->position(), hit, offMeshWarpSampleRadius,
                                         engine::NavMesh::AllAreas)) {
      Warn(" 不在 NavMesh 上，无法设置目标点。");
      return false;
    }
    a->Warp(hit.position);
  }
  FaceAlong(target - node()->position());
  // Stop leaves the agent stopped, so this has to be undone before a new path can move it.
  a->SetIsStopped(false);
  // Slow frames of an earlier move must not count towards the stall of this one.
  m_PartialStallFrames = 0;
  // A refused request leaves the flag false, so Update stays idle and the return value is the one
  // sign of failure.
  m_IsMoving = a->SetDestination(target);
  return m_IsMoving;
}

void NavMeshAgentFollower::Update() {
  engine::NavMeshAgent* a = m_Agent.Get();
  if (!m_IsMoving || a == nullptr) return;
  const Vector3 desired = a->desiredVelocity();
  FaceAlong(desired.sqrMagnitude() < kFacingSqrThreshold ? a->velocity() : desired);

  if (!a->isOnNavMesh()) {
    EndMove(" 在移动过程中掉出 NavMesh (可能被 NavMeshObstacle 覆盖)。");
    return;
  }
  // While a path is still being computed its status and remaining distance are not final, so the
  // checks below wait for it; the off-mesh check above does not.
  const bool pending = a->pathPending();
  const NavMeshPathStatus status = a->pathStatus();
  if (!pending && status == NavMeshPathStatus::PathInvalid) {
    EndMove(" 移动路径已失效 (目标不可达)。");
    return;
  }
  const float speedSqr = a->velocity().sqrMagnitude();
  if (!pending && status == NavMeshPathStatus::PathPartial && speedSqr < stallVelocitySqrThreshold) {
    // With stallFrameCount at 2, the first slow frame counts 1 and the second ends the move. A
    // faster frame in between resets the count to 0.
    if (++m_PartialStallFrames >= stallFrameCount) {
      m_PartialStallFrames = 0;
      EndMove(" 移动目标不可达 (路径不完整，agent 已停滞)。");
      return;
    }
  } else {
    m_PartialStallFrames = 0;
  }
  // A partial path never counts as arrival, even at its last point; it ends through the stall
  // check.
  if (pending || status == NavMeshPathStatus::PathPartial) return;
  if (a->remainingDistance() <= a->stoppingDistance &&
      (speedSqr < arrivalVelocitySqrThreshold || !a->hasPath())) {
    // The flag is cleared before the callback, which may start the next move. A copy is run
    // because the callback may call Stop, which empties the member during the call.
    m_IsMoving = false;
    const Callback callback = OnDestinationReached;
    RunGuarded(callback, this);
  }
}

void NavMeshAgentFollower::EndMove(const char* message) {
  m_IsMoving = false;
  Warn(message);
  const Callback callback = OnObstacleHit;
  RunGuarded(callback, this);
}

void NavMeshAgentFollower::Stop() {
  // The agent is touched only while it is on the mesh; the flag and callbacks are cleared in
  // either case, so callbacks must be set again before the next move.
  if (engine::NavMeshAgent* a = m_Agent.Get(); a != nullptr && a->isOnNavMesh()) {
    a->SetIsStopped(true);
    a->ResetPath();
  }
  m_IsMoving = false;
  OnDestinationReached = nullptr;
  OnObstacleHit = nullptr;
}

void NavMeshAgentFollower::SetAgentEnabled(bool enabled) {
  engine::NavMeshAgent* a = m_Agent.Get();
  if (a == nullptr) return;
  if (!enabled) Stop();
  a->SetEnabled(enabled);
}

void NavMeshAgentFollower::SetAgentParams(float radius, float height, float stoppingDistance) {
  engine::NavMeshAgent* a = m_Agent.Get();
  if (a == nullptr) return;
  a->SetRadius(radius);
  a->SetHeight(height);
  a->stoppingDistance = stoppingDistance;
}

void NavMeshAgentFollower::SetSpeed(float newSpeed) {
  // Stored even without an agent, since Awake applies it later.
  speed = newSpeed;
  if (engine::NavMeshAgent* a = m_Agent.Get()) a->SetSpeed(newSpeed);
}

void NavMeshAgentFollower::SafeSetPosToNavMesh(Vector3 targetPos) {
  engine::NavMeshAgent* a = m_Agent.Get();
  if (a == nullptr || !a->isActiveAndEnabled()) {
    Warn(" NavMeshAgent 未启用，无法执行 SafeSetPosToNavMesh。请先调用 SetAgentEnabled(true)。");
    return;
  }
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(targetPos, hit, safeTeleportSampleRadius, engine::NavMesh::AllAreas)) {
    core::GLog::DebugFormat("目标位置 {0} 附近找到有效的导航网格点 {1}", targetPos.ToString(),
                            hit.position.ToString());
    a->Warp(hit.position);
    return;
  }
  core::GLog::Warning("附近 1 米内找不到有效的导航网格！");
  core::GLog::WarningFormat("targetPos: {0}", targetPos.ToString());
  // Without a mesh point in reach the node is placed at the raw position and the agent is not
  // warped.
  node()->SetPosition(targetPos);
}

void NavMeshAgentFollower::SetOnDestinationReached(Callback callback) {
  if (!callback) {
    OnDestinationReached = nullptr;
  } else if (!OnDestinationReached) {
    OnDestinationReached = std::move(callback);
  }
}

void NavMeshAgentFollower::SetOnObstacleHit(Callback callback) {
  if (!callback) {
    OnObstacleHit = nullptr;
  } else if (!OnObstacleHit) {
    OnObstacleHit = std::move(callback);
  }
}

// Asks the agent itself, unlike isMoving(), which returns the flag of the watched move. A path
// still held counts as moving, even within the stopping distance.
bool NavMeshAgentFollower::IsMoving() const {
  const engine::NavMeshAgent* a = m_Agent.Get();
  if (!isActiveAndEnabled() || a == nullptr || !a->isActiveAndEnabled() || !a->isOnNavMesh()) return false;
  if (a->pathPending()) return true;
  if (a->remainingDistance() > a->stoppingDistance || a->hasPath()) return true;
  return a->velocity().sqrMagnitude() > isMovingVelocitySqrThreshold;
}

}  // namespace vg::island
