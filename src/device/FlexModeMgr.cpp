#include "device/FlexModeMgr.h"

#include "core/startup/GameManager.h"
#include "engine/resources/TypeRegistry.h"

namespace vg::device {

void RegisterDeviceServices() {
  engine::TypeRegistry::Instance().Register<FlexModeMgr, engine::Behaviour>("FlexModeMgr");
  core::GameManager::SetStartupFinisher([](core::GameManager&) { FlexModeMgr::Instance()->Initialize(); });
}

}  // namespace vg::device
