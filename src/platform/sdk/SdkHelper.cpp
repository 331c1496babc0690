#include "platform/sdk/SdkHelper.h"

#include <mutex>

#include "engine/device/SystemInfo.h"
#include "platform/android/AppActivity.h"
#include "platform/sdk/CrashlyticsHelper.h"

namespace vg::platform {
namespace {
std::mutex s_DeviceIdMutex;
std::string s_AndroidId;
}  // namespace

bool SdkHelper::isAvailable() { return CrashlyticsHelper::IsSdkAvailable(); }

void SdkHelper::SetFireBaseSdkAvailable(bool available) {
  CrashlyticsHelper::SetSdkAvailable(available);
}

std::string SdkHelper::GetDeviceId() {
  std::lock_guard lock(s_DeviceIdMutex);
  if (s_AndroidId.empty()) {
    if (IAppActivity* activity = AppActivity::Current()) {
      try {
        s_AndroidId = activity->getAndroidId();
      } catch (const std::exception&) {
        s_AndroidId.clear();
      }
    }
  }
  return s_AndroidId.empty() ? engine::SystemInfo::DeviceUniqueIdentifier() : s_AndroidId;
}

void SdkHelper::ResetForTests() {
  CrashlyticsHelper::SetSdkAvailable(false);
  std::lock_guard lock(s_DeviceIdMutex);
  s_AndroidId.clear();
}

}  // namespace vg::platform
