#pragma once
// Readiness of the crash-report and analytics SDK. False until the SDK start-up reports it ready;
// becoming ready hands the custom keys set so far to the crash-report SDK.

#include <memory>
#include <string>
#include <string_view>

#include "platform/android/JavaInterop.h"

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
  // The current Android activity: read once from the engine player class's static field
  // "currentActivity" under a lock and kept. nullptr while the player has none, after
  // DisposeCurrentActivity, and on a failure, which logs "[SdkHelper] Failed to get
  // CurrentActivity: " with the message (the next read tries again). Any thread.
  static std::shared_ptr<IJavaObject> CurrentActivity();
  // Releases the kept activity; later reads give nullptr.
  static void DisposeCurrentActivity();
  // Not available again, device id and activity forgotten (for tests).
  static void ResetForTests();
};

}  // namespace vg::platform
