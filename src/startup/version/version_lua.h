#pragma once

namespace vg::startup {

// Registers VersionInfoMgr and VersionUtil with the binding layer. Idempotent.
void BindVersionTypes();

}  // namespace vg::startup
