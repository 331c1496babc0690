#include "core/util/SystemIdentifier.h"

#include "engine/device/SystemInfo.h"

namespace vg::core {

std::string SystemIdentifier::deviceUniqueIdentifier() {
  return engine::SystemInfo::DeviceUniqueIdentifier();
}

}  // namespace vg::core
