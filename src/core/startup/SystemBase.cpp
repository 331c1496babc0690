/*
 * Hands a disposed system to the engine's object destruction, which triggers its closing hooks.
 */
#include "core/startup/SystemBase.h"

namespace vg::core {

void SystemBase::Dispose() { engine::Object::Destroy(this); }

}  // namespace vg::core
