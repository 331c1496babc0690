#pragma once
// The runtime's navigation: the current baked mesh with its query object, the crowd that moves
// the agents, and the carving obstacles. Its "Navigation" phase runs once per frame right after
// Update: obstacles are synced into the tile cache and the changed tiles rebuilt first, then the
// crowd steps and every agent writes its position to its node.
//
// Queries find nothing while no mesh is set, and for non-finite input. Replacing the mesh
// re-places every agent on the new one (an agent far from it is off the mesh).

#include <memory>
#include <string_view>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavMeshTypes.h"
#include "engine/object/Object.h"

class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace vg::engine {

class NavMeshAgent;
class NavMeshObstacle;

class NavMeshWorld final : public RuntimeExtension {
 public:
  static constexpr int kMaxAgents = 512;
  static constexpr float kMaxAgentRadius = 2.0f;
  // Tile rebuilds done per frame at most (a frame normally needs one per touched tile).
  static constexpr int kMaxTileUpdatesPerFrame = 256;

  explicit NavMeshWorld(Runtime& runtime);
  ~NavMeshWorld() override;
  static NavMeshWorld& Current();
  static NavMeshWorld* Find();

  void SetMesh(std::shared_ptr<BakedNavMesh> mesh);
  const BakedNavMesh* mesh() const { return m_Mesh.get(); }
  // Detour's query over the current mesh (null without one), for callers that need Detour itself.
  dtNavMeshQuery* query() const { return m_Mesh ? m_Query : nullptr; }
  dtCrowd* crowd() const { return m_Mesh ? m_Crowd : nullptr; }

  bool SamplePosition(Vector3 position, NavMeshHit& hit, float maxDistance, int areaMask) const;
  bool CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) const;
  int GetAreaFromName(std::string_view name) const;
  NavMeshTriangulation CalculateTriangulation() const;

  // Agents join while enabled on an active node; obstacles while they live.
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  void AddObstacle(NavMeshObstacle& obstacle);
  int ActiveObstacleCount() const;

  // The phase: obstacles, tile rebuilds, the crowd step, agent positions.
  void Step(float deltaTime);

 private:
  friend class NavMeshAgent;
  struct ObstacleEntry {
    Ref<NavMeshObstacle> obstacle;
    unsigned int ref = 0;  // the tile cache's obstacle, 0 when none
    Vector3 min, max;
  };
  void SyncObstacles();
  void PlaceAgent(NavMeshAgent& agent);
  void UnplaceAgent(NavMeshAgent& agent);

  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  std::shared_ptr<BakedNavMesh> m_Mesh;
  dtNavMeshQuery* m_Query = nullptr;
  dtCrowd* m_Crowd = nullptr;
  std::vector<Ref<NavMeshAgent>> m_Agents;
  std::vector<ObstacleEntry> m_Obstacles;
  bool m_ObstacleLimitLogged = false;
};

// The filter of an area mask: polygons whose area bit is in the mask.
void MakeNavMeshFilter(int areaMask, dtQueryFilter& filter);

}  // namespace vg::engine
