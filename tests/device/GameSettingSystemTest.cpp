// The settings store end to end: an asset with all six value types and the quality group, the
// typed reads, writes and callbacks, the user file (byte-exact, restored by a second runtime on
// the same data folder, a corrupt one kept as ".bad"), the frame option's target frame rate and
// the quality option's white list.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/log/GLog.h"
#include "device/performance/PerformanceSuggestion.h"
#include "device/settings/AndroidCpuNameCache.h"
#include "device/settings/FrameControllerUtil.h"
#include "device/settings/GameSettingSystem.h"
#include "device/settings/IOSPerformanceHelper.h"
#include "device/settings/QualitySetting.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Application.h"
#include "engine/object/TypeRegistry.h"
#include "engine/storage/DataFolders.h"
#include "platform/android/FakeJavaBridge.h"
#include "support/EngineTest.h"

namespace vg::device {
namespace {

using Level = PerformanceSuggestion::PerformanceLevel;

// TypeIndex picks the kind: 0 int, 1 float, 2 bool, 3 switch, 4 quality, 5 frame. The first three
// give the default as text in StrValue, the others as a number in Value. A frame value is an index
// into AdditionalInfo, so 1 means 60. Quality's 2 is not what a first run ends up with: the level
// then comes from the white list or the detector.
constexpr const char* kAsset = R"({
  "GroupList": [
    { "GroupId": 1, "GroupTypeIndex": 0, "GroupName": "Common", "Options": [
      { "OptionId": 1, "OptionName": "Volume", "DefaultValue": { "TypeIndex": 0, "StrValue": "5" } },
      { "OptionId": 2, "OptionName": "Speed", "DefaultValue": { "TypeIndex": 1, "StrValue": "0.5" } },
      { "OptionId": 3, "OptionName": "Vibrate", "DefaultValue": { "TypeIndex": 2, "StrValue": "True" } },
      { "OptionId": 4, "OptionName": "Shadows", "DefaultValue": { "TypeIndex": 3, "Value": 1 } }
    ]},
    { "GroupId": 2, "GroupTypeIndex": 1, "GroupName": "Quality", "Options": [
      { "OptionId": 101, "OptionName": "Quality", "DefaultValue": { "TypeIndex": 4, "Value": 2 } },
      { "OptionId": 102, "OptionName": "Frame", "AdditionalInfo": ["30", "60"],
        "DefaultValue": { "TypeIndex": 5, "Value": 1 } }
    ]}
  ]
})";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the outside inputs: CPU name from a file in the test's data folder, white list from a
// string, Java fields from a fake bridge, and a detector that reports High.
class GameSettingSystemTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterSettingTypes();
    cpuinfo = data.Join("cpuinfo");
    WriteCpuInfo("Processor\t: AArch64\n");
    AndroidCpuSpecCacler::SetCpuInfoPath(cpuinfo);
    // Reads the member at call time, so a test can change whiteList before Start. An unexpected
    // address throws, which stops a test that would load some other asset.
    QualitySetting::SetContentTextReader([this](const std::string& address) {
      if (address != QualitySetting::CPU_SPEC_FILE_PATH) throw std::runtime_error("no asset " + address);
      ++whiteListReads;
      return whiteList;
    });
    PerformanceSuggestion::SetLevelDetector([] { return Level::High; });
    m_Installed = std::make_unique<platform::ScopedJavaBridge>(bridge);
  }
  void TearDown() override {
    // Undone by hand because these hooks are static: the reader captures this fixture and would
    // outlive it. The bridge installation goes first, while the bridge it refers to still exists.
    m_Installed.reset();
    PerformanceSuggestion::SetLevelDetector({});
    QualitySetting::SetContentTextReader({});
    AndroidCpuSpecCacler::SetCpuInfoPath({});
    EngineTest::TearDown();
  }
  void WriteCpuInfo(const std::string& text) { std::ofstream(cpuinfo, std::ios::binary) << text; }
  std::string UserFile() const {
    return (std::filesystem::path(engine::DataFolders::PersistentDataPath()) / "optionSettings.json").string();
  }
  engine::Ref<SettingConfig> Asset(const char* json = kAsset) {
    engine::Ref<SettingConfig> asset = engine::Object::Create<SettingConfig>();
    engine::TypeRegistry::Instance().Find<SettingConfig>()->ReadFields(*asset, nlohmann::json::parse(json));
    return asset;
  }
  engine::Ref<GameSettingSystem> Start(const char* json = kAsset) {
    engine::Ref<GameSettingSystem> system = engine::Object::Create<GameSettingSystem>();
    system->Init(Asset(json));
    return system;
  }

  std::string cpuinfo;
  std::string whiteList = R"({"SM8150": 1, "SM8": 0})";
  int whiteListReads = 0;
  platform::FakeJavaBridge bridge;

 private:
  std::unique_ptr<platform::ScopedJavaBridge> m_Installed;
};

