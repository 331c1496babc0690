#pragma once
// What the client knows about the device it runs on. The platform can be switched (tests, and
// exercising phone code paths on a desktop build); every other answer can be overridden for tests.

#include <cstdint>
#include <string>

namespace vg::engine {

enum class RuntimePlatform {
  LinuxPlayer,
  LinuxEditor,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  Android,
  IPhonePlayer,
};

enum class DeviceType { Unknown, Handheld, Console, Desktop };

class SystemInfo {
 public:
  // LinuxPlayer unless set.
  static RuntimePlatform Platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool IsMobilePlatform();

  // Handheld on Android and iPhone, Desktop otherwise, unless overridden.
  static DeviceType GetDeviceType();
  static void SetDeviceType(DeviceType type);

  // Stable per machine: a SHA-256 digest of /etc/machine-id (or the host name when there is
  // none), so the raw machine id never leaves the device.
  static std::string DeviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string identifier);
  // The host name.
  static std::string DeviceName();
  static void SetDeviceName(std::string name);
  static std::string DeviceModel();
  // The user's language as a locale tag ("en_US", "zh_TW"); empty when the system names none.
  static std::string SystemLanguage();
  static void SetSystemLanguage(std::string tag);
  // The kernel's name, release and version, as uname reports them.
  static std::string OperatingSystem();
  // Physical memory in MB.
  static std::int64_t SystemMemorySize();

  // Back to the platform's own answers.
  static void ResetOverrides();
};

}  // namespace vg::engine
