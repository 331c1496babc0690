// The asset loader's patch gate: what the default gate answers without a patch catalogue, and
// that the installed gate answers instead until it is removed (by hand or by the process reset).

#include "assets/patch/PatchGate.h"

#include <gtest/gtest.h>

#include "assets/AssetTypes.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "engine/log/ProcessReset.h"
#include "support/EngineTest.h"
#include "support/FakePatchGate.h"

namespace vg::assets {
namespace {

class PatchGateInstallTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterAssetTypes();
  }
  void TearDown() override {
    // Installing null brings the default gate back, so a test that leaves its fake installed does
    // not affect later ones.
    PatchGate::Install(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(PatchGateInstallTest, WithoutACatalogueEveryPatchIsPreparedInTheBundleFolder) {
  ASSERT_FALSE(PatchGate::HasInstalledGate());
  // The wrong case and the empty name are there because the default gate does not look at the
  // name; for the empty one the folder is simply the bundle folder with a slash after it.
  for (const char* patch : {"firstpkg", "patch_map", "FirstPkg", ""}) {
    SCOPED_TRACE(patch);
    EXPECT_TRUE(PatchGate::Current().IsPatchPrepared(patch));
    EXPECT_EQ(PatchGate::Current().PatchFolder(patch), engine::PackageSystem::BundleFolder() + "/" + patch);
  }
  // With nowhere to download from, the request ends in a log line.
  PatchGate::Current().RequestPatch("patch_map");
  EXPECT_TRUE(logs->Contains("[PATCH] [PatchGate] No patch catalogue to download patch_map from."));
}

TEST_F(PatchGateInstallTest, TheInstalledGateAnswersUntilItIsRemoved) {
  // The list names the patches the fake reports as not prepared, so patch_map is refused and
  // patch_ui passes. The returned pointer is kept to read the recorded requests.
  std::shared_ptr<vg::test::FakePatchGate> gate = vg::test::FakePatchGate::Install({"patch_map"});
  EXPECT_TRUE(PatchGate::HasInstalledGate());
  EXPECT_FALSE(PatchGate::Current().IsPatchPrepared("patch_map"));
  EXPECT_TRUE(PatchGate::Current().IsPatchPrepared("patch_ui"));
  EXPECT_EQ(PatchGate::Current().PatchFolder("patch_map"), "patches/patch_map");
  PatchGate::Current().RequestPatch("patch_map");
  EXPECT_EQ(gate->requests, std::vector<std::string>{"patch_map"});

  PatchGate::Install(nullptr);
  EXPECT_TRUE(PatchGate::Current().IsPatchPrepared("patch_map"));

  // Installed a second time so that the process reset, and not the removal by hand above, is what
  // takes it away.
  vg::test::FakePatchGate::Install({"patch_map"});
  engine::ResetProcessState();
  EXPECT_FALSE(PatchGate::HasInstalledGate()) << "a gate one test installed never reaches the next";
  EXPECT_TRUE(PatchGate::Current().IsPatchPrepared("patch_map"));
}

}  // namespace
}  // namespace vg::assets
