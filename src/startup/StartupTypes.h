#pragma once

namespace vg::startup {

// Registers the start-up procedures with the TypeRegistry, so that their assets in
// Settings/Startups/ can be created. Call once at start-up after scripting::RegisterScriptingTypes();
// idempotent.
void RegisterStartupTypes();

}  // namespace vg::startup
