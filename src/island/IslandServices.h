#pragma once

#include "engine/object/Object.h"

namespace vg::engine {
class Scenode;
}  // namespace vg::engine

namespace vg::island {

// Registers the island types with the TypeRegistry (WaterSettings, Ocean, OceanSceneSettings,
// the floating-object components) and their script members, and lets the asset manager hand
// loaded water settings to the live sea. Call once at start-up after
// scripting::RegisterScriptingTypes() (the script members extend its LuaHelper); idempotent.
void RegisterIslandServices();
// The floating objects' script members (part of RegisterIslandServices).
void BindBuoyancyTypes();

// LuaHelper.GetBuoyantObjectCenterOfMassY: the y of the object's BuoyantObject centre of mass;
// 0 without one (or for nil and destroyed objects).
float GetBuoyantObjectCenterOfMassY(engine::Ref<engine::Scenode> object);

}  // namespace vg::island
