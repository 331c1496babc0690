#pragma once
// What the client knows about the device it runs on. The platform can be switched (tests, and
// exercising phone code paths on a desktop build); every other answer can be overridden for tests.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/device/TextureFormat.h"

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

// The graphics API the device renders with.
enum class GraphicsDeviceType { Null = 4, OpenGLES3 = 11, Metal = 16, OpenGLCore = 17, Vulkan = 21 };

// The processor and graphics device as the platform reports them. The headless build answers a
// null device; tests set a phone's profile. Sizes in MB.
struct DeviceProfile {
  std::string graphicsDeviceName = "Null Device";
  std::string graphicsDeviceVendor = "Unknown";
  std::string graphicsDeviceVersion = "NULL 1.0 [1.0]";
  int graphicsDeviceID = 0;
  int graphicsDeviceVendorID = 0;
  GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::Null;
  bool graphicsMultiThreaded = false;
  int graphicsShaderLevel = 50;
  int graphicsMemorySize = 4096;
  int processorCount = 0;    // 0: the machine's own count
  int processorFrequency = 0;
  std::string processorType;  // empty: from /proc/cpuinfo
  std::int64_t systemMemorySize = 0;  // 0: the machine's own size
  std::string deviceModel;  // empty: the machine's own model
};

std::string_view GraphicsDeviceTypeName(GraphicsDeviceType type);
std::string_view DeviceTypeName(DeviceType type);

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

  // The processor and graphics device (filled with the machine's own answers where the profile
  // leaves them open).
  static DeviceProfile Profile();
  static void SetProfile(DeviceProfile profile);
  static int ProcessorCount();
  static std::string GraphicsDeviceName();
  static std::string GraphicsDeviceVendor();
  static int GraphicsMemorySize();
  static int GraphicsDeviceID();
  static int GraphicsDeviceVendorID();
  static std::string GraphicsDeviceVersion();
  // The engine's own version text.
  static std::string EngineVersion() { return "vg-engine 0.1.0"; }
  // The graphics device of the current runtime (engine/render/GraphicsDevice.h holds and
  // overrides them).
  static int maxTextureSize();
  static bool supportsInstancing();
  static bool supportsComputeShaders();
  static bool SupportsTextureFormat(TextureFormat format);

  // Back to the platform's own answers.
  static void ResetOverrides();
};

}  // namespace vg::engine
