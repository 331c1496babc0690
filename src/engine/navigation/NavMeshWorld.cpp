/*
 * Keeps one Detour query and one crowd for the world's whole life and initialises both again for
 * each baked mesh that SetMesh installs. An agent's m_CrowdIndex and an obstacle entry's ref tie
 * them to the current mesh, with -1 and 0 meaning no tie; SetMesh cuts these ties before it
 * switches meshes. Agents are placed again at once, obstacles at the next Step. A null m_Mesh is
 * the one sign that nothing can be queried or moved, so the methods test it before they touch
 * Detour.
 */
#include "engine/navigation/NavMeshWorld.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {

// Size of the node pool for path searches. A search that runs out of nodes may stop short of the
// goal, and CalculatePath then reports the path as partial.
constexpr int kQueryNodes = 4096;

}  // namespace

// Detour accepts a polygon when its flags share a bit with the include flags, so a mask of 5
// admits areas 0 and 2, and a mask of 0 admits nothing. kAllAreas (-1) becomes 0xffff, all 16
// flags.
void MakeNavMeshFilter(int areaMask, dtQueryFilter& filter) {
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
  filter.setExcludeFlags(0);
}

NavMeshWorld::NavMeshWorld(Runtime& runtime)
    : m_Runtime(runtime), m_Query(dtAllocNavMeshQuery()), m_Crowd(dtAllocCrowd()) {
  // The callback captures this, so the phase must not outlive the object; the destructor removes
  // it before anything else.
  m_Phase = runtime.Loop().InsertPhaseAfter("Update", "Navigation", [this] {
    Step(static_cast<float>(m_Runtime.TimeData().deltaTime));
  });
}

NavMeshWorld::~NavMeshWorld() {
  m_Runtime.Loop().RemovePhase(m_Phase);
  // Surviving agents must forget their index, since the crowd it points into is freed just below.
  for (const Ref<NavMeshAgent>& agent : m_Agents) {
    if (agent.IsAlive()) agent->m_CrowdIndex = -1;
  }
  dtFreeCrowd(m_Crowd);
  dtFreeNavMeshQuery(m_Query);
}

NavMeshWorld& NavMeshWorld::Current() { return Runtime::Current().Extension<NavMeshWorld>(); }

NavMeshWorld* NavMeshWorld::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<NavMeshWorld>() : nullptr;
}

// Agents are unplaced first because UnplaceAgent takes them out of the crowd only while m_Mesh is
// set, and their old indices mean nothing once the crowd is initialised again. A null mesh is
// accepted: the agents then stay listed but unplaced until a later call brings a mesh.
void NavMeshWorld::SetMesh(std::shared_ptr<BakedNavMesh> mesh) {
  for (const Ref<NavMeshAgent>& agent : m_Agents) {
    if (agent.IsAlive()) UnplaceAgent(*agent);
  }
  // The old mesh's obstacles die with its tile cache.
  for (ObstacleEntry& entry : m_Obstacles) entry.ref = 0;
  m_Mesh = std::move(mesh);
  if (m_Mesh) {
    if (dtStatusFailed(m_Query->init(&m_Mesh->navMesh(), kQueryNodes)) ||
        !m_Crowd->init(kMaxAgents, kMaxAgentRadius, &m_Mesh->navMesh())) {
      Debug::LogError("[NavMesh] the query or the crowd could not be made for the new mesh");
      // Dropping the mesh makes the queries answer as if none were set, instead of running on a
      // query or crowd that failed to initialise. The agents stay unplaced.
      m_Mesh.reset();
      return;
    }
    MakeNavMeshFilter(NavMeshAreas::kAllAreas, *m_Crowd->getEditableFilter(0));
  }
  for (const Ref<NavMeshAgent>& agent : m_Agents) {
    if (agent.IsAlive()) PlaceAgent(*agent);
  }
}

bool NavMeshWorld::SamplePosition(Vector3 position, NavMeshHit& hit, float maxDistance,
                                  int areaMask) const {
  hit = NavMeshHit{};
  hit.position = position;
  if (!m_Mesh || !IsFiniteVector(position) || !std::isfinite(maxDistance) || maxDistance < 0.0f) return false;
  dtQueryFilter filter;
  MakeNavMeshFilter(areaMask, filter);
  // These are half extents, so the search covers a box around the position. With maxDistance 1 a
  // point offset by (1, 1, 1) is inside the box but about 1.73 away, which is why the true
  // distance is tested again below.
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(m_Query->findNearestPoly(&position.x, extents, &filter, &ref, nearest)) ||
      ref == 0) {
    return false;
  }
  const Vector3 point(nearest[0], nearest[1], nearest[2]);
  const float distance = Vector3::Distance(position, point);
  if (distance > maxDistance) return false;
  unsigned char area = 0;
  m_Mesh->navMesh().getPolyArea(ref, &area);
  hit.position = point;
  hit.distance = distance;
  // The same bit layout as an area mask: a polygon of area 3 gives mask 8.
  hit.mask = 1 << area;
  hit.hit = true;
  return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a straight
