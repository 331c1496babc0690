#pragma once
// The description of an ARM Mali GPU, read once per runtime from the app's Android plug-in
// (class "com.tallowvane.qrx.ArmGPUInfo", static "getInfo"). A failed read is logged once and
// kept for the run: the values stay 0 (empty names), so a missing plug-in costs one Java call.
// Main thread only.

#include <string>

namespace vg::device {

class ArmGPUInfo {
 public:
  static constexpr const char* kClassName = "com.tallowvane.qrx.ArmGPUInfo";
  static constexpr const char* kMethodName = "getInfo";

  struct Values {
    std::string Name;
    std::string Architecture;
    int Model = 0;
    int ShaderCoreCount = 0;
    int L2CacheCount = 0;
    int L2CacheSize = 0;
    int BusSize = 0;
    int ExecutionEngineCount = 0;
    int FP32FMACount = 0;
    int FP16FMACount = 0;
    int TexelCount = 0;
    int PixelCount = 0;
    bool read = false;  // false: the plug-in call failed
  };

  // Triggers the one-time read.
  static int ShaderCoreCount();
  static const Values& Info();

  ArmGPUInfo() = delete;
};

}  // namespace vg::device
