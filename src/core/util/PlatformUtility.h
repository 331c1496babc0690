#pragma once
// The running platform's name (for URLs and folder names) and the emulator classification.

#include <cstdint>
#include <string>

#include "engine/device/SystemInfo.h"

namespace vg::core {

enum class PlatformType : std::int32_t { MobileDevice = 0, Emulator = 1, Other = 2 };

class PlatformUtility {
 public:
  // Stored-settings key of the cached emulator classification: 0 or absent = not classified
  // yet, -1 = emulator, 1 = not an emulator.
  static constexpr const char* EMULATOR_KEY = "#IsEmulator";

  // "OSX", "Windows", "iOS", "Android", "Linux" for the players; "Unknown" otherwise (editors too).
  static std::string GetPlatformName();
  static std::string GetPlatformName(engine::RuntimePlatform platform);

  // A mobile platform, or a handheld device.
  static bool IsMobilePlatform();
  // On mobile: Emulator or MobileDevice; Other elsewhere.
  static PlatformType GetPlatformType();
  static bool IsMobileDevice();

  // Classified once per installation (cached under EMULATOR_KEY), then read from the cache.
  static bool IsEmulator();
  // The uncached test through the Java bridge; any failed Java call gives false.
  static bool IsAndroidEmulator();
  static bool IsIOSSimulator() { return false; }
};

}  // namespace vg::core
