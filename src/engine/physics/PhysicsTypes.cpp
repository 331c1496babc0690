/*
 * Names the direct base of every collider type it enters in the TypeRegistry, so the 3D and 2D
 * families form separate trees under Component. Each family's base goes in before the classes that
 * name it.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"

namespace vg::engine {

void RegisterPhysicsTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<Collider, Component>("Collider");
  types.Register<BoxCollider, Collider>("BoxCollider");
  types.Register<SphereCollider, Collider>("SphereCollider");
  types.Register<MeshCollider, Collider>("MeshCollider");
  types.Register<Collider2D, Component>("Collider2D");
  types.Register<PolygonCollider2D, Collider2D>("PolygonCollider2D");
  types.Register<BoxCollider2D, Collider2D>("BoxCollider2D");
}

}  // namespace vg::engine
