/*
 * Supplies named device identifiers through getters that ask their source on demand and keep the
 * first non-null answer. The sources are fixed values, the adjust id set by the scripts, the
 * Android activity, the network interfaces and a Java helper class. InitContext has to run before
 * the helper-backed getters can answer; until then they yield null, which is not kept, so a later
 * read can still succeed. The OAID is also written to the stored settings and read from there
 * first.
 */
#include "device/info/DeviceInfo.h"

#include <fmt/format.h>

#include "core/log/GLog.h"
#include "core/log/LogPrivacy.h"
#include "engine/device/NetworkInterfaces.h"
#include "engine/log/Logger.h"
#include "engine/storage/StoredSettings.h"
#include "platform/android/AppActivity.h"
#include "platform/android/JavaInterop.h"

namespace vg::device {

namespace {

using platform::JavaException;
using platform::JavaValue;

// A string answer of a Java call; null (or nothing) as nullopt.
std::optional<std::string> StringOf(const JavaValue& value) {
  // Text passes through unchanged and an empty variant becomes nullopt; other kinds of value are
  // turned into text, so a numeric answer is still usable.
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
  return platform::JavaValueText(value);
}

std::optional<std::string> ReadAndroidId() {
  try {
    platform::IAppActivity* activity = platform::AppActivity::Current();
    // Thrown inside the try block on purpose: a missing activity is logged like a Java failure and
    // ends as nullopt, so the next read tries again.
    if (!activity) throw JavaException("java.lang.NullPointerException: currentActivity is null");
    return activity->getAndroidId();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("[DeviceInfo] get android id error :") + e.what());
  }
  return std::nullopt;
}

std::optional<std::string> ReadOaid() {
  std::string stored = engine::StoredSettings::GetString(DeviceInfo::kOaidKey, "");
  // A stored id is returned without touching the helper, so it is available even before
  // InitContext.
  if (!stored.empty()) return stored;
  if (!DeviceInfo::deviceInfoHelper) {
    engine::Debug::Log("[DeviceInfo] deviceInfoHelper :  is null");
    return std::nullopt;
  }
  std::optional<std::string> answer = StringOf(DeviceInfo::deviceInfoHelper->CallStatic("getOAID", {}));
  // An empty answer is treated as null. Returned as a string it would be kept by the getter, and
  // an id that the plug-in obtains later would not be seen.
  if (answer && !answer->empty()) {
    engine::StoredSettings::SetString(DeviceInfo::kOaidKey, *answer);
    engine::StoredSettings::Save();
    return answer;
  }
  engine::Debug::Log("[DeviceInfo] oaid :  is null");
  return std::nullopt;
}

std::optional<std::string> ReadCpuFrequency() {
  if (!DeviceInfo::deviceInfoHelper) {
    engine::Debug::Log("[DeviceInfo] cpu_frequency :  is null");
    return std::nullopt;
  }
  // Nothing is caught here, so an exception from the Java call passes through Value to its caller.
  return StringOf(DeviceInfo::deviceInfoHelper->CallStatic("getMCF", {}));
}

std::optional<std::string> ReadIpv6() {
  if (!DeviceInfo::deviceInfoHelper) return std::nullopt;
  return StringOf(DeviceInfo::deviceInfoHelper->CallStatic("getIPV6", {}));
}

DeviceInfoGetter MakeGameId() {
  return {"game_id", [] { return std::optional<std::string>("1002"); }};
}
DeviceInfoGetter MakeAdjustId() {
  // The lambda reads adjustId when it is called, not when the getter is built. Reads before
  // SetAdjustId therefore give null and are repeated, but once an id has been read the getter
  // keeps it, even if SetAdjustId is called again.
  return {"adjust_id", [] { return DeviceInfo::adjustId; }};
}
DeviceInfoGetter MakePcFingerprint() {
  return {"pc_fingerprint", [] { return std::optional<std::string>(""); }};
}
DeviceInfoGetter MakeNull(const char* name) {
  return {name, [] { return std::optional<std::string>(); }};
}

}  // namespace

