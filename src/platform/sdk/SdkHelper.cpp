/*
 * Keeps two process-wide caches, the Android id and the current activity, each behind its own
 * mutex, and passes SDK readiness on to CrashlyticsHelper. Both are filled from the Java side on
 * first use; a failed read leaves the cache empty, so the next call asks again. The MD5 helper
 * uses no shared state.
 */
#include "platform/sdk/SdkHelper.h"

#include <openssl/evp.h>

#include <mutex>

#include "engine/device/SystemInfo.h"
#include "engine/log/Logger.h"
#include "platform/android/AppActivity.h"
#include "platform/android/JavaBridge.h"
#include "platform/sdk/CrashlyticsHelper.h"

namespace vg::platform {
namespace {
std::mutex s_DeviceIdMutex;
std::string s_AndroidId;

std::mutex s_ActivityMutex;
std::shared_ptr<IJavaObject> s_Activity;
// Tells a disposed activity from one not read yet, as s_Activity is null in both cases.
bool s_ActivityDisposed = false;
}  // namespace

std::shared_ptr<IJavaObject> SdkHelper::CurrentActivity() {
  std::lock_guard lock(s_ActivityMutex);
  if (s_ActivityDisposed) return nullptr;
  if (s_Activity) return s_Activity;
  try {
    s_Activity = JavaObject(JavaClasses::Require(JavaBridge::kPlayerClassName)->GetStaticField(JavaBridge::kCurrentActivityField),
                            JavaBridge::kCurrentActivityField);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("[SdkHelper] Failed to get CurrentActivity: ") + e.what());
    s_Activity = nullptr;
  }
  return s_Activity;
}

void SdkHelper::DisposeCurrentActivity() {
  std::lock_guard lock(s_ActivityMutex);
  s_Activity.reset();
  s_ActivityDisposed = true;
}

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
  // The fallback is not stored, so a later call can still switch to the Android id.
  return s_AndroidId.empty() ? engine::SystemInfo::DeviceUniqueIdentifier() : s_AndroidId;
}

std::string SdkHelper::GetMd5Hash(std::string_view input) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A failed digest gives an empty string, not 32 digits.
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0x3A becomes "3", then "a".
    text.push_back(kHex[digest[i] >> 4]);
    text.push_back(kHex[digest[i] & 0xF]);
  }
  return text;
}

void SdkHelper::ResetForTests() {
  CrashlyticsHelper::SetSdkAvailable(false);
  {
    // The block frees this mutex before the activity's is taken, so the two are never held
    // together.
    std::lock_guard lock(s_DeviceIdMutex);
    s_AndroidId.clear();
  }
  std::lock_guard lock(s_ActivityMutex);
  s_Activity.reset();
  s_ActivityDisposed = false;
}

}  // namespace vg::platform
