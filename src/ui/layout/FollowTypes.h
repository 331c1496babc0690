#pragma once

namespace vg::ui {

// Registers UIFollow and UIFollowSorter with their serialized fields, and the tracker's process
// reset. Idempotent.
void RegisterFollowTypes();

}  // namespace vg::ui
