// The resource repair on a persistent folder with files and nested folders.

#include "startup/login/FixResCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "startup/login/DialogViews.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/login/support/LoginScreenFixture.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup::test {
namespace {

namespace fs = std::filesystem;

class FixResCtrlTest : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    persistent = engine::DataFolders::PersistentDataPath();
    fs::create_directories(persistent + "/Qex/patch_a/nested");
    fs::create_directories(persistent + "/loadTemp");
    std::ofstream(persistent + "/res_version.txt") << "{}";
    std::ofstream(persistent + "/pkg_group.txt") << "firstpkg";
    std::ofstream(persistent + "/Qex/patch_a/nested/bundle.bin") << "x";
    engine::StoredSettings::SetString(VersionInfoMgr::kAppVersionCacheKey, "1.0.0");
    engine::StoredSettings::SetString(VersionInfoMgr::kResVersionCacheKey, "1.0.0.3");
    engine::StoredSettings::SetInt("GDPR_ALREADY_SHOW_FLAG", 0);
    ASSERT_TRUE(engine::StoredSettings::Save());
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(persistent)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string persistent;
};

TEST_F(FixResCtrlTest, ConfirmDeletesTheContentClearsTheVersionsAndQuitsOnce) {
  FixResCtrl::Instance().Show(0);
  DialogController* view = DialogController::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentText()->text(), SimpleLocalizeUtil::Instance().GetLocalizeString(33653));
  EXPECT_EQ(view->ConfirmText()->text(), "Repair");
  EXPECT_EQ(view->CancelText()->text(), "Cancel");
  EXPECT_EQ(view->TitleText()->text(), "Notice") << "the default title from the start-up texts";
  view->OnClickConfirm();

  EXPECT_EQ(Entries(), std::vector<std::string>{engine::StoredSettings::kFileName});
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kAppVersionCacheKey, "gone"), "");
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey, "gone"), "");
  EXPECT_EQ(engine::Application::quitRequestCount(), 1);
  EXPECT_TRUE(FixResCtrl::Instance().HasClick());
  EXPECT_EQ(events, (std::vector<BtnEvent>{{"fix_res", "203", true}}));
  EXPECT_TRUE(logs->Contains("ClearCacheAsset start "));
  EXPECT_TRUE(logs->Contains("ClearCacheAsset over "));
  EXPECT_FALSE(view->node()->activeSelf());

  // Other stored keys survive, on disk too.
  engine::StoredSettings::ResetForTests();
  EXPECT_EQ(engine::StoredSettings::GetInt("GDPR_ALREADY_SHOW_FLAG", 1), 0);
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey, "gone"), "");
}

TEST_F(FixResCtrlTest, CancelDeletesNothingAndSendsOnlyTheViewsEvent) {
  const std::vector<std::string> before = Entries();
  FixResCtrl::Instance().Show(1);
  DialogController* view = DialogController::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentText()->text(), SimpleLocalizeUtil::Instance().GetLocalizeString(1));
  EXPECT_FALSE(FixResCtrl::Instance().HasClick());
  view->OnClickCancelBtn();
  EXPECT_TRUE(FixResCtrl::Instance().HasClick());
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(fs::exists(persistent + "/Qex/patch_a/nested/bundle.bin"));
  EXPECT_EQ(events, (std::vector<BtnEvent>{{"fix_res", "202", true}}));
  EXPECT_EQ(engine::Application::quitRequestCount(), 0);
  EXPECT_FALSE(view->node()->activeSelf()) << "the splash view always hides on cancel";
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey), "1.0.0.3");

  FixResCtrl::Instance().Show(0);
  EXPECT_FALSE(FixResCtrl::Instance().HasClick()) << "a new show clears the answer";
}

TEST_F(FixResCtrlTest, AnEmptyFolderStillClearsTheKeysAndQuits) {
  fs::remove_all(persistent);
  fs::create_directories(persistent);
  FixResCtrl::Instance().ClearCacheAsset();
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kAppVersionCacheKey, "gone"), "");
  EXPECT_EQ(engine::Application::quitRequestCount(), 1);
}

}  // namespace
}  // namespace vg::startup::test
