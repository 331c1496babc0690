#pragma once
// Registration of the world-map area: its scene types and its script-facing classes. Called once
// by the client after the client's own registration (the scripting area comes first).

namespace vg::worldmap {

void RegisterWorldMapServices();
// The script bindings alone (part of RegisterWorldMapServices).
void BindWorldMapTypes();

}  // namespace vg::worldmap
