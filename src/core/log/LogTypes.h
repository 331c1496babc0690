#pragma once

namespace vg::core {

// Registers the log system's start-up asset and system with the type registry.
void RegisterLogTypes();

}  // namespace vg::core
