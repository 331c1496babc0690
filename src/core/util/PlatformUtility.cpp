#include "core/util/PlatformUtility.h"

#include <algorithm>

#include "engine/storage/StoredSettings.h"
#include "platform/android/JavaBridge.h"

namespace vg::core {

using engine::RuntimePlatform;

namespace {
constexpr int kEmulator = -1;
constexpr int kNotEmulator = 1;

bool MentionsX86(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return text.find("x86") != std::string::npos;
}
}  // namespace

std::string PlatformUtility::GetPlatformName() { return GetPlatformName(engine::SystemInfo::Platform()); }

std::string PlatformUtility::GetPlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::OSXPlayer: return "OSX";
    case RuntimePlatform::WindowsPlayer: return "Windows";
    case RuntimePlatform::IPhonePlayer: return "iOS";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::LinuxPlayer: return "Linux";
    default: return "Unknown";
  }
}

bool PlatformUtility::IsMobilePlatform() {
  return engine::SystemInfo::IsMobilePlatform() ||
         engine::SystemInfo::GetDeviceType() == engine::DeviceType::Handheld;
}

PlatformType PlatformUtility::GetPlatformType() {
  if (!IsMobilePlatform()) return PlatformType::Other;
  return IsEmulator() ? PlatformType::Emulator : PlatformType::MobileDevice;
}

bool PlatformUtility::IsMobileDevice() { return GetPlatformType() == PlatformType::MobileDevice; }

bool PlatformUtility::IsEmulator() {
  int classification = engine::StoredSettings::GetInt(EMULATOR_KEY, 0);
  if (classification == 0) {
    classification = IsAndroidEmulator() ? kEmulator : kNotEmulator;
    engine::StoredSettings::SetInt(EMULATOR_KEY, classification);
  }
  return classification == kEmulator;
}

bool PlatformUtility::IsAndroidEmulator() {
  platform::IJavaBridge& java = platform::JavaBridge::Current();
  const std::string properties = "android.os.SystemProperties";

  const auto qemu = java.CallStaticString(properties, "get", {"ro.kernel.qemu", "0"});
  if (!qemu) return false;
  if (*qemu == "1") return true;

  const auto abi = java.CallStaticString(properties, "get", {"ro.product.cpu.abi", ""});
  if (!abi) return false;
  if (!abi->empty() && MentionsX86(*abi)) return true;

  const auto buildAbi = java.GetStaticStringField("android.os.Build", "CPU_ABI");
  return buildAbi && !buildAbi->empty() && MentionsX86(*buildAbi);
}

}  // namespace vg::core