// line through that chain to get the corners. False means no usable route, and the path keeps the
// invalid, empty state set on the first line. True covers partial paths too, so callers that need
// to arrive must check the status.
bool NavMeshWorld::CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) const {
  path.ClearCorners();
  if (!m_Mesh || !IsFiniteVector(from) || !IsFiniteVector(to)) return false;
  dtQueryFilter filter;
  MakeNavMeshFilter(areaMask, filter);
  // The end points must lie on the mesh (as a sampled point does): a small search box.
  const float extents[3] = {0.5f, 1.0f, 0.5f};
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  float start[3];
  float end[3];
  m_Query->findNearestPoly(&from.x, extents, &filter, &startRef, start);
  m_Query->findNearestPoly(&to.x, extents, &filter, &endRef, end);
  if (startRef == 0 || endRef == 0) return false;

  dtPolyRef polys[NavMeshPath::kMaxPolygons];
  int polyCount = 0;
  const dtStatus found = m_Query->findPath(startRef, endRef, start, end, &filter, polys, &polyCount,
                                           NavMeshPath::kMaxPolygons);
  if (dtStatusFailed(found) || polyCount == 0) return false;
  bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || dtStatusDetail(found, DT_BUFFER_TOO_SMALL) ||
                 polys[polyCount - 1] != endRef;
  float goal[3];
  dtVcopy(goal, end);
  // When the goal can't be reached, findPath ends at the best polygon it found. The goal moves to
  // the point of that polygon closest to the wanted end, so the last corner lies on the polygon
  // chain.
  if (polys[polyCount - 1] != endRef) {
    m_Query->closestPointOnPoly(polys[polyCount - 1], end, goal, nullptr);
  }
  float corners[NavMeshPath::kMaxCorners * 3];
  int cornerCount = 0;
  const dtStatus straight = m_Query->findStraightPath(start, goal, polys, polyCount, corners, nullptr,
                                                      nullptr, &cornerCount, NavMeshPath::kMaxCorners);
  if (dtStatusFailed(straight) || cornerCount == 0) return false;
  partial = partial || dtStatusDetail(straight, DT_BUFFER_TOO_SMALL);
  path.m_Corners.reserve(static_cast<std::size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) {
    path.m_Corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  }
  path.m_Status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

int NavMeshWorld::GetAreaFromName(std::string_view name) const {
  return m_Mesh ? m_Mesh->GetAreaFromName(name) : -1;
}

NavMeshTriangulation NavMeshWorld::CalculateTriangulation() const {
  return m_Mesh ? m_Mesh->CalculateTriangulation() : NavMeshTriangulation{};
}

// Adding an agent twice lists it once but tries to place it again, which gives an agent that was
// too far from the mesh another chance.
void NavMeshWorld::AddAgent(NavMeshAgent& agent) {
  if (std::find(m_Agents.begin(), m_Agents.end(), Ref<NavMeshAgent>(&agent)) == m_Agents.end()) {
    m_Agents.emplace_back(&agent);
  }
  PlaceAgent(agent);
}

void NavMeshWorld::RemoveAgent(NavMeshAgent& agent) {
  UnplaceAgent(agent);
  std::erase_if(m_Agents, [&](const Ref<NavMeshAgent>& a) { return !a.IsAlive() || a.Get() == &agent; });
}

void NavMeshWorld::PlaceAgent(NavMeshAgent& agent) {
  if (!m_Mesh || agent.m_CrowdIndex >= 0 || agent.node() == nullptr) return;
  const Vector3 position = agent.node()->position();
  NavMeshHit hit;
  // Placed only on mesh right under (or near) the node.
  if (!SamplePosition(position, hit, std::max(agent.m_Radius, 0.5f) * 2.0f, agent.areaMask)) return;
  dtCrowdAgentParams params{};
  agent.FillCrowdParams(params);
  // addAgent returns -1 when the crowd is full, which is the same value as unplaced, so the agent
  // simply stays off the mesh.
  agent.m_CrowdIndex = m_Crowd->addAgent(&hit.position.x, &params);
  agent.m_HasTarget = false;
}

void NavMeshWorld::UnplaceAgent(NavMeshAgent& agent) {
  if (agent.m_CrowdIndex >= 0 && m_Mesh) m_Crowd->removeAgent(agent.m_CrowdIndex);
  agent.m_CrowdIndex = -1;
  agent.m_HasTarget = false;
}

void NavMeshWorld::AddObstacle(NavMeshObstacle& obstacle) {
  for (const ObstacleEntry& entry : m_Obstacles) {
    if (entry.obstacle.Get() == &obstacle) return;
  }
  m_Obstacles.push_back(ObstacleEntry{Ref<NavMeshObstacle>(&obstacle), 0, {}, {}});
}

int NavMeshWorld::ActiveObstacleCount() const {
  return static_cast<int>(std::count_if(m_Obstacles.begin(), m_Obstacles.end(),
                                        [](const ObstacleEntry& e) { return e.ref != 0; }));
}

// Brings the tile cache in line with what each obstacle wants now. An entry's min and max are the
// bounds last carved and count only while ref is not 0. Detour can't move an obstacle, so one with
// changed bounds is removed and added again, while an unchanged one costs no request.
void NavMeshWorld::SyncObstacles() {
  dtTileCache* cache = m_Mesh ? &m_Mesh->tileCache() : nullptr;
  for (ObstacleEntry& entry : m_Obstacles) {
    NavMeshObstacle* obstacle = entry.obstacle.Get();
    const bool wanted = cache != nullptr && obstacle != nullptr && obstacle->WantsCarve();
    Vector3 min, max;
    if (wanted) obstacle->WorldBounds(min, max);
    const bool same = entry.ref != 0 && wanted && min == entry.min && max == entry.max;
    if (same) continue;
    if (entry.ref != 0 && cache != nullptr) {
      // A full request queue keeps the obstacle until a later frame.
      if (dtStatusFailed(cache->removeObstacle(entry.ref))) continue;
    }
    entry.ref = 0;
    if (!wanted) continue;
    dtObstacleRef ref = 0;
    const dtStatus added = cache->addBoxObstacle(&min.x, &max.x, &ref);
    if (dtStatusSucceed(added)) {
      entry.ref = ref;
      entry.min = min;
      entry.max = max;
    } else if (!dtStatusDetail(added, DT_BUFFER_TOO_SMALL) && !m_ObstacleLimitLogged) {
      // A full request queue retries next frame; a full obstacle table is said once.
      m_ObstacleLimitLogged = true;
      Debug::LogWarning("[NavMesh] at most " + std::to_string(NavMeshBuilder::kMaxObstacles) +
                        " obstacles carve at once; the others wait for a free slot");
    }
  }
  // A dead obstacle's entry stays until its removal request was accepted; erasing it sooner would
  // lose the ref and leave the hole in the mesh for good.
  std::erase_if(m_Obstacles, [](const ObstacleEntry& e) { return e.ref == 0 && !e.obstacle.IsAlive(); });
  if (cache == nullptr) return;
  // Each update call rebuilds at most one tile, so the loop goes on until the cache reports it is
  // up to date. Work beyond the limit carries over to the next frame.
  for (int i = 0; i < kMaxTileUpdatesPerFrame; ++i) {
    bool upToDate = false;
    if (dtStatusFailed(cache->update(0.0f, &m_Mesh->navMesh(), &upToDate)) || upToDate) break;
  }
}

// Obstacles go first so that the crowd steers over the mesh as carved this frame. With a zero or
// non-finite delta the crowd stands still, but the placed agents still get AfterStep.
void NavMeshWorld::Step(float deltaTime) {
  SyncObstacles();
  std::erase_if(m_Agents, [](const Ref<NavMeshAgent>& a) { return !a.IsAlive(); });
  if (!m_Mesh) return;
  if (deltaTime > 0.0f && std::isfinite(deltaTime)) m_Crowd->update(deltaTime, nullptr);
  // By index over the agents listed now: a node's handlers may add more.
  const std::size_t count = m_Agents.size();
  for (std::size_t i = 0; i < count; ++i) {
    NavMeshAgent* agent = m_Agents[i].Get();
    if (agent != nullptr && agent->m_CrowdIndex >= 0) GuardedCall(agent, [&] { agent->AfterStep(); });
  }
}

}  // namespace vg::engine
