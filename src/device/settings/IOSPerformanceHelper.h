#pragma once
// The level of an iOS device by its model, from the content table
// "firstpkg/gamedata/setting/ios_device_info.json" (model -> {"DeviceName", "Level"}), loaded once
// per runtime; a model not in the table gets the computed performance level. Main thread only.

#include <string>

#include "device/settings/SettingTypes.h"

namespace vg::device {

class IOSPerformanceHelper {
 public:
  static constexpr const char* _mapFileAddress = "firstpkg/gamedata/setting/ios_device_info.json";

  struct IOSDeviceInfo {
    std::string DeviceName;
    PerformanceLevel Level = PerformanceLevel::Unknown;
  };

  // Loads the table unless it is loaded; throws when it cannot be read or parsed.
  static void InitDeviceInfo();
  static PerformanceLevel GetDeviceLevel();

  IOSPerformanceHelper() = delete;
};

}  // namespace vg::device
