#pragma once
// Readiness of the crash-report and analytics SDK. False until the SDK start-up reports it ready;
// becoming ready hands the custom keys set so far to the crash-report SDK.

#include <string>
#include <string_view>

namespace vg::platform {

class SdkHelper {
 public:
  static bool isAvailable();
  // Safe from any thread.
  static void SetFireBaseSdkAvailable(bool available);
  // The Android id from the current activity, kept after the first non-empty answer; otherwise
  // the engine's unique device identifier. Any thread.
  static std::string GetDeviceId();
  // The MD5 digest of the UTF-8 bytes of `input` as 32 lower-case hexadecimal digits.
  static std::string GetMd5Hash(std::string_view input);
  // Not available again, device id forgotten (for tests).
  static void ResetForTests();
};

}  // namespace vg::platform
