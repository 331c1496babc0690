#pragma once
// The CPU name of an Android device: the "Hardware" entry of "/proc/cpuinfo", else the first
// meaningful one of the "android.os.Build" fields SOC_MODEL, SOC_MANUFACTURER and HARDWARE; empty
// when none is meaningful (empty or white space, "unknown" in any case, or a 32-bit integer).
// Computed once per runtime. Main thread only.

#include <string>
#include <string_view>

namespace vg::device {

class AndroidCpuSpecCacler {
 public:
  static constexpr const char* CPU_INFO_FILE = "/proc/cpuinfo";
  static constexpr const char* HARDWARE_KEY = "Hardware";
  static constexpr const char* kBuildClass = "android.os.Build";

  static const std::string& CpuName();
  static bool IsMeaningful(std::string_view value);

  // For tests: the file read in place of "/proc/cpuinfo" (empty: the real one).
  static void SetCpuInfoPath(std::string path);

  AndroidCpuSpecCacler() = delete;
};

}  // namespace vg::device
