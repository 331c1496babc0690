// Start-up texts: which file is read (persistent, built-in, neither; an invalid persistent copy
// counts as missing), which language is chosen (stored, device, "en"), the fallbacks of a lookup,
// and the copy from the first package.

#include "startup/login/SimpleLocalizeUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/startup/GameManager.h"
#include "engine/EngineTypes.h"
#include "engine/device/SystemInfo.h"
#include "engine/packages/PackageAssets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "startup/StartupTypes.h"
#include "startup/login/SimpleLanguageConfig.h"
#include "support/EngineTest.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {
namespace {

// Both sample files have this id, with the file's kind written into each text, so the result shows
// which file was read as well as which language.
constexpr int kRepair = 33652;

// Id 1 has no "en" entry on purpose, to reach the case where neither the chosen language nor the
// fallback exists. The same text later serves as the packaged copy.
const std::string kPersistentFile =
    R"json({"33652": [{"Code": "en", "Content": "Repair (persistent)"}, {"Code": "ch", "Content": "修复 (persistent)"},
                  {"Code": "fr-FR", "Content": "Réparer (persistent)"}],
        "1": [{"Code": "zh", "Content": "only zh"}]})json";
// Id 7 mixes one good entry, "ko", with three malformed ones: a number as content, an entry
// without a code, and a plain string. Looking up "en" there must give "Unknown" and not fail on
// the number.
const std::string kBuiltinFile =
    R"json({"33652": [{"Code": "en", "Content": "Repair (built-in)"}, {"Code": "ja-JP", "Content": "修理 (built-in)"}],
        "7": [{"Code": "en", "Content": 5}, {"Content": "no code"}, "junk", {"Code": "ko", "Content": "ko text"}]})json";

// The texts, the language provider and the stored code outlive a single lookup, so each test has
// to start without leftovers. Prepare sets up one combination of files and languages, and the next
// Instance call then reads it.
class SimpleLocalizeUtilTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterEngineTypes();
    SimpleLocalizeUtil::UnInitialize();
    // With no provider the device language comes from SystemInfo, which Prepare sets.
    widgets::VgLocalizeUtil::SetDeviceLanguageProvider(nullptr);
  }
  void TearDown() override {
    // Undone before the base class tears down, so neither the loaded texts nor a test's provider
    // reaches the next test.
    SimpleLocalizeUtil::UnInitialize();
    widgets::VgLocalizeUtil::SetDeviceLanguageProvider(nullptr);
    EngineTest::TearDown();
  }

  // Invalid is JSON cut off in the middle and Empty is a file of zero length; both must behave
  // like Absent.
  enum class Persistent { Absent, Present, Invalid, Empty };

  // Can be called several times in one test: it removes everything the previous call left before
  // it writes the new state. An empty storedCode means no stored key at all, and an empty
  // deviceLocale means an unknown device language.
  void Prepare(Persistent persistent, bool builtin, const std::string& storedCode, const std::string& deviceLocale) {
    // The texts are read once and kept, so without this the next lookup would still answer from
    // the previous case.
    SimpleLocalizeUtil::UnInitialize();
    std::filesystem::remove(data.Join("persistent/Simple_Localize.txt"));
    // Resources keep what they loaded: forget the built-in asset of the previous case.
    if (auto cached = engine::Resources::Load<engine::TextAsset>(SimpleLocalizeUtil::LOCALIZE_FILE_PATH)) {
      engine::Resources::UnloadAsset(cached.Get());
    }
    // Deleting the file alone would not be enough, as a loaded asset can outlast it; that is why
    // it is unloaded first.
    std::filesystem::remove(content.Join("resources/Splash/Simple_Localize.json"));
    if (persistent == Persistent::Present) data.Write("persistent/Simple_Localize.txt", kPersistentFile);
    if (persistent == Persistent::Invalid) data.Write("persistent/Simple_Localize.txt", R"({"33652": [{"Code": "en",)");
    if (persistent == Persistent::Empty) data.Write("persistent/Simple_Localize.txt", "");
    if (builtin) {
      // The built-in texts are a JSON document stored as a string inside the asset's own JSON, so
      // dump has to escape them.
      nlohmann::json asset = {{"type", "TextAsset"}, {"m_Text", kBuiltinFile}};
      WriteResource("Splash/Simple_Localize", asset.dump());
    }
    // Deleted first, so that a case without a stored code doesn't inherit the one from the case
    // before.
    engine::StoredSettings::DeleteKey(SimpleLocalizeUtil::CODE_KEY);
    if (!storedCode.empty()) engine::StoredSettings::SetString(SimpleLocalizeUtil::CODE_KEY, storedCode);
    engine::SystemInfo::SetSystemLanguage(deviceLocale);
  }
};

