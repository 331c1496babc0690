#pragma once

namespace vg::startup::KR {

// Registers MultiPatchManagerAdapter (the download centre) and the script members of
// MultiPatchManager with the binding layer. Idempotent.
void BindPatchCentreTypes();

}  // namespace vg::startup::KR