std::string DeviceInfoGetter::Value() {
  if (_value) return *_value;
  if (!valueGetter) {
    // The placeholder text is kept like a real answer, so assigning valueGetter afterwards has no
    // effect on this getter.
    _value = name + " getter not set";
    return *_value;
  }
  std::optional<std::string> answer = valueGetter();
  // The caller sees an empty string, while HasValue stays false.
  if (!answer) return {};
  _value = std::move(answer);
  return *_value;
}

// Takes the first interface of a matching type in the order the engine lists them and writes its
// bytes as two upper-case hex digits without separators, so 0x0A, 0xFF becomes "0AFF". The search
// ends at that interface even if its address has no bytes.
std::optional<std::string> FirstWifiOrEthernetAddress() {
  for (const auto& item : engine::NetworkInterface::GetAllNetworkInterfaces()) {
    if (item.type != engine::NetworkInterfaceType::Wireless80211 &&
        item.type != engine::NetworkInterfaceType::Ethernet) {
      continue;
    }
    std::string hex;
    for (std::uint8_t byte : item.hardwareAddress) hex += fmt::format("{:02X}", byte);
    return hex;
  }
  return std::nullopt;
}

std::optional<std::string> DeviceInfo::adjustId;
std::shared_ptr<platform::IJavaClass> DeviceInfo::deviceInfoHelper;
DeviceInfoGetter DeviceInfo::game_id = MakeGameId();
DeviceInfoGetter DeviceInfo::adjust_id = MakeAdjustId();
DeviceInfoGetter DeviceInfo::pc_fingerprint = MakePcFingerprint();
DeviceInfoGetter DeviceInfo::android_id{"android_id", &ReadAndroidId};
DeviceInfoGetter DeviceInfo::idfa = MakeNull("idfa");
DeviceInfoGetter DeviceInfo::idfv = MakeNull("idfv");
DeviceInfoGetter DeviceInfo::oaid{"oaid", &ReadOaid};
DeviceInfoGetter DeviceInfo::cpu_frequency{"cpu_frequency", &ReadCpuFrequency};
DeviceInfoGetter DeviceInfo::mac_addr{"mac_addr", &FirstWifiOrEthernetAddress};
DeviceInfoGetter DeviceInfo::ipv6{"ipv6", &ReadIpv6};

void DeviceInfo::SetAdjustId(const std::string& id) {
  adjustId = id;
  core::GLog::InfoFormat("[DeviceInfo] adjustId:{0}", core::IdentifierPresence(id));
}

void DeviceInfo::InitContext() {
  platform::IAppActivity* activity = platform::AppActivity::Current();
  if (!activity) throw JavaException("java.lang.NullPointerException: currentActivity is null");
  std::shared_ptr<platform::IJavaObject> context = activity->getApplicationContext();
  std::shared_ptr<platform::IJavaClass> helper = platform::JavaClasses::Find(kHelperClassName);
  if (!helper) {
    throw JavaException(std::string("java.lang.ClassNotFoundException: ") + kHelperClassName);
  }
  // The helper is published before the Java call, so if InitContext throws there, deviceInfoHelper
  // stays set and later reads will use it.
  deviceInfoHelper = helper;
  helper->CallStatic("InitContext", {JavaValue(context)});
  engine::Debug::Log(std::string("[DeviceInfo] deviceInfoHelper : class ") + kHelperClassName);
}

void DeviceInfo::InitOAID() {
  if (deviceInfoHelper) deviceInfoHelper->CallStatic("InitOAID", {});
}

void DeviceInfo::ResetForTests() {
  adjustId.reset();
  deviceInfoHelper.reset();
  // The getters are replaced as whole objects because the kept value is private and has no other
  // way to be cleared. The list must match the definitions above. The stored OAID setting is not
  // touched, so oaid can still answer from it.
  game_id = MakeGameId();
  adjust_id = MakeAdjustId();
  pc_fingerprint = MakePcFingerprint();
  android_id = DeviceInfoGetter("android_id", &ReadAndroidId);
  idfa = MakeNull("idfa");
  idfv = MakeNull("idfv");
  oaid = DeviceInfoGetter("oaid", &ReadOaid);
  cpu_frequency = DeviceInfoGetter("cpu_frequency", &ReadCpuFrequency);
  mac_addr = DeviceInfoGetter("mac_addr", &FirstWifiOrEthernetAddress);
  ipv6 = DeviceInfoGetter("ipv6", &ReadIpv6);
}

}  // namespace vg::device
