#pragma once
// A navigation agent: a crowd agent on the runtime's mesh that moves its node. It joins the crowd
// while enabled on an active node and close enough to the mesh; SetDestination asks the crowd
// for a path (computed over the next steps: pathPending until then), the crowd steps it right
// after Update, and its node follows. Reaching the destination (within the stopping distance, or
// exactly at it with none) ends the path. Off the mesh (never placed, or its ground carved away)
// it neither moves nor accepts destinations.

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshTypes.h"
#include "engine/scene/Behaviour.h"

struct dtCrowdAgentParams;

namespace vg::engine {

class NavMeshAgent final : public Behaviour {
 public:
  // Distance under which a destination without stopping distance counts as reached.
  static constexpr float kArrivalEpsilon = 0.05f;

  float speed() const { return m_Speed; }
  void SetSpeed(float speed);
  float acceleration() const { return m_Acceleration; }
  void SetAcceleration(float acceleration);
  float radius() const { return m_Radius; }
  void SetRadius(float radius);
  float height() const { return m_Height; }
  void SetHeight(float height);
  float stoppingDistance = 0.0f;
  bool updateRotation = true;
  bool updatePosition = true;
  int areaMask = NavMeshAreas::kAllAreas;

  bool isStopped() const { return m_Stopped; }
  void SetIsStopped(bool stopped);

  bool SetDestination(Vector3 target);
  Vector3 destination() const { return m_Destination; }
  void ResetPath();
  // Moves the agent to the nearest mesh point of `position` (its path dropped); false when there
  // is no mesh near it.
  bool Warp(Vector3 position);

  bool isOnNavMesh() const;
  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  float remainingDistance() const;
  Vector3 velocity() const;
  Vector3 desiredVelocity() const;
  int crowdIndex() const { return m_CrowdIndex; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  friend class NavMeshWorld;
  void ApplyParams();
  // The crowd's parameters of this agent.
  void FillCrowdParams(dtCrowdAgentParams& params) const;
  // After a crowd step: arrival, then the node's position and rotation.
  void AfterStep();

  float m_Speed = 3.5f;
  float m_Acceleration = 8.0f;
  float m_Radius = 0.5f;
  float m_Height = 2.0f;
  bool m_Stopped = false;
  bool m_HasTarget = false;
  Vector3 m_Destination;
  int m_CrowdIndex = -1;
};

}  // namespace vg::engine
