#pragma once

namespace vg::startup {

// Registers the developer tools' screens (the download test screen) for scenes and templates
// that place them. Idempotent.
void RegisterDevTestTypes();

}  // namespace vg::startup
