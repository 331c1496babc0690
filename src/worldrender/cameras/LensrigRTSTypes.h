#pragma once
// Registers the strategy camera's components for scene files and scripts.

namespace vg::worldrender {

void RegisterLensrigRTSTypes();

}  // namespace vg::worldrender
