#pragma once
// Named device identifiers for the scripts and the analytics. Each DeviceInfoGetter reads its
// value at its first Value and keeps it for the process; a null answer is not kept, so the
// next read asks again. Identifiers that need Android come from the app's plug-in class
// "com.deviceinfo.DeviceInfoHelper" (available once the scripts have called InitContext) and
// from the Android system. Identifier values never go to log lines above Debug. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vg::platform {
class IJavaClass;
}

namespace vg::device {

class DeviceInfoGetter {
 public:
  // nullopt stands for a null answer.
  using ValueGetter = std::function<std::optional<std::string>()>;

  DeviceInfoGetter() = default;
  DeviceInfoGetter(std::string name, ValueGetter getter)
      : name(std::move(name)), valueGetter(std::move(getter)) {}

  // The kept value; otherwise the getter's answer (a null one reads as "" and is not kept);
  // without a getter name + " getter not set". A Java failure of the getter reaches the caller.
  std::string Value();
  bool HasValue() const { return _value.has_value(); }

  std::string name;
  ValueGetter valueGetter;

 private:
  std::optional<std::string> _value;
};

class DeviceInfo {
 public:
  static constexpr const char* kHelperClassName = "com.deviceinfo.DeviceInfoHelper";
  static constexpr const char* kOaidKey = "OAID";

  // Stores the attribution id and logs it at Info.
  static void SetAdjustId(const std::string& id);
  // Finds the plug-in class and hands it the application context. A Java failure reaches the
  // caller (the scripts).
  static void InitContext();
  // Asks the plug-in to start reading the OAID; nothing without the plug-in.
  static void InitOAID();

  // Null until SetAdjustId.
  static std::optional<std::string> adjustId;
  static std::shared_ptr<platform::IJavaClass> deviceInfoHelper;

  static DeviceInfoGetter game_id;
  static DeviceInfoGetter adjust_id;
  static DeviceInfoGetter pc_fingerprint;
  static DeviceInfoGetter android_id;
  static DeviceInfoGetter idfa;
  static DeviceInfoGetter idfv;
  static DeviceInfoGetter oaid;
  static DeviceInfoGetter cpu_frequency;
  static DeviceInfoGetter mac_addr;
  static DeviceInfoGetter ipv6;

  // Back to a freshly started process (between tests).
  static void ResetForTests();

  DeviceInfo() = delete;
};

// "AABBCCDDEEFF" of the first Wi-Fi or Ethernet interface of the machine, nullopt without one.
std::optional<std::string> FirstWifiOrEthernetAddress();

}  // namespace vg::device
