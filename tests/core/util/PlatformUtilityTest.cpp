/*
 * Checks how PlatformUtility names the platform and tells emulators from devices, using a fake
 * Java bridge for Android's answers and overrides in SystemInfo for platform and device type. The
 * emulator classification is kept in StoredSettings, so its tests count bridge calls as well as
 * results. Smaller tests cover asset loading through the activity, the asset folder layout and the
 * device identifier. Overrides and stored values are shared state, which the tests put back
 * themselves.
 */
#include "core/util/PlatformUtility.h"

#include <gtest/gtest.h>

#include "core/util/AssetConfig.h"
#include "core/util/NativeUtility.h"
#include "core/util/SystemIdentifier.h"
#include "engine/storage/StoredSettings.h"
#include "platform/android/FakeJavaBridge.h"
#include "support/ScopedDataFolders.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::core {
namespace {

using engine::RuntimePlatform;
using engine::StoredSettings;
using engine::SystemInfo;

const std::string kProperties = "android.os.SystemProperties";
// The argument list of one call: a property name and the default to return if it isn't set. The
// fake matches whole lists, so kQemu and kAbi get separate answers from the same "get" method.
const std::vector<std::string> kQemu = {"ro.kernel.qemu", "0"};
const std::vector<std::string> kAbi = {"ro.product.cpu.abi", ""};

// The destructor clears the SystemInfo overrides even when a test stops early. Members are
// destroyed in reverse order, so installed lets go of the bridge before java itself is gone.
struct PlatformUtilityTest : ::testing::Test {
  ~PlatformUtilityTest() override { SystemInfo::ResetOverrides(); }

