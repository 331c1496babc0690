#pragma once
// What the start-up screens' tests share: the demo content with its packages initialised as the
// first procedure does it, the localisation tables in English, frames at 60 per second, and the
// "ON_BTN_RELEASE" events recorded.

#include <string>
#include <tuple>
#include <vector>

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/StoredSettings.h"
#include "startup/ClientServices.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "support/EngineTest.h"
#include "widgets/text/L10NMgr.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup::test {

using BtnEvent = std::tuple<std::string, std::string, bool>;

class LoginScreenFixture : public vg::test::EngineTest {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override {
    EngineTest::SetUp();
    RegisterClientServices();
    engine::DataFolders::SetContentPath(VG_TEST_CONTENT_DIR);
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    engine::StoredSettings::SetString("Localization_Code", "en");
    core::Messenger::AddListener<std::string, std::string, bool>(
        "ON_BTN_RELEASE", [this](const std::string& button, const std::string& code, bool immediately) {
          events.emplace_back(button, code, immediately);
        });
    root = engine::Scenode::Create("Root")->AddComponent<core::GameManager>("NoSettings");
    engine::Scenode::Create("GMLayer");
  }

  // The packages as the asset-package procedure initialises them, then the localisation tables.
  void InitPackages(bool localisation = true) {
    auto procedure = engine::Resources::Load<QexAssetProcedure>("Settings/Startups/QexAssetStartup");
    ASSERT_TRUE(procedure);
    engine::RoutineHandle run = root->StartRoutine(procedure->Execute(*root));
    for (int i = 0; i < 100 && run.IsRunning(); ++i) Step(kDt);
    ASSERT_FALSE(run.IsRunning());
    if (localisation) widgets::L10NMgr::Instance().Init();
  }

  void Frames60(int count) { Frames(count, kDt); }
  static std::string Text(int id) { return widgets::VgLocalizeUtil::GetLocalizeString(id); }

  core::GameManager* root = nullptr;
  std::vector<BtnEvent> events;
};

}  // namespace vg::startup::test
