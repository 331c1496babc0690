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
      .Field("updateRotation", &NavMeshAgent::updateRotation);
  types.Register<NavMeshObstacle, Behaviour>("NavMeshObstacle")
      .Field("carving", &NavMeshObstacle::carving);
  types.Register<NavMeshData, DataObject>("NavMeshData");
}

}  // namespace vg::engine
