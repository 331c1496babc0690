#pragma once

namespace vg::startup {

// Registers DownloadProgressInfo with the binding layer. Idempotent.
void BindPatchTypes();

}  // namespace vg::startup
