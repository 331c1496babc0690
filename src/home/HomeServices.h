#pragma once
// Registration of the home-base area: its scene types and its script-facing classes. Called once
// by the client after the client's own registration (the scripting area comes first).

namespace vg::home {

void RegisterHomeServices();
// The script bindings alone (part of RegisterHomeServices).
void BindHomeTypes();

}  // namespace vg::home
