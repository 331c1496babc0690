// The build configuration: every field read from the asset, the defaults without one, and the
// host environment's parsing.

#include "core/config/BuiltinConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace vg::core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// BuiltinConfig::Instance() hands out one object for the whole process, so a configuration loaded
// by one test would still be there in the next. It is therefore reset after the engine environment
// is up and again before that environment is torn down.
class BuiltinConfigTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BuiltinConfig::ResetForTests();
  }
  void TearDown() override {
    BuiltinConfig::ResetForTests();
    EngineTest::TearDown();
  }
};

TEST_F(BuiltinConfigTest, EveryFieldIsReadFromTheAsset) {
  // The asset has to be written before the first Instance() call, because later calls return the
  // object already loaded. The lower-case "prerelease" also shows that the environment name needs
  // no exact case here.
  WriteResource("BuiltinConfig", R"({"type": "BuiltinConfig", "m_Tag": "tag", "m_UpdateUrl": "https://u",
    "m_PreloadUrl": "https://p/{0}/{1}", "m_Channel": 7, "m_GdprIpCheckUrl": "https://g",
    "m_UpdateUrls": ["https://a", "https://b"], "m_DomainEnv": "prerelease", "m_StoreUrl": "https://s",
    "m_PackageDownloadUrl": "https://d/app.apk"})");
  const BuiltinConfig& config = BuiltinConfig::Instance();
  EXPECT_EQ(config.Tag(), "tag");
  EXPECT_EQ(config.UpdateUrl(), "https://u");
  EXPECT_EQ(config.PreloadUrl(), "https://p/{0}/{1}");
  EXPECT_EQ(config.Channel(), 7);
  EXPECT_EQ(config.GdprIpCheckUrl(), "https://g");
  EXPECT_THAT(config.UpdateUrls(), ElementsAre("https://a", "https://b"));
  EXPECT_EQ(config.DomainEnv(), DomainEnv::PreRelease);
  EXPECT_EQ(config.StoreUrl(), "https://s");
  EXPECT_EQ(config.PackageDownloadUrl(), "https://d/app.apk");
  EXPECT_EQ(config.GetHideFlags(), engine::HideFlags::HideAndDontSave);
  EXPECT_EQ(&BuiltinConfig::Instance(), &config);
}

// No asset is written, so the values come from the defaults. The default environment is Test,
// which differs from parsing an empty name: ParseDomainEnv("") gives Release.
TEST_F(BuiltinConfigTest, WithoutTheAssetTheDefaultsApply) {
  const BuiltinConfig& config = BuiltinConfig::Instance();
  EXPECT_EQ(config.Channel(), 0);
  EXPECT_THAT(config.UpdateUrls(), IsEmpty());
  EXPECT_EQ(config.DomainEnv(), DomainEnv::Test);
  EXPECT_EQ(config.StoreUrl(), "");
  EXPECT_EQ(config.PackageDownloadUrl(), "");
}

// Case and outer blanks are ignored, so " Release " parses, but an inner blank as in "Pre Release"
// makes the name unknown. The numbers 0, 1 and 2 stand for Release, Test and PreRelease. Whatever
// is not recognised, including "7" and "-1", falls back to Release and is not cast to an enum
// value outside the range.
TEST(BuiltinConfigDomainEnvTest, NamesAndNumbersParse) {
  struct Case {
    const char* name;
    DomainEnv expected;
  };
  const Case cases[] = {
      {"PreRelease", DomainEnv::PreRelease}, {"prerelease", DomainEnv::PreRelease},
      {"PRERELEASE", DomainEnv::PreRelease}, {"2", DomainEnv::PreRelease},
      {"Test", DomainEnv::Test},             {"test", DomainEnv::Test},
      {"1", DomainEnv::Test},                {" Release ", DomainEnv::Release},
      {"", DomainEnv::Release},              {"None", DomainEnv::Release},
      {"0", DomainEnv::Release},             {"Staging", DomainEnv::Release},
      {"7", DomainEnv::Release},             {"-1", DomainEnv::Release},
      {"Pre Release", DomainEnv::Release},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltinConfig::ParseDomainEnv(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace vg::core
