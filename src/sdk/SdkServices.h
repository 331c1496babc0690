#pragma once
// Registration of the SDK area: its start-up asset types and its script-facing classes. Called
// once by the client's registration, after the scripting area.

namespace vg::sdk {

void RegisterSdkServices();
// The script bindings alone (part of RegisterSdkServices).
void BindSdkTypes();

}  // namespace vg::sdk
