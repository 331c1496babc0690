#pragma once
// Registration of the world-map area: its scene types and its script-facing classes. Called once
// by the client after the client's own registration (the scripting area comes first).

namespace vg::worldmap {

void RegisterWorldMapServices();
// The script bindings alone (part of RegisterWorldMapServices).
void BindWorldMapTypes();
// The bindings of the map identifiers, the region map, the frame-rate watch and the scene
// settings types (part of BindWorldMapTypes).
void BindMapHelperTypes();

}  // namespace vg::worldmap
