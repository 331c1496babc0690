#pragma once

namespace vg::engine {

// Registers the director, the signal receiver and the timeline's asset types with the TypeRegistry.
void RegisterTimelineTypes();

}  // namespace vg::engine
