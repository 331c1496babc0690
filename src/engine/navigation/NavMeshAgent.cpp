/*
 * Drives one scene node through a Detour crowd agent. Enabling registers with the NavMeshWorld,
 * and the crowd index links this component to its crowd slot; CrowdAgent resolves that link afresh
 * on every use. Setters store values in members and push them to the crowd when placed, while path
 * and velocity queries read the crowd's live state. AfterStep, meant to follow a crowd update,
 * detects arrival and copies the crowd's position and heading to the node. m_HasTarget records
 * whether a destination is in force and must be cleared together with the crowd's move target.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {

Vector3 ToVector(const float* v) { return Vector3(v[0], v[1], v[2]); }

// The crowd agent behind an agent, null when it is not placed.
dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) {
  NavMeshWorld* world = NavMeshWorld::Find();
  dtCrowd* crowd = world ? world->crowd() : nullptr;
  // A negative index means the agent has no crowd slot.
  if (crowd == nullptr || agent.crowdIndex() < 0) return nullptr;
  dtCrowdAgent* a = crowd->getEditableAgent(agent.crowdIndex());
  // Slots outlive their agents, so an inactive one counts as not placed.
  return a != nullptr && a->active ? a : nullptr;
}

bool Pending(const dtCrowdAgent& a) {
  // The states between a request and a usable corridor, when no final path exists yet.
  return a.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavMeshAgent::SetSpeed(float speed) {
  // Non-finite speeds are ignored and keep the old value; negative ones become 0.
  if (!std::isfinite(speed)) return;
  m_Speed = std::max(0.0f, speed);
  ApplyParams();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  if (!std::isfinite(acceleration)) return;
  m_Acceleration = std::max(0.0f, acceleration);
  ApplyParams();
}

void NavMeshAgent::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius <= 0.0f) return;
  // Capped at the largest radius the world allows for an agent.
  m_Radius = std::min(radius, NavMeshWorld::kMaxAgentRadius);
  ApplyParams();
}

void NavMeshAgent::SetHeight(float height) {
  if (!std::isfinite(height) || height <= 0.0f) return;
  m_Height = height;
  ApplyParams();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  m_Stopped = stopped;
  ApplyParams();
}

void NavMeshAgent::FillCrowdParams(dtCrowdAgentParams& params) const {
  params.radius = m_Radius;
  params.height = m_Height;
  params.maxAcceleration = m_Acceleration;
  // Stopping only zeroes the top speed, so the target and m_Speed survive and resuming continues
  // the same path.
  params.maxSpeed = m_Stopped ? 0.0f : m_Speed;
  // Both ranges scale with the agent: radius 0.5 gives a query range of 6 and an optimisation
  // range of 15.
  params.collisionQueryRange = m_Radius * 12.0f;
  params.pathOptimizationRange = m_Radius * 30.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE;
  params.obstacleAvoidanceType = 3;
  params.separationWeight = 2.0f;
}

void NavMeshAgent::ApplyParams() {
  dtCrowdAgent* a = CrowdAgent(*this);
  // When unplaced, the new values just stay in the members that FillCrowdParams reads.
  if (a == nullptr) return;
  // Starts from the current parameters so that fields FillCrowdParams doesn't set, such as the
  // query filter type, are preserved.
  dtCrowdAgentParams params = a->params;
  FillCrowdParams(params);
  NavMeshWorld::Find()->crowd()->updateAgentParameters(m_CrowdIndex, &params);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  dtCrowdAgent* a = CrowdAgent(*this);
  if (a == nullptr || a->state == DT_CROWDAGENT_STATE_INVALID || !IsFiniteVector(target)) return false;
  dtCrowd& crowd = *NavMeshWorld::Find()->crowd();
  dtQueryFilter filter;
  MakeNavMeshFilter(areaMask, filter);
  dtPolyRef ref = 0;
  float nearest[3];
  crowd.getNavMeshQuery()->findNearestPoly(&target.x, crowd.getQueryHalfExtents(), &filter, &ref,
                                           nearest);
  // A zero ref means no allowed polygon lies within the crowd's search box. The previous
  // destination and m_HasTarget then stay as they were.
  if (ref == 0 || !crowd.requestMoveTarget(m_CrowdIndex, ref, nearest)) return false;
  // Stores the point snapped to the mesh, which can differ from the requested target.
  m_Destination = ToVector(nearest);
  m_HasTarget = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  // Cleared even when the agent is unplaced, so no stale target remains.
  m_HasTarget = false;
  if (CrowdAgent(*this) != nullptr) NavMeshWorld::Find()->crowd()->resetMoveTarget(m_CrowdIndex);
}

bool NavMeshAgent::Warp(Vector3 position) {
  NavMeshWorld* world = NavMeshWorld::Find();
  if (world == nullptr || world->mesh() == nullptr || node() == nullptr || !isActiveAndEnabled()) {
    return false;
  }
  NavMeshHit hit;
  // Sampled before the agent leaves the crowd, so a failed warp changes nothing. The search
  // distance is at least 1: radius 0.3 gives 1.0 and radius 0.6 gives 1.2.
  if (!world->SamplePosition(position, hit, std::max(m_Radius, 0.5f) * 2.0f, areaMask)) return false;
  // The crowd has no teleport: the agent leaves it and joins again at the new point.
  world->UnplaceAgent(*this);
  node()->SetPosition(hit.position);
  world->PlaceAgent(*this);
  // Rejoining can fail, which shows as a negative index; the node has already moved by then.
  return m_CrowdIndex >= 0;
}

bool NavMeshAgent::isOnNavMesh() const {
  const dtCrowdAgent* a = CrowdAgent(*this);
  return a != nullptr && a->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* a = CrowdAgent(*this);
  return a != nullptr && m_HasTarget && Pending(*a);
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* a = CrowdAgent(*this);
  return a != nullptr && m_HasTarget && a->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  const dtCrowdAgent* a = CrowdAgent(*this);
  // An unplaced agent is always invalid, but a placed one without a target falls through to
  // PathComplete.
  if (a == nullptr || (m_HasTarget && a->targetState == DT_CROWDAGENT_TARGET_FAILED)) {
    return NavMeshPathStatus::PathInvalid;
  }
  if (m_HasTarget && a->targetState == DT_CROWDAGENT_TARGET_VALID && a->partial) {
    return NavMeshPathStatus::PathPartial;
  }
  return NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* a = CrowdAgent(*this);
  if (a == nullptr) return 0.0f;
  if (!m_HasTarget) return 0.0f;
  // Infinity keeps a "remaining <= distance" test from reporting arrival before the path is known.
  if (Pending(*a)) return std::numeric_limits<float>::infinity();
  // Along the corners the crowd keeps, then straight on to the corridor's end.
  Vector3 from = ToVector(a->npos);
  float distance = 0.0f;
  for (int i = 0; i < a->ncorners; ++i) {
    const Vector3 corner = ToVector(&a->cornerVerts[i * 3]);
    distance += Vector3::Distance(from, corner);
    from = corner;
  }
  // The crowd keeps only the next few corners. Going from (0,0,0) via (3,0,0) and (3,0,4) without
  // the end flag to a target at (3,0,10) gives 3 + 4 + 6 = 13; with the flag on the last corner,
  // the extra leg is left out.
  if (a->ncorners == 0 || (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END) == 0) {
    distance += Vector3::Distance(from, ToVector(a->corridor.getTarget()));
  }
  return distance;
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* a = CrowdAgent(*this);
  return a != nullptr ? ToVector(a->vel) : Vector3();
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* a = CrowdAgent(*this);
  return a != nullptr ? ToVector(a->dvel) : Vector3();
}

void NavMeshAgent::OnEnable() { NavMeshWorld::Current().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
  // Find can return null, in which case there is no world to leave.
  if (NavMeshWorld* world = NavMeshWorld::Find()) world->RemoveAgent(*this);
}

void NavMeshAgent::AfterStep() {
  dtCrowdAgent* a = CrowdAgent(*this);
  if (a == nullptr || node() == nullptr) return;
  // Partial paths are excluded, since the end of their corridor is not the requested goal; such an
  // agent keeps its target.
  if (m_HasTarget && a->targetState == DT_CROWDAGENT_TARGET_VALID && !a->partial) {
    const float remaining = remainingDistance();
    // A positive stoppingDistance is the arrival limit itself; otherwise the small kArrivalEpsilon
    // is.
    if (stoppingDistance > 0.0f ? remaining <= stoppingDistance : remaining <= kArrivalEpsilon) {
      // Without a stopping distance the agent ends exactly on its destination (the crowd only
      // slows towards it).
      if (stoppingDistance <= 0.0f) dtVcopy(a->npos, a->corridor.getTarget());
      NavMeshWorld::Find()->crowd()->resetMoveTarget(m_CrowdIndex);
      // Resetting the target leaves the current velocity in place, so it is zeroed to prevent
      // drift. It is read again below, so an arriving agent also keeps its rotation.
      dtVset(a->vel, 0, 0, 0);
      m_HasTarget = false;
    }
  }
  // Runs after the arrival snap, so the node receives the exact end position in the same step.
  if (updatePosition) node()->SetPosition(ToVector(a->npos));
  const Vector3 v = ToVector(a->vel);
  // Compares squared horizontal speed, so the limit is 0.01 units per second; below it the
  // direction is too unsteady to face. Dropping y keeps the node upright on slopes.
  if (updateRotation && v.x * v.x + v.z * v.z > 1e-4f) {
    node()->SetRotation(Quaternion::LookRotation(Vector3(v.x, 0.0f, v.z)));
  }
}

}  // namespace vg::engine
