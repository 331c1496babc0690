/*
 * Registers the root classes of the object hierarchy, then calls the package, world and UI lists.
 * The roots come first because types in those lists, such as Camera under Component, name them as
 * parents.
 */
#include "engine/resources/EngineTypes.h"

#include "engine/packages/PackageAssets.h"
#include "engine/render/WorldTypes.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/UiTypes.h"

namespace vg::engine {

void RegisterEngineTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<Object>("Object");
  types.Register<DataObject, Object>("DataObject");
  types.Register<Component, Object>("Component");
  types.Register<Behaviour, Component>("Behaviour");
  types.Register<Scenode, Object>("Scenode");
  RegisterPackageTypes();
  RegisterWorldTypes();
  RegisterUiTypes();
}

}  // namespace vg::engine