TEST_F(GameSettingSystemTest, DefaultsApplyOnceAndTheFirstRunWritesNothing) {
  engine::Ref<GameSettingSystem> system = Start();
  EXPECT_EQ(GameSettingSystem::Instance(), system.Get());
  EXPECT_EQ(system->GetIntOption(1, 1), 5);
  EXPECT_FLOAT_EQ(system->GetFloatOption(1, 2), 0.5f);
  EXPECT_TRUE(system->GetBoolOption(1, 3));
  EXPECT_EQ(system->GetIntOption(1, 4), 1);  // a switch is an int option
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  // Seven tenths of the target: 60 gives 42, and 30 gives 21 in the tests below.
  EXPECT_FLOAT_EQ(FrameControllerUtil::minFrameRate(), 42.0f);
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::High);  // no CPU name: computed
  EXPECT_EQ(whiteListReads, 1);
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

TEST_F(GameSettingSystemTest, SetValuesAreRestoredByASecondRuntimeFromAByteExactFile) {
  {
    engine::Ref<GameSettingSystem> system = Start();
    system->SetIntOption(1, 1, 7);
    system->SetFloatOption(1, 2, 0.7f);
    system->SetBoolOption(1, 3, false);
    system->SetIntOption(1, 4, 0);
    system->SetOption<EFrameLevel>(2, 102, EFrameLevel::Low);
    system->SetOption<PerformanceLevel>(2, 101, Level::Low);
    system->SetIntOption(1, 1, 7);  // unchanged: saved again, nothing applies
  }
  // Keys stand in the order they were first set, hence 102 before 101, and setting option 1 again
  // leaves it in place. 0.7f is stored as 0.7, not as the widened 0.699999988.
  EXPECT_EQ(ReadFile(UserFile()),
            "{\n  \"1\": 7,\n  \"2\": 0.7,\n  \"3\": false,\n  \"4\": 0,\n  \"102\": 0,\n  \"101\": 1\n}");
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);

  // The data folder outlives the runtime, so the second one finds the file. The new runtime is
  // declared before the system and is therefore destroyed after it.
  ShutDownRuntime();
  engine::Runtime second;
  engine::Ref<GameSettingSystem> system = Start();
  EXPECT_EQ(system->GetIntOption(1, 1), 7);
  EXPECT_FLOAT_EQ(system->GetFloatOption(1, 2), 0.7f);
  EXPECT_FALSE(system->GetBoolOption(1, 3));
  EXPECT_EQ(system->GetIntOption(1, 4), 0);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Low);
  EXPECT_FLOAT_EQ(FrameControllerUtil::minFrameRate(), 21.0f);
}

TEST_F(GameSettingSystemTest, ACorruptFileIsKeptAsBadAndTheDefaultsApply) {
  std::filesystem::create_directories(engine::DataFolders::PersistentDataPath());
  std::ofstream(UserFile()) << "{\"1\": 9,";  // a torn write
  engine::Ref<GameSettingSystem> system = Start();
  EXPECT_EQ(system->GetIntOption(1, 1), 5);
  EXPECT_EQ(ReadFile(UserFile() + ".bad"), "{\"1\": 9,");
  // The unreadable file is moved aside, not copied, so the next save starts a new one with just
  // the option that was set.
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
  EXPECT_TRUE(logs->Contains("optionSettings.json cannot be read"));
  system->SetIntOption(1, 1, 6);
  EXPECT_EQ(ReadFile(UserFile()), "{\n  \"1\": 6\n}");
}

