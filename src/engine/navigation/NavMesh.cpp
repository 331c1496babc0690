/*
 * Forwards static navigation calls to the current NavMeshWorld. Queries and removal look the world
 * up with Find and give an empty answer when there is none, whereas adding a mesh uses Current.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavMeshWorld.h"

namespace vg::engine {

bool NavMesh::SamplePosition(Vector3 position, NavMeshHit& hit, float maxDistance, int areaMask) {
  NavMeshWorld* world = NavMeshWorld::Find();
  if (world == nullptr) {
    // Clears leftovers from an earlier query, then echoes the asked position so the caller's hit
    // is still defined.
    hit = NavMeshHit{};
    hit.position = position;
    return false;
  }
  return world->SamplePosition(position, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) {
  NavMeshWorld* world = NavMeshWorld::Find();
  if (world == nullptr) {
    // The path object may be reused, so old corners must not survive a failed call.
    path.ClearCorners();
    return false;
  }
  return world->CalculatePath(from, to, areaMask, path);
}

int NavMesh::GetAreaFromName(std::string_view name) {
  NavMeshWorld* world = NavMeshWorld::Find();
  return world ? world->GetAreaFromName(name) : -1;
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
  NavMeshWorld* world = NavMeshWorld::Find();
  return world ? world->CalculateTriangulation() : NavMeshTriangulation{};
}

bool NavMesh::AddNavMeshData(const NavMeshData& data) {
  if (!data.baked()) return false;
  NavMeshWorld::Current().SetMesh(data.baked());
  // Success is judged by the world actually holding a mesh after SetMesh.
  return NavMeshWorld::Current().mesh() != nullptr;
}

void NavMesh::RemoveAllNavMeshData() {
  if (NavMeshWorld* world = NavMeshWorld::Find()) world->SetMesh(nullptr);
}

}  // namespace vg::engine
