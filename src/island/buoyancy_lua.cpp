// Script-facing members of the floating objects: BuoyantObject's centre of mass and height, the
// scripts' helper that reads the centre's y of an object, and the counts of the waves the ocean
// has built (read-only).
#include "engine/scene/Scenode.h"
#include "island/buoyancy_lua.h"
#include "island/ocean/BuoyantObject.h"
#include "island/ocean/Ocean.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/helpers/LuaHelper.h"

namespace vg::island {

namespace {

engine::Vector3 CenterOfMassOf(BuoyantObject* self) { return self->centerOfMass(); }

// How many sea and building waves the ocean has built (0 before they are built).
int WaveCountOf(Ocean* self) { return self->waves().length(); }
int BuildingWaveCountOf(Ocean* self) { return self->buildingWaveBuoyancys().length(); }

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
  scripting::ExtendClass<Ocean>()
      .Property<&WaveCountOf>("waveCount")
      .Property<&BuildingWaveCountOf>("buildingWaveCount");
  scripting::ExtendClass<scripting::LuaHelper>().Static<&GetBuoyantObjectCenterOfMassY>(
      "GetBuoyantObjectCenterOfMassY");
}

}  // namespace vg::island
