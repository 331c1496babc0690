#pragma once

namespace vg::island {

// Registers the island's script classes (Ocean, WaterSettings) and adds the island's members to
// LuaHelper, which the scripting layer binds (ExtendClass after it). Idempotent.
void BindIslandTypes();

// The island system, its events and the island grid data (ZireIslandSystem,
// ZireIslandGridGizmos); called by BindIslandTypes.
void BindIslandSystemTypes();

// The island camera controller (IslandInteractableController); called by BindIslandTypes.
void BindIslandCameraTypes();

}  // namespace vg::island