TEST_F(GameSettingSystemTest, StoredEntriesOfTheWrongKindAreIgnored) {
  std::filesystem::create_directories(engine::DataFolders::PersistentDataPath());
  std::ofstream(UserFile()) << R"({"1": true, "3": 1, "2": 3, "99": 4})";
  engine::Ref<GameSettingSystem> system = Start();
  EXPECT_EQ(system->GetIntOption(1, 1), 5);        // a bool for an int option
  EXPECT_TRUE(system->GetBoolOption(1, 3));        // a number for a bool option
  EXPECT_FLOAT_EQ(system->GetFloatOption(1, 2), 3.0f);  // an integer serves a float option
  system->SetIntOption(1, 1, 8);
  // Ignored and unknown entries are written back untouched and keep their place; saving one option
  // must not drop what other ids hold.
  EXPECT_EQ(ReadFile(UserFile()), "{\n  \"1\": 8,\n  \"3\": 1,\n  \"2\": 3,\n  \"99\": 4\n}");  // kept
}

TEST_F(GameSettingSystemTest, TypedAccessNeverConvertsBetweenKinds) {
  engine::Ref<GameSettingSystem> system = Start();
  logs->Clear();
  // 102 is a frame option, so the int setter is refused: an error is logged, and neither the file
  // nor the frame rate changes.
  system->SetIntOption(2, 102, 0);
  EXPECT_TRUE(logs->Contains("Set 102 Option with type Int32 Failed:"));
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);

  EXPECT_EQ(system->GetIntOption(1, 2), 0);
  EXPECT_TRUE(logs->Contains("Get 2 Option with type Int32 Failed:"));
  EXPECT_TRUE(logs->Contains("Get Setting Option Failed: 2 not found!"));
  EXPECT_FALSE(system->GetBoolOption(1, 4));
  EXPECT_EQ(system->GetIntOption(1, 77), 0);

  // The setters are wider than the getters: a float may go into an int option, and 2.5 becomes 2.
  system->SetFloatOption(1, 1, 2.5f);  // rounds half to even
  EXPECT_EQ(system->GetIntOption(1, 1), 2);
  system->SetBoolOption(1, 4, true);  // the switch takes 1, the file holds true
  EXPECT_EQ(system->GetIntOption(1, 4), 1);
  EXPECT_NE(ReadFile(UserFile()).find("\"4\": true"), std::string::npos);

  logs->Clear();
  system->SetIntOption(9, 1, 3);  // unknown group: nothing at all
  system->SetApplyIntCallback(9, 1, [](int) {});
  EXPECT_TRUE(logs->Messages().empty());
}

TEST_F(GameSettingSystemTest, CallbacksRunAtOnceAndOnChangesOnly) {
  engine::Ref<GameSettingSystem> system = Start();
  std::vector<int> seen;
  system->SetApplyIntCallback(1, 1, [&](int value) { seen.push_back(value); });
  system->SetIntOption(1, 1, 5);
  system->SetIntOption(1, 1, 6);
  // 5 comes from the registration itself, setting 5 again adds nothing, and 6 comes from the
  // change.
  EXPECT_EQ(seen, (std::vector<int>{5, 6}));
  logs->Clear();
  system->SetApplyIntCallback(2, 102, [&](int value) { seen.push_back(value); });
  EXPECT_TRUE(logs->Contains("Set 102 Option callback with type Int32 Failed:"));
}

TEST_F(GameSettingSystemTest, InvalidAssetsFailTheStartAndBadOptionsAreDropped) {
  EXPECT_THROW(Start(R"({"GroupList": [{"GroupId": 2, "GroupTypeIndex": 1, "Options": []}]})"),
               std::runtime_error);  // no frame option
  EXPECT_THROW(Start(R"({"GroupList": [{"GroupId": 1, "Options": []}, {"GroupId": 1, "Options": []}]})"),
               std::runtime_error);
  // The white list is read during Start, so broken JSON there fails the start too; it must be
  // valid again for the last case.
  whiteList = "not json";
  EXPECT_ANY_THROW(Start());
  whiteList = "{}";
  // The three options are bad in different ways: text that is no number, an unknown TypeIndex, and
  // index 1 into a one-entry list. They are dropped with a log line and the start goes on, unlike
  // a quality group that has no frame option entry at all.
  engine::Ref<GameSettingSystem> system = Start(R"({"GroupList": [
    {"GroupId": 1, "Options": [{"OptionId": 1, "DefaultValue": {"TypeIndex": 0, "StrValue": "x"}},
                               {"OptionId": 2, "DefaultValue": {"TypeIndex": 9}}]},
    {"GroupId": 2, "GroupTypeIndex": 1, "Options": [
      {"OptionId": 102, "AdditionalInfo": ["30"], "DefaultValue": {"TypeIndex": 5, "Value": 1}}]}]})");
  EXPECT_TRUE(logs->Contains("Create 1 Option Failed:"));
  EXPECT_TRUE(logs->Contains("Create 2 Option Failed:"));
  EXPECT_TRUE(logs->Contains("Create 102 Option Failed:"));  // no frame rate for High
  EXPECT_EQ(system->GetIntOption(1, 1), 0);
}

