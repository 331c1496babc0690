// The resource repair on a persistent folder with files and nested folders.

#include "startup/login/FixResCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/loop/Application.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/ui/Button.h"
#include "startup/login/DialogViews.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/login/SplashView.h"
#include "startup/login/support/LoginScreenFixture.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup::test {
namespace {

namespace fs = std::filesystem;

// Each test starts from a persistent folder with two text files, a nested folder holding a file,
// an empty folder and a saved settings file. This gives the repair both things to delete and
// things it must leave alone.
class FixResCtrlTest : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    persistent = engine::DataFolders::PersistentDataPath();
    // The nested folder must exist before bundle.bin is written, because std::ofstream creates
    // files but no folders.
    fs::create_directories(persistent + "/Qex/patch_a/nested");
    fs::create_directories(persistent + "/loadTemp");
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete on disk before a test looks at it.
    std::ofstream(persistent + "/res_version.txt") << "{}";
    std::ofstream(persistent + "/pkg_group.txt") << "firstpkg";
    std::ofstream(persistent + "/Qex/patch_a/nested/bundle.bin") << "x";
    engine::StoredSettings::SetString(VersionInfoMgr::kAppVersionCacheKey, "1.0.0");
    engine::StoredSettings::SetString(VersionInfoMgr::kResVersionCacheKey, "1.0.0.3");
    engine::StoredSettings::SetInt("GDPR_ALREADY_SHOW_FLAG", 0);
    // Saving puts the settings file into the persistent folder. The confirm test relies on this
    // when it expects that file to be the one entry left.
    ASSERT_TRUE(engine::StoredSettings::Save());
  }

  // Lists the top level only, so a change inside Qex doesn't show here. The names are sorted
  // because directory_iterator gives no fixed order and the results are compared as vectors.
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

  // Folders go with all they contain, and only the settings file stays.
  EXPECT_EQ(Entries(), std::vector<std::string>{engine::StoredSettings::kFileName});
  // The fallback "gone" tells an emptied key from a removed one: the repair stores an empty string
  // and keeps the key.
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kAppVersionCacheKey, "gone"), "");
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey, "gone"), "");
  EXPECT_EQ(engine::Application::quitRequestCount(), 1);
  EXPECT_TRUE(FixResCtrl::Instance().HasClick());
  // Comparing the whole list also proves that confirming sends nothing beyond the "203" event;
  // cancelling sends "202" instead.
  EXPECT_EQ(events, (std::vector<BtnEvent>{{"fix_res", "203", true}}));
  EXPECT_TRUE(logs->Contains("ClearCacheAsset start "));
  EXPECT_TRUE(logs->Contains("ClearCacheAsset over "));
  EXPECT_FALSE(view->node()->activeSelf());

  // Other stored keys survive, on disk too.
  engine::StoredSettings::ResetForTests();
  // The flag was stored as 0 and the fallback here is 1, so a lost key would read as 1 and fail.
  EXPECT_EQ(engine::StoredSettings::GetInt("GDPR_ALREADY_SHOW_FLAG", 1), 0);
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey, "gone"), "");
}

TEST_F(FixResCtrlTest, CancelDeletesNothingAndSendsOnlyTheViewsEvent) {
  // Taken before the dialog opens, so that a deletion by Show itself would be noticed too.
  const std::vector<std::string> before = Entries();
  FixResCtrl::Instance().Show(1);
  DialogController* view = DialogController::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentText()->text(), SimpleLocalizeUtil::Instance().GetLocalizeString(1));
  // HasClick turns true on either answer, so it means "answered" and not "confirmed".
  EXPECT_FALSE(FixResCtrl::Instance().HasClick());
  view->OnClickCancelBtn();
  EXPECT_TRUE(FixResCtrl::Instance().HasClick());
  EXPECT_EQ(Entries(), before);
  // Entries doesn't look below the top level, so the deepest file is checked on its own.
  EXPECT_TRUE(fs::exists(persistent + "/Qex/patch_a/nested/bundle.bin"));
  EXPECT_EQ(events, (std::vector<BtnEvent>{{"fix_res", "202", true}}));
  EXPECT_EQ(engine::Application::quitRequestCount(), 0);
  EXPECT_FALSE(view->node()->activeSelf()) << "the splash view always hides on cancel";
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey), "1.0.0.3");

  FixResCtrl::Instance().Show(0);
  EXPECT_FALSE(FixResCtrl::Instance().HasClick()) << "a new show clears the answer";
}

TEST_F(FixResCtrlTest, AnEmptyFolderStillClearsTheKeysAndQuits) {
  // This removes the settings file as well, while the version set in SetUp can still be read from
  // memory. The repair must blank it although there is nothing to delete.
  fs::remove_all(persistent);
  fs::create_directories(persistent);
  // Called directly, without the dialog, so the quit request counted below comes from the clearing
  // and not from a button handler.
  FixResCtrl::Instance().ClearCacheAsset();
  EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kAppVersionCacheKey, "gone"), "");
  EXPECT_EQ(engine::Application::quitRequestCount(), 1);
}

TEST_F(FixResCtrlTest, TheSplashButtonsOpenTheRepairAndHideWhenTheLoginScreenComes) {
  const nlohmann::json button = {{"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}}}};
  // Both buttons are copies of one description and differ only in the name added afterwards; Bg is
  // a bare node that must hide along with them.
  nlohmann::json ai = button, clear = button, bg = {{"name", "Bg"}};
  ai["name"] = "AiBtn";
  clear["name"] = "ClearBtn";
  const nlohmann::json description = {
      {"name", "Splash"}, {"components", {{{"type", "SplashView"}}}}, {"children", {ai, clear, bg}}};
  engine::Ref<engine::Scenode> splash = engine::NodeBuilder::Build(description, nullptr, "test");
  ASSERT_NE(SplashView::Instance(), nullptr);
  Step(kDt);
  std::vector<int> help;
  core::Messenger::AddListener<int>("ON_TQ_AI_HELP", [&help](int type) { help.push_back(type); });
  splash->FindChild("AiBtn")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(help, std::vector<int>{0});
  splash->FindChild("ClearBtn")->GetComponent<engine::Button>()->onClick.Invoke();
  ASSERT_NE(DialogController::Instance(), nullptr);
  EXPECT_TRUE(DialogController::Instance()->node()->activeSelf());
  EXPECT_TRUE(FixResCtrl::initialized());

  // This has to come after the button checks, because the login screen hides the very nodes that
  // are clicked above.
  InitPackages();
  ASSERT_NE(GameLoginPanel::Instance(), nullptr);
  EXPECT_FALSE(splash->FindChild("AiBtn")->activeSelf());
  EXPECT_FALSE(splash->FindChild("ClearBtn")->activeSelf());
  EXPECT_FALSE(splash->FindChild("Bg")->activeSelf());

  // The Ref is taken while the dialog is alive. It compares equal to nullptr once the dialog is
  // destroyed, which a raw pointer could not show.
  engine::Ref<DialogController> view(DialogController::Instance());
  engine::Object::Destroy(splash.Get());
  Step(kDt);
  EXPECT_EQ(SplashView::Instance(), nullptr);
  EXPECT_FALSE(FixResCtrl::initialized()) << "the splash drops the repair with its view";
  EXPECT_EQ(view, nullptr);
}

}  // namespace
}  // namespace vg::startup::test