TEST_F(SimpleLocalizeUtilTest, TextFromTheFileAndLanguageThatApply) {
  struct Case {
    Persistent persistent;
    bool builtin;
    const char* storedCode;
    const char* deviceLocale;
    int id;
    const char* expected;
  };
  // The persistent file wins over the built-in one, and a stored code wins over the device
  // language. For example, stored "ko" finds no entry for 33652 in the persistent file and falls
  // back to "en" within that file; it doesn't go on to search the built-in file.
  const Case cases[] = {
      {Persistent::Present, true, "ch", "en_US", kRepair, "修复 (persistent)"},
      {Persistent::Present, true, "", "zh_CN", kRepair, "修复 (persistent)"},        // device language
      {Persistent::Present, true, "", "fr_FR.UTF-8", kRepair, "Réparer (persistent)"},
      {Persistent::Present, true, "", "", kRepair, "Repair (persistent)"},           // unresolved: "en"
      {Persistent::Present, true, "ko", "", kRepair, "Repair (persistent)"},         // no "ko": the "en" text
      {Persistent::Present, true, "EN", "", kRepair, "Repair (persistent)"},         // codes match exactly
      {Persistent::Present, true, "fr-FR", "", 1, "Unknown"},                        // neither code nor "en"
      {Persistent::Present, true, "en", "", 999, "Unknown"},                         // unknown id
      {Persistent::Absent, true, "ja-JP", "", kRepair, "修理 (built-in)"},
      {Persistent::Absent, true, "", "ja_JP", kRepair, "修理 (built-in)"},
      {Persistent::Invalid, true, "", "", kRepair, "Repair (built-in)"},            // invalid counts as missing
      {Persistent::Empty, true, "", "", kRepair, "Repair (built-in)"},
      {Persistent::Absent, true, "ko", "", 7, "ko text"},                            // malformed entries skipped
      {Persistent::Absent, true, "en", "", 7, "Unknown"},
      {Persistent::Absent, false, "en", "", kRepair, "Unknown"},
      {Persistent::Invalid, false, "", "", kRepair, "Unknown"},
  };
  for (const Case& c : cases) {
    // The persistent state is printed as its enum number: 0 Absent, 1 Present, 2 Invalid, 3 Empty.
    SCOPED_TRACE(::testing::Message() << "persistent " << static_cast<int>(c.persistent) << ", built-in " << c.builtin
                                      << ", stored '" << c.storedCode << "', device '" << c.deviceLocale << "', id "
                                      << c.id);
    Prepare(c.persistent, c.builtin, c.storedCode, c.deviceLocale);
    EXPECT_EQ(SimpleLocalizeUtil::Instance().GetLocalizeString(c.id), c.expected);
  }
}

