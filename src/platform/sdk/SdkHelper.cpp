#include "platform/sdk/SdkHelper.h"

#include "platform/sdk/CrashlyticsHelper.h"

namespace vg::platform {

bool SdkHelper::isAvailable() { return CrashlyticsHelper::IsSdkAvailable(); }

void SdkHelper::SetFireBaseSdkAvailable(bool available) {
  CrashlyticsHelper::SetSdkAvailable(available);
}

void SdkHelper::ResetForTests() { CrashlyticsHelper::SetSdkAvailable(false); }

}  // namespace vg::platform
