#pragma once
// Registration of the home-base area: its scene types and its script-facing classes. Called once
// by the client after the client's own registration (the scripting area comes first).

namespace vg::home {

void RegisterHomeServices();
// The script bindings alone (part of RegisterHomeServices).
void BindHomeTypes();
// The city grid's, the grid A*'s and the overlays' bindings (part of BindHomeTypes).
void BindGridTypes();

}  // namespace vg::home
