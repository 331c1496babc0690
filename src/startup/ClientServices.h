#pragma once

namespace vg::startup {

// Registers the types and installs the cross-layer hooks of every area, lowest layer first, as
// the client program needs them before its first scene loads. Idempotent.
void RegisterClientServices();

}  // namespace vg::startup
