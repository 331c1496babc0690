// The asset-package start-up procedure run by the root object: first-launch detection, the asset
// manager and loader-manager registration, each package behind its own decryptor, failures that
// are logged and passed over, and the one-time hand-out of the bundle keys.

#include "startup/procedures/QexAssetProcedure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/container/AESUtils.h"
#include "assets/container/ContainerTestSupport.h"
#include "assets/loader/LoaderTestPackage.h"
#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/manager/AssetManager.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"
#include "startup/StartupTypes.h"

namespace vg::startup {
namespace {

using assets::test::Bytes;
using core::GameManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Boots the root object with the procedure as a start-up step, or runs the procedure directly, and
// checks first-launch detection, package set-up and the hand-out of bundle keys. The fixture
// writes an encrypted bundle and records bus messages in `events`. WriteProcedure must come before
// BootAndRun, since the root reads its start-up steps from the settings folder. The key constants
// come in pairs: the bytes encrypt the bundle in SetUp, and the texts are what a test hands to the
// procedure. The keys and results are static, so they are reset around each test.
const Bytes kKey(32, 0x5a);
// Has to stay the text form of kKey. If one of the two changes alone, the bundle is encrypted with
// another key than the test delivers and the decryption test fails.
constexpr const char* kKeyText = "WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=";
const Bytes kIvMaster{'i', 'v', '-', 'm', 'a', 's', 't', 'e',
                      'r', '-', 'k', 'e', 'y', '!', '!', '!'};
constexpr const char* kIvMasterText = "aXYtbWFzdGVyLWtleSEhIQ==";

class QexAssetProcedureTest : public assets::test::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    QexAssetProcedure::ResetStaticsForTests();
    RegisterStartupTypes();
    // The shipped encrypted bundle, as the build tooling writes it.
    const std::string plain = assets::test::kSecretPlain;
    // The IV depends on the bundle's name as well as on the master key, so the name given here and
    // the file name written below have to change together.
    const auto iv = assets::AESUtils::DeriveDeterministicIV(kIvMaster, "secret.bundle");
    const Bytes container =
        assets::test::EncryptContainer(Bytes(plain.begin(), plain.end()), kKey, iv);
    WritePackageFile("DefaultPackage", "secret.bundle", std::string(container.begin(), container.end()));
    WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
    // The overlay and version messages have no listener here, so the expected lists are shorter
    // than what a full run sends.
    for (const char* name : {"ON_REGISTHANDLE_START", "ON_REGISTHANDLE_END", "ON_INIT_PACKAGE_START",
                             "ON_INIT_PACKAGE_END"}) {
      core::Messenger::AddListener<std::string>(name, [this](std::string event) { events.push_back(event); });
    }
    core::Messenger::AddListener<std::string, std::string, std::string, std::string>(
        "ON_INIT_OFFLINEPLAYMODE",
        [this](std::string event, std::string package, std::string result, std::string error) {
          events.push_back(event + " " + package + " " + result + (error.empty() ? "" : " " + error));
        });
  }
  void TearDown() override {
    LoaderTest::TearDown();
    QexAssetProcedure::ResetStaticsForTests();
  }

  // Without an argument m_Packages is left out of the settings and the procedure keeps its own
  // default list, which the first test shows to be DefaultPackage and RawPackage.
  void WriteProcedure(const std::string& packagesJson = "") {
    WriteResource("Settings/Startups/QexAssetStartup",
                  R"({"type": "QexAssetProcedure", "m_Order": 1)" +
                      (packagesJson.empty() ? "" : ", \"m_Packages\": " + packagesJson) + "}");
  }

  // Boots the root and runs frames until its start-up has ended.
  GameManager* BootAndRun() {
    GameManager* root =
        engine::Scenode::Create("GameManager")->AddComponent<GameManager>("Settings");
    // Ends early once the root is ready; the cap of 30 frames keeps a start-up that hangs from
    // blocking the test run.
    for (int i = 0; i < 30 && !root->IsGameReady(); ++i) Step();
    EXPECT_TRUE(root->IsGameReady());
    return root;
  }

  std::vector<std::string> events;
};

TEST_F(QexAssetProcedureTest, InitialisesTheAssetManagerAndEveryShippedPackage) {
  WriteProcedure();
  BootAndRun();
  EXPECT_TRUE(assets::AssetManager::IsInitialized());
  EXPECT_NE(assets::AssetLoaderMgr::Ins().m_imageLoaderMgr, nullptr) << "the managers are registered";
  EXPECT_TRUE(assets::AssetManager::IsPackageReady("DefaultPackage"));
  EXPECT_TRUE(assets::AssetManager::IsPackageReady("RawPackage"));
  // The names are in the order in which the packages were initialised, the same order as their bus
  // messages below.
  EXPECT_THAT(QexAssetProcedure::InitPackages(), ElementsAre("DefaultPackage", "RawPackage"));
  EXPECT_TRUE(QexAssetProcedure::InitSuccess());
  EXPECT_TRUE(logs->Contains("[PRODUCE][QexAssetProcedure] Init QexAsset complete!"));
  EXPECT_THAT(events, ElementsAre("register_handle_start", "register_handle_end",
                                  "init_package_start",
                                  "init_offline_playmode DefaultPackage success",
                                  "init_offline_playmode RawPackage success", "init_package_end"));
}

