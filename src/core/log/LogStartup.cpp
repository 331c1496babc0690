/*
 * Creates a LogSystem and runs its Init, so OnStart finds the folder settings.
 */
#include "core/log/LogStartup.h"

namespace vg::core {

engine::Ref<SystemBase> LogStartup::CreateSystem(GameManager&) {
  engine::Ref<LogSystem> system = engine::Object::Create<LogSystem>();
  system->Init(*this);
  return system;
}

}  // namespace vg::core