TEST_F(GameSettingSystemTest, AWhiteListHitOverridesTwiceDuringStartup) {
  WriteCpuInfo("Processor\t: AArch64\nhardware\t: Qualcomm Technologies, Inc SM8150\n");
  std::vector<Level> raised;
  auto handler = engine::Event<Level>::Handler([&](Level level) { raised.push_back(level); });
  PerformanceSuggestion::OnPerformanceLevelChanged().Add(handler);
  engine::Ref<GameSettingSystem> system = Start();
  PerformanceSuggestion::OnPerformanceLevelChanged().Remove(handler);
  // The list's 1 means Mid: its numbers start at 0 for Low, one below those saved in the user
  // file. The second event repeats the level, so listeners must accept repeats.
  EXPECT_EQ(raised, (std::vector<Level>{Level::Mid, Level::Mid}));
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Mid);
  EXPECT_TRUE(logs->Contains("CalcAndroidPerformanceLevel hit white list: SM8150, level: Mid"));
  EXPECT_TRUE(logs->Contains("[QualityOption] Performance Level: Mid"));
}

TEST_F(GameSettingSystemTest, TheFirstWhiteListMatchInFileOrderWins) {
  WriteCpuInfo("Hardware\t: Qualcomm Technologies, Inc SM8150\n");
  // SM8 is contained in SM8150 and stands first, so it wins with 0, Low, over the longer match.
  // The fixture's list has the two the other way round and gives Mid, so the order is neither
  // alphabetical nor by length.
  whiteList = R"({"SM8": 0, "SM8150": 1, "sm8150": 2})";
  Start();
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Low);
}

TEST_F(GameSettingSystemTest, CpuNamesFromCpuInfoAndTheBuildFields) {
  struct Case {
    const char* cpuinfo;
    const char* socModel;  // null: the field cannot be read
    const char* hardware;
    const char* name;
  };
  // The last Hardware line counts, in upper or lower case, and its value ends at a second colon.
  // Blank text, 0, a negative number and unknown are not taken as names; then SOC_MODEL is tried,
  // then HARDWARE, and an empty string is the result when nothing fits.
  const Case cases[] = {
      {"Hardware\t: Qualcomm Technologies, Inc SM8150\n", nullptr, nullptr, "Qualcomm Technologies, Inc SM8150"},
      {"hardware : MT6785\n", nullptr, nullptr, "MT6785"},
      {"Hardware : one\nHardware : two: extra\n", nullptr, nullptr, "two"},
      {"Hardware : UNKNOWN\n", "SM7325", nullptr, "SM7325"},
      {"Hardware : 0\n", "unknown", "kona", "kona"},
      {"Hardware :    \n", "-12", " ", ""},
      {"", nullptr, nullptr, ""},
  };
  // The name is kept for the life of a runtime, so the fixture's runtime is closed and each case
  // starts its own.
  ShutDownRuntime();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpuinfo);
    engine::Runtime fresh;
    WriteCpuInfo(c.cpuinfo);
    platform::FakeJavaBridge fields;
    if (c.socModel) fields.SetStaticField("android.os.Build", "SOC_MODEL", c.socModel);
    fields.SetStaticField("android.os.Build", "SOC_MANUFACTURER", "0");
    if (c.hardware) fields.SetStaticField("android.os.Build", "HARDWARE", c.hardware);
    platform::ScopedJavaBridge installed(fields);
    EXPECT_EQ(AndroidCpuSpecCacler::CpuName(), c.name);
    EXPECT_EQ(AndroidCpuSpecCacler::CpuName(), c.name);
    // The second call above must come from the cached name. The bound is at most one, not exactly
    // one, because the field need not be read when cpuinfo already gave a name.
    EXPECT_LE(fields.FieldReadCount("android.os.Build", "SOC_MODEL"), 1);
  }
}

