#include "engine/scene/SceneTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Messages.h"
#include "engine/scene/SceneReferences.h"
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
  // Reference fields name objects of the scene document or template being built.
  types.SetReferenceReader([](const nlohmann::json& value, const std::string& field,
                              std::function<void(Object*)> set, std::string& problem) {
    std::optional<ObjectPath> path = SceneReferences::Read(value, problem);
    if (!path) return false;
    path->field = field;
    SceneReferences::Defer(std::move(*path), std::move(set));
    return true;
  });
}

}  // namespace vg::engine
