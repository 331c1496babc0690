#include "engine/scene/SceneTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void RegisterSceneTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<Object>("Object");
  types.Register<DataObject, Object>("DataObject");
  types.Register<Component, Object>("Component");
  // The enabled flag is a behaviour's own state, kept by copies.
  types.Register<Behaviour, Component>("Behaviour")
      .CopyWith([](Behaviour& to, const Behaviour& from, const ObjectRemap&) {
        to.SetEnabled(from.enabled());
      });
  types.Register<Scenode, Object>("Scenode").Attribute(MessageMethods().Add("SetActive", &Scenode::SetActive));
}

}  // namespace vg::engine
