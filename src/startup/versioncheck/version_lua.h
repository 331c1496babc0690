#pragma once

namespace vg::startup {

// Registers VersionInfoMgr, VersionUtil, the version procedure and its records (GameServer,
// VersionInfo) with the binding layer. Idempotent.
void BindVersionTypes();

}  // namespace vg::startup
