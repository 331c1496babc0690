#pragma once
// Registration of the SDK area: its start-up asset types and its script-facing classes. Called
// once by the client's registration, after the scripting area.

namespace vg::sdk {

void RegisterSdkServices();
// The script bindings alone (part of RegisterSdkServices).
void BindSdkTypes();
// Back to the first-use state: the facades' singletons and events, the SDK hub, the push token,
// the device-language provider, the crash-report facade and the SDK helper's caches. Registered
// as a process reset.
void ResetSdkProcessState();

}  // namespace vg::sdk