TEST_F(GameSettingSystemTest, TheWatcherDecreasesAtTheThirdLowCheckAndAGoodCheckResets) {
  engine::Ref<GameSettingSystem> system = Start();
  system->SetOption<EFrameLevel>(2, 102, EFrameLevel::Low);  // target 30: minimum 21
  ASSERT_FLOAT_EQ(FrameControllerUtil::minFrameRate(), 21.0f);
  // 20 fps sustained: low checks at about 3, 6 and 9 seconds.
  int frames = 0;
  // 0.05 s per frame is 20 fps, under the minimum of 21. With a check about every 3 s the third
  // comes near frame 180; the cap of 400 frames, 20 s, ends the loop if no request comes.
  while (FrameControllerUtil::decreaseRequests() == 0 && frames < 400) {
    Step(0.05);
    FrameControllerUtil::Update();
    ++frames;
  }
  EXPECT_EQ(FrameControllerUtil::decreaseRequests(), 1);
  EXPECT_NEAR(frames * 0.05, 9.0, 0.3);
  // Two more low checks, then one above the minimum resets the count.
  for (int i = 0; i < 130; ++i) {
    Step(0.05);
    FrameControllerUtil::Update();
  }
  // 130 frames are 6.5 s, two checks. The count is 2 rather than 5, so the request set it back to
  // 0.
  EXPECT_EQ(FrameControllerUtil::lowFpsCount(), 2);
  // Fills the recorded history with 21.5 fps, just above the minimum; otherwise the old 20 fps
  // frames would hold the average down. The 70 frames that follow last 3.26 s, enough for one
  // check.
  for (int i = 0; i < 300; ++i) FrameMonitorUtil::Record(1.0f / 21.5f);
  for (int i = 0; i < 70; ++i) {
    Step(1.0 / 21.5);
    FrameControllerUtil::Update();
  }
  EXPECT_EQ(FrameControllerUtil::lowFpsCount(), 0);
  EXPECT_EQ(FrameControllerUtil::decreaseRequests(), 1);
}

TEST_F(GameSettingSystemTest, IosDeviceLevelsByModel) {
  int reads = 0;
  QualitySetting::SetContentTextReader([&](const std::string& address) {
    EXPECT_EQ(address, IOSPerformanceHelper::_mapFileAddress);
    ++reads;
    return std::string(R"({"iPhone14,2": {"DeviceName": "iPhone 13 Pro", "Level": 3},
                            "iPhone9,1": {"DeviceName": "iPhone 7", "Level": 1}})");
  });
  engine::DeviceProfile profile;
  profile.deviceModel = "iPhone9,1";
  engine::SystemInfo::SetProfile(profile);
  // In this map 1 is Low, unlike the CPU white list, where 1 is Mid.
  EXPECT_EQ(IOSPerformanceHelper::GetDeviceLevel(), Level::Low);
  profile.deviceModel = "iPhone99,9";
  engine::SystemInfo::SetProfile(profile);
  EXPECT_EQ(IOSPerformanceHelper::GetDeviceLevel(), Level::High);  // the computed level
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(logs->Contains("[IOSPerformanceHelper] Device Name: iPhone 7, Performance Level: Low"));
  engine::SystemInfo::ResetOverrides();
}

TEST(FrameMonitorTest, RatesFromTheRing) {
  engine::Runtime runtime;
  FrameProper empty = FrameMonitorUtil::CalculateFrameProperValue();
  // Nothing is recorded, so the summed time is zero and the rate comes out infinite; callers have
  // to expect that.
  EXPECT_TRUE(std::isinf(empty.AvgFPS));
  EXPECT_TRUE(std::isinf(empty.onePercentLow));
  for (int i = 0; i < 297; ++i) FrameMonitorUtil::Record(0.01f);
  for (int i = 0; i < 3; ++i) FrameMonitorUtil::Record(0.05f);
  FrameProper proper = FrameMonitorUtil::CalculateFrameProperValue();
  // One percent of 300 frames is 3, the slowest at 0.05 s, so 20 fps. The average is over total
  // time, 300 / 3.12 = 96.15, not the mean of single rates.
  EXPECT_NEAR(proper.onePercentLow, 20.0f, 1e-3f);
  EXPECT_NEAR(proper.AvgFPS, 300.0f / (2.97f + 0.15f), 1e-2f);
}

}  // namespace
}  // namespace vg::device
