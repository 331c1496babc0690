#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/log/GLog.h"
#include "device/FlexModeMgr.h"
#include "device/info/ClipboardHelper.h"
#include "device/info/DeviceInfo.h"
#include "device/info/TextureFormatDetector.h"
#include "device/info/TrackingAuthorizationService.h"
#include "engine/device/NetworkInterfaces.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/storage/StoredSettings.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/android/FakeDeviceInfoHelper.h"
#include "scripting/binding/Lua.h"
#include "support/EngineTest.h"
#include "support/EveryLogLine.h"

namespace vg::device::test {
namespace {

class DeviceInfoTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterDeviceServices();
    allLines = std::make_unique<vg::test::EveryLogLine>();
  }
  void TearDown() override {
    allLines.reset();
    EngineTest::TearDown();
  }
  bool Logged(const std::string& line) const {
    auto lines = logs->Messages();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // No line at any level, through any of the logger's sinks, carries the text.
  void ExpectNeverLogged(const std::string& secret) const {
    EXPECT_EQ(allLines->LinesWith(secret), std::vector<std::string>{});
  }
  std::unique_ptr<vg::test::EveryLogLine> allLines;
};

TEST_F(DeviceInfoTest, FixedValuesAndGettersWithoutAFunction) {
  EXPECT_EQ(DeviceInfo::game_id.Value(), "1002");
  EXPECT_EQ(DeviceInfo::pc_fingerprint.Value(), "");
  EXPECT_TRUE(DeviceInfo::pc_fingerprint.HasValue());  // empty but not null: kept
  EXPECT_EQ(DeviceInfo::idfa.Value(), "");
  EXPECT_EQ(DeviceInfo::idfv.Value(), "");
  EXPECT_FALSE(DeviceInfo::idfa.HasValue());  // null: asked again next time
  DeviceInfoGetter bare;
  bare.name = "custom";
  EXPECT_EQ(bare.Value(), "custom getter not set");
}

TEST_F(DeviceInfoTest, AGetterThatReturnsNullIsAskedAgain) {
  int calls = 0;
  std::optional<std::string> answer;
  DeviceInfoGetter getter("probe", [&] {
    ++calls;
    return answer;
  });
  EXPECT_EQ(getter.Value(), "");
  EXPECT_EQ(getter.Value(), "");
  EXPECT_EQ(calls, 2);
  answer = "v1";
  EXPECT_EQ(getter.Value(), "v1");
  answer = "v2";
  EXPECT_EQ(getter.Value(), "v1");
  EXPECT_EQ(calls, 3);
}

TEST_F(DeviceInfoTest, AdjustIdIsCachedOnceSet) {
  EXPECT_EQ(DeviceInfo::adjust_id.Value(), "");
  DeviceInfo::SetAdjustId("adj-1");
  EXPECT_TRUE(Logged("[DeviceInfo] adjustId:set"));
  ExpectNeverLogged("adj-1");
  EXPECT_EQ(DeviceInfo::adjust_id.Value(), "adj-1");
  DeviceInfo::SetAdjustId("adj-2");
  EXPECT_EQ(DeviceInfo::adjust_id.Value(), "adj-1");
}

TEST_F(DeviceInfoTest, AndroidIdComesFromTheActivityAndFailuresAreAskedAgain) {
  EXPECT_EQ(DeviceInfo::android_id.Value(), "");  // no activity
  platform::FakeAppActivity activity;
  activity.androidIdFails = true;
  EXPECT_EQ(DeviceInfo::android_id.Value(), "");
  auto errors = logs->Messages(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1].rfind("[DeviceInfo] get android id error :java.lang.SecurityException", 0), 0u) << errors[1];
  activity.androidIdFails = false;
  activity.androidId = "9774d56d682e549c";
  EXPECT_EQ(DeviceInfo::android_id.Value(), "9774d56d682e549c");
  ExpectNeverLogged("9774d56d682e549c");
}

TEST_F(DeviceInfoTest, HelperValuesNeedInitContext) {
  platform::FakeAppActivity activity;
  platform::FakeDeviceInfoHelper helper;
  helper.Answer("getMCF", "2841600");
  helper.Answer("getIPV6", "fe80::1");
  EXPECT_EQ(DeviceInfo::cpu_frequency.Value(), "");
  EXPECT_TRUE(Logged("[DeviceInfo] cpu_frequency :  is null"));
  EXPECT_EQ(DeviceInfo::ipv6.Value(), "");
  DeviceInfo::InitOAID();
  EXPECT_EQ(helper.CallCount("InitOAID"), 0);

  DeviceInfo::InitContext();
  EXPECT_EQ(helper.CallCount("InitContext"), 1);
  EXPECT_EQ(helper.LastArgs("InitContext"), (std::vector<std::string>{"android.app.Application"}));
  EXPECT_TRUE(Logged("[DeviceInfo] deviceInfoHelper : class com.deviceinfo.DeviceInfoHelper"));
  DeviceInfo::InitOAID();
  EXPECT_EQ(helper.CallCount("InitOAID"), 1);
  EXPECT_EQ(DeviceInfo::cpu_frequency.Value(), "2841600");
  EXPECT_EQ(DeviceInfo::ipv6.Value(), "fe80::1");

  // A Java failure reaches the caller.
  helper.Fail("getOAID");
  EXPECT_THROW(DeviceInfo::oaid.Value(), platform::JavaException);
}

