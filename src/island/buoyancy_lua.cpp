// Script-facing members of the floating objects: BuoyantObject's centre of mass and height, and
// the scripts' helper that reads the centre's y of an object.
#include "engine/scene/Scenode.h"
#include "island/buoyancy_lua.h"
#include "island/ocean/BuoyantObject.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/helpers/LuaHelper.h"

namespace vg::island {

namespace {

engine::Vector3 CenterOfMassOf(BuoyantObject* self) { return self->centerOfMass(); }

}  // namespace

float GetBuoyantObjectCenterOfMassY(engine::Ref<engine::Scenode> object) {
  const engine::Scenode* node = object.Get();
  const BuoyantObject* buoyant = node ? node->GetComponent<BuoyantObject>() : nullptr;
  return buoyant ? buoyant->centerOfMass().y : 0.0f;
}

void BindBuoyancyTypes() {
  scripting::BindClass<BuoyantObject, engine::Behaviour>("BuoyantObject")
      .Property<&CenterOfMassOf, &BuoyantObject::SetCenterOfMass>("centerOfMass")
      .Method<&BuoyantObject::SetHeight>("SetHeight");
  scripting::ExtendClass<scripting::LuaHelper>().Static<&GetBuoyantObjectCenterOfMassY>(
      "GetBuoyantObjectCenterOfMassY");
}

}  // namespace vg::island
