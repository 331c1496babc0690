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
// The map camera's gesture component and the route-line registry (part of BindWorldMapTypes).
void BindMapGestureTypes();
// The bindings of the map system, its events, the areas of interest and the pickable markers.
void BindMapSystemTypes();
// The zoom-layer controller and units (part of BindWorldMapTypes; extends the map system).
void BindMapZoomTypes();

}  // namespace vg::worldmap