TEST_F(DeviceInfoTest, InitContextWithoutThePlugInFails) {
  platform::FakeAppActivity activity;
  EXPECT_THROW(DeviceInfo::InitContext(), platform::JavaException);
  EXPECT_EQ(DeviceInfo::deviceInfoHelper, nullptr);
}

TEST_F(DeviceInfoTest, OaidIsStoredAcrossRunsAndNeverLoggedAboveDebug) {
  EXPECT_EQ(DeviceInfo::oaid.Value(), "");
  EXPECT_TRUE(Logged("[DeviceInfo] deviceInfoHelper :  is null"));
  {
    platform::FakeAppActivity activity;
    platform::FakeDeviceInfoHelper helper;
    DeviceInfo::InitContext();
    EXPECT_EQ(DeviceInfo::oaid.Value(), "");  // the plug-in has none yet
    EXPECT_TRUE(Logged("[DeviceInfo] oaid :  is null"));
    helper.Answer("getOAID", "0a1b2c3d-oaid");
    EXPECT_EQ(DeviceInfo::oaid.Value(), "0a1b2c3d-oaid");
    EXPECT_EQ(helper.CallCount("getOAID"), 2);
  }
  ExpectNeverLogged("0a1b2c3d-oaid");

  // The next run: a new process state and runtime over the same stored settings.
  ShutDownRuntime();
  DeviceInfo::ResetForTests();
  engine::StoredSettings::Reload();
  engine::Runtime next;
  platform::FakeAppActivity activity;
  platform::FakeDeviceInfoHelper helper;
  DeviceInfo::InitContext();
  EXPECT_EQ(DeviceInfo::oaid.Value(), "0a1b2c3d-oaid");
  EXPECT_EQ(helper.CallCount("getOAID"), 0);
}

// The machine's first Ethernet or Wi-Fi interface, read from sysfs in interface-index order
// (the order the system lists them in).
std::optional<std::string> SysfsFirstWifiOrEthernet() {
  namespace fs = std::filesystem;
  std::map<int, std::string> byIndex;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/sys/class/net", error)) {
    std::ifstream index(entry.path() / "ifindex");
    int value = 0;
    if (index >> value) byIndex[value] = entry.path().filename().string();
  }
  for (const auto& [index, name] : byIndex) {
    std::ifstream type("/sys/class/net/" + name + "/type");
    int arp = 0;
    if (!(type >> arp) || arp != 1) continue;  // Ethernet framing (wired and Wi-Fi)
    std::ifstream address("/sys/class/net/" + name + "/address");
    std::string text;
    address >> text;
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
  }
  return std::nullopt;
}

TEST_F(DeviceInfoTest, MacAddressIsTheMachinesFirstEthernetOrWifiInterface) {
  const std::optional<std::string> expected = SysfsFirstWifiOrEthernet();
  const std::string value = DeviceInfo::mac_addr.Value();
  if (expected) {
    EXPECT_EQ(value, *expected);
    EXPECT_EQ(value.size(), 12u);
    EXPECT_TRUE(std::all_of(value.begin(), value.end(), [](char c) { return std::isxdigit(c) && !std::islower(c); }));
  } else {
    EXPECT_EQ(value, "");
  }
  ExpectNeverLogged(value.empty() ? "\x01" : value);
}

TEST_F(DeviceInfoTest, MacAddressSkipsOtherKindsAndIsEmptyWithoutAny) {
  using engine::NetworkInterface;
  using Type = engine::NetworkInterfaceType;
  NetworkInterface::SetInterfacesForRuntime(std::vector<NetworkInterface>{
      {"lo", Type::Loopback, {0, 0, 0, 0, 0, 0}, true},
      {"tun0", Type::Unknown, {}, true},
      {"wlan0", Type::Wireless80211, {0x02, 0xab, 0x0c, 0xd1, 0xe2, 0xff}, true},
      {"eth0", Type::Ethernet, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, true}});
  EXPECT_EQ(DeviceInfo::mac_addr.Value(), "02AB0CD1E2FF");

  DeviceInfo::ResetForTests();
  NetworkInterface::SetInterfacesForRuntime(std::vector<NetworkInterface>{{"lo", Type::Loopback, {}, true}});
  EXPECT_EQ(DeviceInfo::mac_addr.Value(), "");
  EXPECT_FALSE(DeviceInfo::mac_addr.HasValue());
}