  test::ScopedDataFolders folders;
  platform::FakeJavaBridge java;
  platform::ScopedJavaBridge installed{java};
};

// Editor builds give "Unknown" even on a system whose player has a name. The call without an
// argument uses the running platform, so this test expects to run on Linux.
TEST(PlatformNameTest, PlayersHaveNamesEverythingElseIsUnknown) {
  struct Case {
    RuntimePlatform platform;
    const char* name;
  };
  const Case kCases[] = {
      {RuntimePlatform::OSXPlayer, "OSX"},         {RuntimePlatform::WindowsPlayer, "Windows"},
      {RuntimePlatform::IPhonePlayer, "iOS"},      {RuntimePlatform::Android, "Android"},
      {RuntimePlatform::LinuxPlayer, "Linux"},     {RuntimePlatform::LinuxEditor, "Unknown"},
      {RuntimePlatform::OSXEditor, "Unknown"},     {RuntimePlatform::WindowsEditor, "Unknown"},
  };
  for (const Case& c : kCases) EXPECT_EQ(PlatformUtility::GetPlatformName(c.platform), c.name);
  EXPECT_EQ(PlatformUtility::GetPlatformName(), "Linux");
}

TEST_F(PlatformUtilityTest, AndroidEmulatorSigns) {
  struct Case {
    const char* what;
    // An empty optional means that the call or field read fails, which differs from an empty
    // string, a valid answer that shows no sign of an emulator.
    std::optional<std::string> qemu, abi, buildAbi;
    bool emulator;
  };
  // The rows follow the order of the questions: the qemu property, the abi property, then the
  // build field. A failure ends the search with false, so a failed first call hides the "x86"
  // answers after it. In "x86 abi property" the capital X still matches, so case is ignored.
  const Case kCases[] = {
      {"qemu kernel", "1", std::nullopt, std::nullopt, true},
      {"x86 abi property", "0", "X86_64", std::nullopt, true},
      {"x86 build abi", "0", "", "x86", true},
      {"arm device", "0", "arm64-v8a", "arm64-v8a", false},
      {"empty answers", "0", "", "", false},
      {"first call fails", std::nullopt, "x86", "x86", false},
      {"second call fails", "0", std::nullopt, "x86", false},
      {"field read fails", "0", "arm64-v8a", std::nullopt, false},
  };
  for (const Case& c : kCases) {
    // A new bridge for each row keeps the answers of earlier rows from leaking in. It takes the
    // place of the fixture's bridge until the end of the iteration.
    platform::FakeJavaBridge bridge;
    bridge.SetStaticString(kProperties, "get", kQemu, c.qemu);
    bridge.SetStaticString(kProperties, "get", kAbi, c.abi);
    bridge.SetStaticField("android.os.Build", "CPU_ABI", c.buildAbi);
    platform::ScopedJavaBridge use(bridge);
    EXPECT_EQ(PlatformUtility::IsAndroidEmulator(), c.emulator) << c.what;
  }
}

TEST_F(PlatformUtilityTest, EmulatorClassificationIsComputedOncePerInstallation) {
  java.SetStaticString(kProperties, "get", kQemu, "1");
  EXPECT_TRUE(PlatformUtility::IsEmulator());
  // The stored value is -1 for an emulator and 1 for a real device, so GetInt's result must not be
  // read as a boolean: both are nonzero.
  EXPECT_EQ(StoredSettings::GetInt(PlatformUtility::EMULATOR_KEY), -1);
  EXPECT_TRUE(PlatformUtility::IsEmulator());
  EXPECT_EQ(java.StaticCallCount(kProperties, "get", kQemu), 1);

  // A restart reads the stored classification instead of asking again.
  ASSERT_TRUE(StoredSettings::Save());
  // Drops the values held in memory, so the next read has to come from what Save wrote. Without
  // the Save above, the classification would be lost and the bridge asked again.
  StoredSettings::ResetForTests();
  EXPECT_TRUE(PlatformUtility::IsEmulator());
  EXPECT_EQ(java.TotalCalls(), 1);
}

// Having no bridge still counts as an answer: 1 is stored, and later calls will take it as the
// classification.
TEST_F(PlatformUtilityTest, WithoutAJavaBridgeTheDeviceIsNoEmulator) {
  platform::JavaBridge::Install(nullptr);
  EXPECT_FALSE(PlatformUtility::IsEmulator());
  EXPECT_EQ(StoredSettings::GetInt(PlatformUtility::EMULATOR_KEY), 1);
  EXPECT_FALSE(PlatformUtility::IsIOSSimulator());
}

TEST_F(PlatformUtilityTest, PlatformTypeFollowsPlatformDeviceAndClassification) {
  EXPECT_EQ(PlatformUtility::GetPlatformType(), PlatformType::Other);
  EXPECT_FALSE(PlatformUtility::IsMobilePlatform());
  EXPECT_EQ(java.TotalCalls(), 0);  // desktops are never classified

  // The platform is still Linux here, so being mobile follows from the device type and doesn't
  // require Android.
  SystemInfo::SetDeviceType(engine::DeviceType::Handheld);
  EXPECT_TRUE(PlatformUtility::IsMobilePlatform());
  EXPECT_EQ(PlatformUtility::GetPlatformType(), PlatformType::MobileDevice);
  EXPECT_TRUE(PlatformUtility::IsMobileDevice());

  SystemInfo::ResetOverrides();
  SystemInfo::SetPlatform(RuntimePlatform::Android);
  // Writing the classification directly avoids the bridge, which has no answers set up in this
  // test. It shows that an Android platform marked -1 becomes Emulator and is then no mobile
  // device.
  StoredSettings::SetInt(PlatformUtility::EMULATOR_KEY, -1);
  EXPECT_EQ(PlatformUtility::GetPlatformType(), PlatformType::Emulator);
  EXPECT_FALSE(PlatformUtility::IsMobileDevice());
}

// A file the activity can't supply gives an empty vector and one error line with its name, and no
// exception. The result alone therefore can't tell a missing file from an empty one.
TEST_F(PlatformUtilityTest, LoadAllBytesAsksTheActivityAndLogsAFailure) {
  test::LogCapture log;
  java.SetActivityBytes(NativeUtility::kLoadAllBytesFuncName, "cfg.json", std::vector<std::uint8_t>{'{', '}'});
  EXPECT_EQ(NativeUtility::LoadAllBytes("cfg.json"), (std::vector<std::uint8_t>{'{', '}'}));
  EXPECT_TRUE(NativeUtility::LoadAllBytes("missing.json").empty());
  EXPECT_EQ(test::CountOf(log, engine::LogType::Error, "missing.json"), 1);
  EXPECT_EQ(std::string(NativeUtility::kBriselPlayerActivityName), "currentActivity");
  EXPECT_EQ(std::string(NativeUtility::kLoadAllBytesFuncName), "loadAsset");
}

TEST(AssetConfigTest, FoldersHangOffTheStreamingAndPersistentFolders) {
  // Taken from the running platform, so the folder checks hold wherever the test runs.
  const std::string platformName = PlatformUtility::GetPlatformName();
  EXPECT_EQ(AssetConfig::buildinResZip(), AssetConfig::buildinRootPath() + "/BuildInRes.zip");
  EXPECT_EQ(AssetConfig::buildinResPath(), AssetConfig::buildinRootPath() + "/" + platformName);
  EXPECT_EQ(AssetConfig::buildinFileListPath(), AssetConfig::buildinRootPath() + "/ResList.flist");
  EXPECT_EQ(AssetConfig::abPath(), "AssetBundles");
  EXPECT_EQ(AssetConfig::localResPath(), AssetConfig::resRootPath() + "/" + platformName);
  EXPECT_EQ(AssetConfig::fileListPath(), AssetConfig::resRootPath() + "/ResList.flist");
  EXPECT_EQ(AssetConfig::versionKey(), "APP_VER_KEY");
  EXPECT_TRUE(AssetConfig::resRootPath().ends_with("/AssetBundles"));
  EXPECT_TRUE(AssetConfig::buildinRootPath().ends_with("/streaming"));
  EXPECT_EQ(AssetConfig::resWebUrl(), "");
  AssetConfig::SetResWebUrl("https://res.example.invalid/");
  EXPECT_EQ(AssetConfig::resWebUrl(), "https://res.example.invalid/");
  // The address is static and outlives this test, so it is set back to the empty value checked
  // above.
  AssetConfig::SetResWebUrl("");
}

TEST(SystemIdentifierTest, ReportsThePlatformsIdentifier) {
  SystemInfo::SetDeviceUniqueIdentifier("abc123");
  EXPECT_EQ(SystemIdentifier::deviceUniqueIdentifier(), "abc123");
  // With the override gone, both sides must agree on whatever the platform reports, which isn't
  // known in advance.
  SystemInfo::ResetOverrides();
  EXPECT_EQ(SystemIdentifier::deviceUniqueIdentifier(), SystemInfo::DeviceUniqueIdentifier());
}

}  // namespace
}  // namespace vg::core