TEST_F(QexAssetProcedureTest, FirstLaunchWhenNoEarlierRunStoredAnApplicationVersion) {
  struct Case {
    const char* stored;
    bool firstLaunch;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"1.2.3", false}}) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    engine::StoredSettings::DeleteAll();
    // A null `stored` writes no setting at all, which stands for a device without an earlier run.
    if (c.stored) engine::StoredSettings::SetString(QexAssetProcedure::kAppVersionKey, c.stored);
    auto* root = engine::Scenode::Create("Root")->AddComponent<GameManager>("NoSettings");
    // Preset to the opposite of the expected value, so the check can only pass if the procedure
    // itself set the flag.
    root->SetFirstLaunch(!c.firstLaunch);
    QexAssetProcedure procedure;
    // With no packages to wait for, the flag is set within the start call and no frame has to be
    // stepped.
    procedure.m_Packages.clear();
    root->StartRoutine(procedure.Execute(*root));
    EXPECT_EQ(root->FirstLaunch(), c.firstLaunch);
    EXPECT_TRUE(logs->Contains(std::string("[PRODUCE][QexAssetProcedure] Cached Version: ") +
                               (c.stored ? c.stored : "")));
    // Done while `procedure` still exists, because the routine started on this root uses that
    // local object.
    engine::Object::DestroyImmediate(root->node());
  }
}

TEST_F(QexAssetProcedureTest, PackageWithoutFilesIsSkippedAndAFailingOneIsLoggedAndPassedOver) {
  // Gives two kinds of failure: "Broken" has a manifest that cannot be parsed, while "Missing" has
  // no files and is skipped before a package is created.
  WritePackageFile("Broken", "manifest.json", "not a manifest");
  WriteProcedure(R"(["Broken", "Missing", "DefaultPackage"])");
  BootAndRun();
  EXPECT_EQ(engine::PackageSystem::Get().GetPackage("Missing"), nullptr) << "nothing was created";
  EXPECT_FALSE(assets::AssetManager::IsPackageReady("Broken"));
  EXPECT_TRUE(assets::AssetManager::IsPackageReady("DefaultPackage"));
  EXPECT_THAT(QexAssetProcedure::InitPackages(), ElementsAre("DefaultPackage"));
  // InitSuccess and ErrorMsg do not describe the same package here: DefaultPackage came last and
  // succeeded, but its success did not erase the text left by "Broken". InitPackages is the place
  // to see which packages work.
  EXPECT_TRUE(QexAssetProcedure::InitSuccess()) << "the result of the last package";
  EXPECT_THAT(QexAssetProcedure::ErrorMsg(), ::testing::HasSubstr("malformed"))
      << "the last failure's text stays";
  EXPECT_TRUE(logs->Contains("[PRODUCE][QexAssetProcedure] Init QexAsset OfflinePlayMode failure, error: "));
  EXPECT_THAT(events, ::testing::Contains(::testing::StartsWith("init_offline_playmode Broken error ")));
}

TEST_F(QexAssetProcedureTest, EncryptedBundlesReadOnceTheVersionReplyDeliveredTheKeys) {
  WriteProcedure();
  BootAndRun();
  std::string text;
  // Loads the asset, then gives everything back so that the next call reads the bundle file again.
  // The handle is recycled first, because the unload calls drop just what is no longer in use.
  auto load = [&] {
    text.clear();
    auto handle = assets::AssetManager::LoadAssetAsync<engine::TextAsset>(
        "base/secret/text", [&](const auto& h) {
          if (auto asset = h->Result()) text = asset->text();
        });
    Frames(2);
    if (handle) handle->Recycle();
    assets::AssetManager::UnloadUnusedAssets();
    engine::PackageSystem::Get().GetPackage("DefaultPackage")->UnloadUnusedAssetsAsync(10);
    Frames(2);
  };
  load();
  // This failed attempt also shows that a load before the keys arrive does not spoil later ones:
  // the same bundle reads correctly below.
  EXPECT_EQ(text, "") << "without keys the container is read as a plain file and fails";

  QexAssetProcedure::SetMasterKey(kKeyText);
  QexAssetProcedure::SetIVMasterKey(kIvMasterText);
  load();
  EXPECT_EQ(text, "decrypted");
  EXPECT_EQ(QexAssetProcedure::GetEncryptionKey(), std::make_pair(std::string(), std::string()))
      << "the decryptor took the keys";
  // The procedure has no keys left at this point, so this load can succeed only with those the
  // decryptor kept.
  load();
  EXPECT_EQ(text, "decrypted") << "the decryptor keeps them";
}

TEST_F(QexAssetProcedureTest, EncryptionKeysAreHandedOutOnce) {
  const auto empty = std::make_pair(std::string(), std::string());
  EXPECT_EQ(QexAssetProcedure::GetEncryptionKey(), empty);
  EXPECT_TRUE(logs->Contains("[PRODUCE][QexAssetProcedure] Key is empty!"));

  QexAssetProcedure::SetMasterKey(kKeyText);
  // The single key is held back but not discarded: once the second one is set, the next call
  // returns both.
  EXPECT_EQ(QexAssetProcedure::GetEncryptionKey(), empty) << "one key alone is not handed out";
  QexAssetProcedure::SetIVMasterKey(kIvMasterText);
  EXPECT_EQ(QexAssetProcedure::GetEncryptionKey(),
            std::make_pair(std::string(kKeyText), std::string(kIvMasterText)))
      << "the first key stayed while the second was missing";
  logs->Clear();
  // The call above returned the pair and cleared it, so a second caller gets two empty strings.
  // Whoever asks first has to keep the keys.
  EXPECT_EQ(QexAssetProcedure::GetEncryptionKey(), empty) << "handed out: later calls get nothing";
}

}  // namespace
}  // namespace vg::startup
