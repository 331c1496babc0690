#pragma once
// Drives the navigation agent on its node for the scripts: SetDestination starts a move (the
// unit faces the target; an agent slightly off the mesh is first put back on it), every Update
// faces the unit along its motion and watches the move's outcome: arrival calls
// OnDestinationReached; falling off the mesh, an invalid path, or a partial path on which the
// agent stalls for stallFrameCount frames calls OnObstacleHit (with a warning naming the unit).
// The agent starts disabled: the scripts enable it (SetAgentEnabled(true)) before the first move.

#include <functional>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::island {

class NavMeshAgentFollower final : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  float speed = 1.0f;
  Callback OnDestinationReached;
  Callback OnObstacleHit;
  float stallVelocitySqrThreshold = 0.01f;
  int stallFrameCount = 2;
  float arrivalVelocitySqrThreshold = 0.01f;
  float isMovingVelocitySqrThreshold = 0.1f;
  float offMeshWarpSampleRadius = 2.0f;
  float safeTeleportSampleRadius = 1.0f;

  bool SetDestination(engine::Vector3 target);
  void Stop();
  void SetAgentEnabled(bool enabled);
  void SetAgentParams(float radius, float height, float stoppingDistance);
  void SetSpeed(float newSpeed);
  void SafeSetPosToNavMesh(engine::Vector3 targetPos);
  // A callback is kept only when none is set; an empty one clears.
  void SetOnDestinationReached(Callback callback);
  void SetOnObstacleHit(Callback callback);
  bool IsMoving() const;

  engine::NavMeshAgent* agent() const { return m_Agent.Get(); }
  bool isMoving() const { return m_IsMoving; }
  int partialStallFrames() const { return m_PartialStallFrames; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FaceAlong(engine::Vector3 direction);
  void EndMove(const char* message);
  void Warn(const char* message) const;

  engine::Ref<engine::NavMeshAgent> m_Agent;
  bool m_IsMoving = false;
  int m_PartialStallFrames = 0;
};

}  // namespace vg::island