TEST_F(SimpleLocalizeUtilTest, LookupsLogWhatIsMissing) {
  Prepare(Persistent::Absent, false, "", "");
  EXPECT_EQ(SimpleLocalizeUtil::Instance().GetLocalizeString(kRepair), "Unknown");
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] Simple_Localize.txt could not be loaded"));
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] Localize data not found for languageId: 33652"));

  Prepare(Persistent::Present, false, "fr-FR", "");
  // Clears the log after Prepare and before the lookup, so the messages checked below can't come
  // from the first half.
  logs->Clear();
  EXPECT_EQ(SimpleLocalizeUtil::Instance().GetLocalizeString(1), "Unknown");
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] Localize string not found for code: fr-FR in languageId: 1"));
  // Two messages are expected, one for the stored code and one for the code in use; here both are
  // "fr-FR".
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] 原始缓存: fr-FR"));
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] 实际获取: fr-FR"));
}

TEST_F(SimpleLocalizeUtilTest, TheTextsAreReadOnceForTheProcess) {
  Prepare(Persistent::Present, true, "en", "");
  EXPECT_EQ(SimpleLocalizeUtil::Instance().GetLocalizeString(kRepair), "Repair (persistent)");
  data.Write("persistent/Simple_Localize.txt", R"({"33652": [{"Code": "en", "Content": "changed"}]})");
  // Both the file and the stored code change, and the old English text must still come back.
  // Neither takes effect until the texts are uninitialised and read again.
  engine::StoredSettings::SetString(SimpleLocalizeUtil::CODE_KEY, "ch");
  EXPECT_EQ(SimpleLocalizeUtil::Instance().GetLocalizeString(kRepair), "Repair (persistent)");
}

TEST_F(SimpleLocalizeUtilTest, ThePublisherProviderComesBeforeTheSystemLanguage) {
  Prepare(Persistent::Present, false, "", "en_US");
  widgets::VgLocalizeUtil::SetDeviceLanguageProvider([] { return std::string("ch"); });
  // The system language en_US would give "en", so "ch" can only come from the provider.
  EXPECT_EQ(SimpleLocalizeUtil::Instance().GetCurCode(), "ch");
  // An empty answer counts as no answer. The same instance now reports another code, so GetCurCode
  // works it out again and doesn't keep its first result.
  widgets::VgLocalizeUtil::SetDeviceLanguageProvider([] { return std::string(); });
  EXPECT_EQ(SimpleLocalizeUtil::Instance().GetCurCode(), "en");
}

TEST(VgLocalizeUtilTest, SystemLocalesMapToTheClientsCodes) {
  // Chinese is split by script or region: CN and Hans give "ch", TW and Hant give "zh". "in" is
  // the older code for Indonesian. Other languages ignore the region, so fr_CA gives "fr-FR", and
  // a language without a client code, such as nl_NL, gives an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_CN", "ch"}, {"zh_TW", "zh"}, {"zh_Hant_HK", "zh"}, {"zh-Hans", "ch"}, {"en_GB", "en"},
      {"vi_VN", "vi-VN"}, {"in_ID", "id"}, {"fr_CA", "fr-FR"}, {"tr", "tr-TR"}, {"pt_BR", "pt"},
      {"nl_NL", ""}, {"", ""},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(widgets::VgLocalizeUtil::CodeForSystemLanguage(locale), code) << locale;
}

