#include "device/DeviceAssetLoads.h"

#include <utility>

namespace vg::device {

namespace {
DeviceAssetLoads& Installed() {
  static DeviceAssetLoads loads;
  return loads;
}
}  // namespace

const char* PooledLoadStatusName(PooledLoadStatus status) {
  switch (status) {
    case PooledLoadStatus::None: return "None";
    case PooledLoadStatus::Succeeded: return "Succeeded";
    case PooledLoadStatus::Failed: return "Failed";
  }
  return "None";
}

DeviceAssetLoads DeviceAssetLoads::Install(DeviceAssetLoads loads) {
  return std::exchange(Installed(), std::move(loads));
}

const DeviceAssetLoads& DeviceAssetLoads::Current() { return Installed(); }

}  // namespace vg::device