// The scripts read the ten identifiers as DeviceInfo.<name>.Value, through the same getters the
// C++ side reads (a null answer asked again, a value kept).
TEST_F(DeviceInfoTest, ScriptsReadTheTenGettersThroughDeviceInfo) {
  platform::FakeAppActivity activity;
  activity.androidId = "9774d56d682e549c";
  platform::FakeDeviceInfoHelper helper;
  helper.Answer("getMCF", "2841600");
  helper.Answer("getIPV6", "fe80::1");
  helper.Answer("getOAID", "A1B2");
  scripting::LuaState lua;
  lua.DoString(R"(
    before = DeviceInfo.cpu_frequency.Value
    DeviceInfo.InitContext()
    DeviceInfo.SetAdjustId("adj-7")
    keys = {"game_id", "adjust_id", "pc_fingerprint", "android_id", "idfa", "idfv", "oaid",
            "cpu_frequency", "mac_addr", "ipv6"}
    values, names = {}, {}
    for _, key in ipairs(keys) do
      local getter = DeviceInfo[key]
      names[#names + 1] = getter.name
      values[key] = getter.Value
    end
    same = DeviceInfo.oaid == DeviceInfo.oaid
    okWrite, errWrite = pcall(function() DeviceInfo.game_id = nil end)
    okValue = pcall(function() DeviceInfo.game_id.Value = "1" end)
  )", "device info");
  auto value = [&](const std::string& key) {
    lua_State* L = lua.L();
    lua_getglobal(L, "values");
    lua_getfield(L, -1, key.c_str());
    std::string text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "<not a string>";
    lua_pop(L, 2);
    return text;
  };
  const std::map<std::string, std::string> expected = {
      {"game_id", "1002"},
      {"adjust_id", "adj-7"},
      {"pc_fingerprint", ""},
      {"android_id", "9774d56d682e549c"},
      {"idfa", ""},
      {"idfv", ""},
      {"oaid", "A1B2"},
      {"cpu_frequency", "2841600"},
      {"mac_addr", FirstWifiOrEthernetAddress().value_or("")},
      {"ipv6", "fe80::1"},
  };
  for (const auto& [key, text] : expected) EXPECT_EQ(value(key), text) << key;
  lua.DoString("namesText = table.concat(names, ',')", "names");
  lua_getglobal(lua.L(), "namesText");
  EXPECT_STREQ(lua_tostring(lua.L(), -1),
               "game_id,adjust_id,pc_fingerprint,android_id,idfa,idfv,oaid,cpu_frequency,mac_addr,ipv6");
  lua_pop(lua.L(), 1);
  // Before InitContext the frequency was null: not kept, so the script's second read got it.
  EXPECT_EQ(lua.Global().Get<std::string>("before"), "");
  EXPECT_EQ(lua.Global().Get<bool>("same"), true);
  EXPECT_EQ(lua.Global().Get<bool>("okWrite"), false);
  EXPECT_EQ(lua.Global().Get<bool>("okValue"), false);
  EXPECT_TRUE(lua.Global().Get<std::string>("errWrite").has_value());
  EXPECT_EQ(DeviceInfo::oaid.Value(), "A1B2");
  EXPECT_EQ(engine::StoredSettings::GetString(DeviceInfo::kOaidKey, ""), "A1B2");
  ExpectNeverLogged("A1B2");
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(DeviceInfoTest, TextureFormatsAreAskedInOrderUntilOneIsSupported) {
  auto& device = engine::GraphicsDevice::Current();
  EXPECT_FALSE(TextureFormatDetector::IsASTCSupported());
  EXPECT_EQ(device.formatQueries.size(), 6u);
  device.formatQueries.clear();
  device.supportedTextureFormats.insert(engine::TextureFormat::ASTC_6x6);
  device.supportedTextureFormats.insert(engine::TextureFormat::ETC2_RGBA1);
  EXPECT_TRUE(TextureFormatDetector::IsASTCSupported());
  EXPECT_EQ(device.formatQueries,
            (std::vector<engine::TextureFormat>{engine::TextureFormat::ASTC_4x4, engine::TextureFormat::ASTC_5x5,
                                                engine::TextureFormat::ASTC_6x6}));
  EXPECT_TRUE(TextureFormatDetector::IsETC2Supported());
  EXPECT_FALSE(TextureFormatDetector::IsETC1Supported());
  EXPECT_FALSE(TextureFormatDetector::IsPVRTCSupported());
}

TEST_F(DeviceInfoTest, TrackingIsAuthorisedAndClipboardRoundTrips) {
  EXPECT_EQ(TrackingAuthorizationService::GetAuthorizationStatus(), 3);
  EXPECT_TRUE(TrackingAuthorizationService::IsAuthorized());
  EXPECT_STREQ(TrackingAuthorizationService::GetIdfaIfAuthorized(), "");
  EXPECT_EQ(TrackingAuthorizationService::state().nextEligibleNativeCallTime, -100.0f);
  EXPECT_EQ(TrackingAuthorizationService::state().lastObservedAuthorizationStatus, -99);

  EXPECT_EQ(ClipboardHelper::GetText(), "");
  ClipboardHelper::Copy("邀请码 A1B2");
  EXPECT_EQ(ClipboardHelper::GetText(), "邀请码 A1B2");
  ClipboardHelper::Copy({});
  EXPECT_EQ(ClipboardHelper::GetText(), "");
}

}  // namespace
}  // namespace vg::device::test
