#pragma once

#include "engine/object/Object.h"

namespace vg::engine {
class Scenode;
}  // namespace vg::engine

namespace vg::island {

// The floating objects' script members: BuoyantObject's centerOfMass and SetHeight, and
// LuaHelper.GetBuoyantObjectCenterOfMassY (part of RegisterIslandServices, after the scripting
// types).
void BindBuoyancyTypes();

// LuaHelper.GetBuoyantObjectCenterOfMassY: the y of the object's BuoyantObject centre of mass;
// 0 without one (or for nil and destroyed objects).
float GetBuoyantObjectCenterOfMassY(engine::Ref<engine::Scenode> object);

}  // namespace vg::island
