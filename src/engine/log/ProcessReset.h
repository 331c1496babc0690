#pragma once
// Process-wide state that outlives any runtime (log thresholds, the message bus, stored-settings
// caches, device overrides, the Lua host's registry) registers how to return to its state at
// first use. Tests call ResetProcessState() between cases instead of each reset by hand.
//
//   engine::RegisterProcessReset("GLog", &core::GLog::ResetForTests);   // from an area's registration
//   engine::ResetProcessState();                                         // every registered reset

namespace vg::engine {

// Registers `reset` under `name`; a name registered already keeps its first reset.
void RegisterProcessReset(const char* name, void (*reset)());

// Runs every registered reset in registration order; one that throws is logged and the others
// still run. Main thread, with no runtime using the state.
void ResetProcessState();

}  // namespace vg::engine
