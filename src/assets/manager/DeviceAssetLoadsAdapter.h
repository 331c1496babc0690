#pragma once
// The asset manager's pooled loads as the device services take them (device/DeviceAssetLoads.h).

namespace vg::assets {

// Installs them; called by RegisterAssetTypes.
void InstallDeviceAssetLoads();

}  // namespace vg::assets
