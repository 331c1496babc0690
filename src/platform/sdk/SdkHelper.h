#pragma once
// Readiness of the crash-report and analytics SDK. False until the SDK start-up reports it ready;
// becoming ready hands the custom keys set so far to the crash-report SDK.

namespace vg::platform {

class SdkHelper {
 public:
  static bool isAvailable();
  // Safe from any thread.
  static void SetFireBaseSdkAvailable(bool available);
  // Not available again (for tests).
  static void ResetForTests();
};

}  // namespace vg::platform