TEST_F(SimpleLocalizeUtilTest, TheFirstPackagesCopyReplacesThePersistentOne) {
  // Without an initialised asset manager the copy is logged and the old file stays.
  data.Write("persistent/Simple_Localize.txt", "old");
  SimpleLocalizeUtil::CopyLocalizeFileToPersistentDataPath();
  // A failed load must not touch the existing file, or the client would be left without texts.
  EXPECT_EQ(data.Read("persistent/Simple_Localize.txt"), "old");
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] Failed to load Simple_Localize.txt from address: "
                             "firstpkg/localization/simple_localize.txt"));

  // The location has to be spelled the same in the manifest, in the bundle and in the address that
  // the copy asks for, since it is the key that links them.
  content.Write("packages/DefaultPackage/manifest.json", R"({"version": "1",
    "bundles": [{"name": "loc.bundle", "group": ""}],
    "assets": [{"location": "firstpkg/localization/simple_localize.txt", "bundle": "loc.bundle", "type": "TextAsset"}]})");
  nlohmann::json bundle = {{"assets", {{"firstpkg/localization/simple_localize.txt", {{"m_Text", kPersistentFile}}}}}};
  content.Write("packages/DefaultPackage/loc.bundle", bundle.dump());
  engine::Ref<core::GameManager> root(engine::Scenode::Create("Root")->AddComponent<core::GameManager>("NoSettings"));
  QexAssetProcedure procedure;
  procedure.m_Packages = {"DefaultPackage"};
  // Runs the real package start-up, because the copy can load the asset only after the asset
  // manager is initialised.
  engine::RoutineHandle run = root->StartRoutine(procedure.Execute(*root));
  // Bounded to 100 frames, so a start-up that never finishes fails at the next line and doesn't
  // hang.
  for (int i = 0; i < 100 && run.IsRunning(); ++i) Step();
  ASSERT_FALSE(run.IsRunning());

  SimpleLocalizeUtil::CopyLocalizeFileToPersistentDataPath();
  EXPECT_EQ(data.Read("persistent/Simple_Localize.txt"), kPersistentFile);
  // No temporary file may stay behind next to the finished copy.
  EXPECT_FALSE(std::filesystem::exists(data.Join("persistent/Simple_Localize.txt.tmp")));
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] Copied Simple_Localize.txt to PersistentDataPath: "));
  // The package state is static and would outlast this test, whose first half depends on an asset
  // manager that is not initialised.
  QexAssetProcedure::ResetStaticsForTests();
}

TEST_F(SimpleLocalizeUtilTest, MainTableTextsAreFormattedWithTheirArguments) {
  // The second text has an unclosed brace, to show that a malformed pattern is returned as it
  // stands and raises no error.
  widgets::VgLocalizeUtil::SetLocalizeTable({{33605, "Connection failed ({0}): {1}"}, {33610, "Download {0"}});
  const core::FormatArg args[] = {core::FormatArg(404), core::FormatArg("Not Found")};
  EXPECT_EQ(widgets::VgLocalizeUtil::GetLocalizeString(33605, args), "Connection failed (404): Not Found");
  // Without arguments the text isn't formatted, so its placeholders stay visible.
  EXPECT_EQ(widgets::VgLocalizeUtil::GetLocalizeString(33605), "Connection failed ({0}): {1}");
  EXPECT_EQ(widgets::VgLocalizeUtil::GetLocalizeString(33610, args), "Download {0");  // malformed: raw text
  // An unknown id gives an empty string here, unlike the "Unknown" of SimpleLocalizeUtil.
  EXPECT_EQ(widgets::VgLocalizeUtil::GetLocalizeString(1), "");
  // The table is shared by the whole process, so it is emptied again for later tests.
  widgets::VgLocalizeUtil::SetLocalizeTable({});
  engine::StoredSettings::SetString(widgets::VgLocalizeUtil::kCodeKey, "ko");
  EXPECT_EQ(widgets::VgLocalizeUtil::GetCurCode(), "ko");
}

TEST(SimpleLanguageConfigTest, ClientCodesMapToServerCodes) {
  const auto& languages = SimpleLanguageConfig::serverLanguages();
  // The exact size makes adding or dropping a language a deliberate change that has to be repeated
  // here.
  EXPECT_EQ(languages.size(), 18u);
  // The codes can't be derived by cutting off the region: "id" becomes "ind", while "vi-VN"
  // becomes "vi" and "ch" stays the same. A missing key makes at() throw, which fails the test.
  EXPECT_EQ(languages.at("id"), "ind");
  EXPECT_EQ(languages.at("vi-VN"), "vi");
  EXPECT_EQ(languages.at("ja-JP"), "ja");
  EXPECT_EQ(languages.at("ch"), "ch");
}

}  // namespace
}  // namespace vg::startup
