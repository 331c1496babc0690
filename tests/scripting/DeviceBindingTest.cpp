// The device members the scripts reach: the player's settings (typed reads and writes, apply
// callbacks, configurations, stored values, the instance property), the performance level and
// LuaHelper's device family; each touched once from Lua.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptingTest.h"

#include "device/performance/PerformanceSuggestion.h"
#include "device/settings/AndroidCpuNameCache.h"
#include "device/settings/GameSettingSystem.h"
#include "device/settings/QualitySetting.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Application.h"
#include "engine/object/TypeRegistry.h"
#include "engine/storage/DataFolders.h"

namespace vg::test {
namespace {

using device::GameSettingSystem;
using Level = device::PerformanceSuggestion::PerformanceLevel;

// Exercises the settings system, the performance level and LuaHelper from Lua and checks the
// outcome from both sides. The fixture pins the inputs that depend on the device, and Start()
// turns this JSON into a config and initialises a system with it, which scripts then find as
// GameSettingSystem.Instance. Chunks leave their results in Lua globals that Run() reads back as
// text, so a later chunk in the same test can go on using them. The detector, the text reader and
// the processor path are static hooks that outlive a test, which is why TearDown clears them.
constexpr const char* kAsset = R"({
  "GroupList": [
    { "GroupId": 1, "GroupTypeIndex": 0, "GroupName": "Common", "Description": "Sound", "Options": [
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

class DeviceBindingTest : public ScriptingTest {
 protected:
  // The hooks are in place before any system is started, because Init and the quality group's Load
  // depend on them. Mid is the level each test sees until something overrides it.
  void SetUp() override {
    ScriptingTest::SetUp();
    device::RegisterSettingTypes();
    // Points the processor lookup into the test's own folder, so results do not depend on the
    // machine that runs the test.
    device::AndroidCpuSpecCacler::SetCpuInfoPath(data.Join("no-cpuinfo"));
    // An empty object is enough for the quality group to load; a JSON array makes its Load fail,
    // as the last test shows.
    device::QualitySetting::SetContentTextReader([](const std::string&) { return std::string("{}"); });
    device::PerformanceSuggestion::SetLevelDetector([] { return Level::Mid; });
    state = std::make_unique<scripting::LuaState>();
  }
  // Undoes SetUp in reverse: the Lua state, with all the handles and functions scripts left in
  // globals, goes while the base fixture is still up.
  void TearDown() override {
    state.reset();
    device::PerformanceSuggestion::SetLevelDetector({});
    device::QualitySetting::SetContentTextReader({});
    device::AndroidCpuSpecCacler::SetCpuInfoPath({});
    ScriptingTest::TearDown();
  }
  // The config's fields are filled by name from the JSON through the type registry, so this relies
  // on the types registered in SetUp. Tests that need the state before any system exists simply
  // call it late.
  engine::Ref<GameSettingSystem> Start() {
    engine::Ref<device::SettingConfig> asset = engine::Object::Create<device::SettingConfig>();
    engine::TypeRegistry::Instance().Find<device::SettingConfig>()->ReadFields(*asset, nlohmann::json::parse(kAsset));
    engine::Ref<GameSettingSystem> system = engine::Object::Create<GameSettingSystem>();
    system->Init(asset);
    return system;
  }
  // Takes an expression, not a statement, and gives its value as text: the integer 5 is compared
  // as "5" and a missing value as "nil".
  std::string Run(const std::string& expression) { return Eval(*state, expression); }
  // Opens the stored file anew on each call, so it shows what is on disk at that moment. A file
  // that cannot be opened gives an empty string, not an error.
  std::string UserFile() const {
    std::ifstream in(std::filesystem::path(engine::DataFolders::PersistentDataPath()) / "optionSettings.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::unique_ptr<scripting::LuaState> state;
};

TEST_F(DeviceBindingTest, InstanceIsAReadOnlyPropertyThatIsNilBeforeTheSystemStarts) {
  EXPECT_EQ(Run("GameSettingSystem.Instance"), "nil");
  engine::Ref<GameSettingSystem> system = Start();
  EXPECT_EQ(Run("GameSettingSystem.Instance == nil"), "false");
  // The asset holds the default only as the string "5"; type index 0 makes it an integer.
  EXPECT_EQ(Run("GameSettingSystem.Instance:GetIntOption(1, 1)"), "5");
  // The refused assignment surfaces as a Lua error, so a script cannot drop or replace the running
  // system.
  EXPECT_THROW(state->DoString("GameSettingSystem.Instance = nil", "test"), scripting::LuaError);
}

TEST_F(DeviceBindingTest, ScriptsReadWriteAndWatchOptionsOfEveryKind) {
  engine::Ref<GameSettingSystem> system = Start();
  state->DoString(R"(
    local s = GameSettingSystem.Instance
    seen = {}
    s:SetApplyIntCallback(1, 1, function(v) seen[#seen + 1] = "int " .. v end)
    s:SetApplyFloatCallback(1, 2, function(v) seen[#seen + 1] = "float " .. v end)
    s:SetApplyBoolCallback(1, 3, function(v) seen[#seen + 1] = "bool " .. tostring(v) end)
    s:SetIntOption(1, 1, 7)
    s:SetFloatOption(1, 2, 0.25)
    s:SetBoolOption(1, 3, false)
    s:SetIntOption(1, 4, ESwitch.Off)
    s:OnUpdate()
  )", "test");
  // Three callbacks give six entries: each is called at registration with the current value (5,
  // 0.5, true) and again for the set that follows (7, 0.25, false). Option 4 is changed too but
  // has no callback, so it leaves no entry.
  EXPECT_EQ(Run("table.concat(seen, ', ')"), "int 5, float 0.5, bool true, int 7, float 0.25, bool false");
  EXPECT_EQ(Run("GameSettingSystem.Instance:GetIntOption(1, 1)"), "7");
  EXPECT_EQ(Run("GameSettingSystem.Instance:GetFloatOption(1, 2)"), "0.25");
  EXPECT_EQ(Run("GameSettingSystem.Instance:GetBoolOption(1, 3)"), "false");
  // Keys are option ids without the group id, so the same id in two groups would meet in one
  // entry. Options 101 and 102 were never set and are absent; ESwitch.Off is stored as 0.
  EXPECT_EQ(UserFile(), "{\n  \"1\": 7,\n  \"2\": 0.25,\n  \"3\": false,\n  \"4\": 0\n}");
  // The index is the option id as an integer, unlike the string keys in the file, and each value
  // keeps its own type.
  EXPECT_EQ(Run("GameSettingSystem.Instance.UserSettings[1]"), "7");
  EXPECT_EQ(Run("GameSettingSystem.Instance.UserSettings[2]"), "0.25");
  EXPECT_EQ(Run("GameSettingSystem.Instance.UserSettings[3]"), "false");
  EXPECT_EQ(Run("GameSettingSystem.Instance.UserSettings[4]"), "0");

  // An int callback does not fit the frame option: logged, nothing registered.
  logs->Clear();
  state->DoString("GameSettingSystem.Instance:SetApplyIntCallback(2, 102, function() end)", "test");
  // The mismatch does not raise: DoString returns normally and the log is the only sign of it.
  EXPECT_TRUE(logs->Contains("Set 102 Option callback with type Int32 Failed:"));
}

TEST_F(DeviceBindingTest, ConfigurationsReachTheScriptsAsTables) {
  engine::Ref<GameSettingSystem> system = Start();
  state->DoString(R"(
    local s = GameSettingSystem.Instance
    group = s:GetGroupConfig(1)
    frame = s:GetOptionConfig(2, 102)
    list = s.SettingConfig.GroupList
  )", "test");
  EXPECT_EQ(Run("group.GroupId .. ' ' .. group.GroupTypeIndex .. ' ' .. group.GroupName .. ' ' .. group.Description"),
            "1 0 Common Sound");
  // Lua arrays count from 1, so Options[2] is Speed. Its Value is absent from the JSON and was
  // derived from StrValue "0.5" by type index 1.
  EXPECT_EQ(Run("#group.Options .. ' ' .. group.Options[2].OptionName .. ' ' .. group.Options[2].DefaultValue.Value"),
            "4 Speed 0.5");
  // "True" became a real boolean. It is read on its own because Lua's .. operator does not accept
  // booleans.
  EXPECT_EQ(Run("group.Options[3].DefaultValue.Value"), "true");
  EXPECT_EQ(Run("frame.OptionId .. ' ' .. table.concat(frame.AdditionalInfo, '/') .. ' ' .. frame.DefaultValue.TypeIndex"),
            "102 30/60 5");
  EXPECT_EQ(Run("#list .. ' ' .. list[2].GroupName .. ' ' .. list[2].Options[1].OptionId"), "2 Quality 101");

  logs->Clear();
  // An unknown id gives nil and a log line instead of an error, so a script has to test the result
  // before indexing it.
  EXPECT_EQ(Run("GameSettingSystem.Instance:GetGroupConfig(9)"), "nil");
  EXPECT_TRUE(logs->Contains("Get Group Config Failed: 9 not found!"));
  EXPECT_EQ(Run("GameSettingSystem.Instance:GetOptionConfig(1, 99)"), "nil");
  EXPECT_TRUE(logs->Contains("Get Option Config Failed: 99 not found in group 1!"));
}

TEST_F(DeviceBindingTest, LuaHelperOverridesTheLevelNamesItAndSetsTheFrameLevel) {
  state->DoString(R"(
    levels = {}
    PerformanceSuggestion.OnPerformanceLevelChanged:Add(function(level) levels[#levels + 1] = level end)
    LuaHelper.SetFrameRateLevelOption(2, 102, 0)
  )", "test");
  // Without a system the call only logs, and the chunk runs to its end.
  EXPECT_TRUE(logs->Contains("LuaHelper SetFrameRateLevelOption GameSettingSystem Instance is null"));
  // No override has been made yet, so this is the detector's answer.
  EXPECT_EQ(Run("LuaHelper.GetPerformanceLevel()"), "Mid");
  state->DoString("LuaHelper.OverridePerformanceSettings_High()", "test");
  EXPECT_EQ(Run("LuaHelper.GetPerformanceLevel()"), "High");
  state->DoString("LuaHelper.OverridePerformanceSettings_Low()", "test");
  EXPECT_EQ(Run("LuaHelper.GetPerformanceLevel()"), "Low");
  state->DoString("LuaHelper.OverridePerformanceSettings_Mid()", "test");
  // The listener receives numbers, not names: Low is 1, Mid 2 and High 3, so the calls High, Low,
  // Mid leave "3,1,2".
  EXPECT_EQ(Run("table.concat(levels, ',')"), "3,1,2");
  EXPECT_EQ(Run("PerformanceSuggestion.GetPerformanceLevel() == PerformanceLevel.Mid"), "true");
  state->DoString("PerformanceSuggestion.OverridePerformanceLevel(4)", "test");  // not a level: ignored
  EXPECT_EQ(Run("table.concat(levels, ',') .. ' ' .. PerformanceSuggestion.GetPerformanceLevel()"), "3,1,2 2");
  EXPECT_EQ(Run("PerformanceSuggestion.GetGPUName()"), engine::SystemInfo::GraphicsDeviceName());

  engine::Ref<GameSettingSystem> system = Start();
  // Init alone applied the frame option's default. Value 1 gives 60 and value 0 gives 30, which
  // matches the positions in AdditionalInfo counted from zero.
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  state->DoString("LuaHelper.SetFrameRateLevelOption(2, 102, 0)", "test");
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  // Only the option that was changed is written; defaults stay out of the file.
  EXPECT_EQ(UserFile(), "{\n  \"102\": 0\n}");
}

// The groups through the settings system: each member reaches the group or option itself.
TEST_F(DeviceBindingTest, ScriptsReachTheGroupsAndTheQualityOptionThroughTheSystem) {
  engine::Ref<GameSettingSystem> system = Start();
  state->DoString(R"(
    local settings = GameSettingSystem.Instance
    common = settings:FindGroup(1)
    quality = settings:FindGroup(2)
    missing = settings:FindGroup(9)
    level = quality:CalcDevicePerformanceLevel()
    quality:DecreaseFrame()
    quality:Update()
    common:Update()
    settings:SetIntOption(1, 1, 8)
    seen = {}
    settings:SetApplyIntCallback(1, 1, function(v) seen[#seen + 1] = v end)
  )", "groups");
  EXPECT_EQ(Run("common.ClassName .. ' ' .. quality.ClassName .. ' ' .. quality.GroupId"), "CommonSetting QualitySetting 2");
  EXPECT_EQ(Run("missing"), "nil");
  EXPECT_EQ(Run("level"), std::to_string(static_cast<int>(Level::Mid)));
  // The callback was added after the value became 8, so its one entry is the call made at
  // registration.
  EXPECT_EQ(Run("#seen"), "1");
  EXPECT_EQ(system->GetIntOption(1, 1), 8);
  // Load replaces the option objects and takes their values from storage: 8 survives although the
  // asset's default is 5. Callbacks live on the old objects, so they must be registered again
  // after a Load.
  state->DoString("common:Load()", "reload");
  EXPECT_EQ(system->GetIntOption(1, 1), 8) << "the stored value comes back";
  state->DoString("settings_after = GameSettingSystem.Instance:SetIntOption(1, 1, 9)", "after");
  EXPECT_EQ(Run("#seen"), "1") << "the rebuilt option has none of the old callbacks";

  // Moves the level away from Mid first. Option 101 holds 2, which is Mid, so without this step
  // the check after ApplyChange would pass even if nothing had been applied.
  device::PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(Level::Low));
  // CreatOption is called with a dot, so the system is passed explicitly as its first argument,
  // followed by the group and the option id.
  state->DoString(R"(
    option = quality:FindOption(101)
    option:ApplyChange()
    made = GameSettingSystem.CreatOption(GameSettingSystem.Instance, quality, 101)
  )", "apply");
  EXPECT_EQ(device::PerformanceSuggestion::GetPerformanceLevel(), Level::Mid) << "the option's value was applied";
  EXPECT_EQ(Run("option.OptionId .. ' ' .. made.OptionId"), "101 101");
  EXPECT_EQ(Run("made.ValueType"), std::to_string(static_cast<int>(device::SettingValueType::PerformanceLevel)));
  // Members that belong to the quality side raise an error on a common group or on its integer
  // option; they do not quietly do nothing.
  EXPECT_ANY_THROW(state->DoString("common:FindOption(1):ApplyChange()", "not quality"));
  EXPECT_ANY_THROW(state->DoString("common:CalcDevicePerformanceLevel()", "not quality"));
  EXPECT_ANY_THROW(state->DoString("common:DecreaseFrame()", "not quality"));

  // Taken before the system is destroyed, because the second system is initialised from the same
  // config.
  engine::Ref<device::SettingConfig> config = system->settingConfig();
  engine::Object::DestroyImmediate(system.Get());
  EXPECT_ANY_THROW(state->DoString("quality:Update()", "gone")) << "a kept group does not outlive its system";
  engine::Ref<GameSettingSystem> again = engine::Object::Create<GameSettingSystem>();
  state->Global().Set("again", again.Get());
  state->Global().Set("config", config.Get());
  state->DoString("again:Init(config)", "init");
  EXPECT_EQ(GameSettingSystem::Instance(), again.Get());
  // This system was never told 9 and the config's default is 5, so the value can only come from
  // what the first system stored.
  EXPECT_EQ(again->GetIntOption(1, 1), 9);
}

// The plain group is a class of its own with the members of every group; the quality group's
// Load is its own (it reads the processor list first, then rebuilds the options).
TEST_F(DeviceBindingTest, ScriptsReachTheCommonSettingClassAndTheQualityGroupsLoad) {
  engine::Ref<GameSettingSystem> system = Start();
  state->DoString(R"(
    local settings = GameSettingSystem.Instance
    common = settings:FindGroup(1)
    quality = settings:FindGroup(2)
    commonMeta = getmetatable(common).__name
    qualityMeta = getmetatable(quality).__name
    commonOption = common:FindOption(1)
    madeFromCommon = GameSettingSystem.CreatOption(settings, common, 1)
    LuaHelper.SetFrameRateLevelOption(2, 102, 0)
  )", "common");
  // The two names differ on purpose of the check: a quality group carries the metatable of the
  // base while its ClassName is QualitySetting, so scripts should tell groups apart by ClassName,
  // not by __name.
  EXPECT_EQ(Run("commonMeta .. ' ' .. qualityMeta"), "CommonSetting SettingGroupBase");
  EXPECT_EQ(Run("common.ClassName .. ' ' .. common.GroupId .. ' ' .. commonOption.OptionId .. ' ' .. madeFromCommon.OptionId"),
            "CommonSetting 1 1 1");

  // Valid JSON, but an array where an object is needed. Load throws, and pcall turns that into
  // false and a message.
  device::QualitySetting::SetContentTextReader([](const std::string&) { return std::string("[1, 2]"); });
  state->DoString("okBad, errBad = pcall(function() quality:Load() end)", "bad list");
  EXPECT_EQ(Run("okBad"), "false");
  EXPECT_NE(Run("errBad").find("is not a JSON object"), std::string::npos) << Run("errBad");
  device::QualitySetting::SetContentTextReader([](const std::string&) { return std::string("{}"); });
  // The stored level 0 had already set the rate to 30. Setting 60 by hand makes sure that the 30
  // seen below comes from Load.
  engine::Application::SetTargetFrameRate(60);
  state->DoString("quality:Load() frame = quality:FindOption(102)", "load");
  EXPECT_EQ(Run("frame.OptionId"), "102");
  EXPECT_EQ(engine::Application::targetFrameRate(), 30) << "the rebuilt frame option applied the stored level";
  // The option is already at level 0, its first entry; the call must still run without raising.
  state->DoString("quality:DecreaseFrame()", "the rebuilt frame option");
}

}  // namespace
}  // namespace vg::test
