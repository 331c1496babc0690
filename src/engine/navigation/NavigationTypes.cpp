/*
 * Describes the navigation components and the mesh asset to the TypeRegistry, each with its base
 * type, its named fields and, for the two components, a copy handler for values that are not
 * listed as fields.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/object/TypeRegistry.h"

namespace vg::engine {

void RegisterNavigationTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<NavMeshAgent, Behaviour>("NavMeshAgent")
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .CopyWith([](NavMeshAgent& to, const NavMeshAgent& from, const ObjectRemap&) {
        // These go through the agent's setters, not straight into its members. The crowd index is
        // left out on purpose of correctness: it names one agent's slot in the crowd, and two
        // agents sharing it would steer the same slot.
        to.SetSpeed(from.speed());
        to.SetAcceleration(from.acceleration());
        to.SetRadius(from.radius());
        to.SetHeight(from.height());
        to.areaMask = from.areaMask;
        to.updatePosition = from.updatePosition;
      });
  types.Register<NavMeshObstacle, Behaviour>("NavMeshObstacle")
      .Field("carving", &NavMeshObstacle::carving)
      .CopyWith([](NavMeshObstacle& to, const NavMeshObstacle& from, const ObjectRemap&) {
        to.center = from.center;
        to.size = from.size;
      });
  types.Register<NavMeshData, DataObject>("NavMeshData")
      .Field("areas", &NavMeshData::areas)
      .Field("settings", &NavMeshData::settings)
      .Field("vertices", &NavMeshData::vertices)
      .Field("indices", &NavMeshData::indices)
      .Field("triangleAreas", &NavMeshData::triangleAreas)
      .Field("boxes", &NavMeshData::boxes);
}

}  // namespace vg::engine
