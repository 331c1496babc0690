#pragma once
// What the update steps' tests share: the login screen with its packages and English texts, a
// version procedure whose steps are initialised as the procedure does it (with the check marked
// started, so the end broadcast can be heard), the bus events of the update recorded in order,
// and helpers that wait for a dialog on the fake clock at 60 frames per second.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/config/BuiltinConfig.h"
#include "core/messaging/Messenger.h"
#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"
#include "startup/StartupTypes.h"
#include "startup/login/DialogViews.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/support/LoginScreenFixture.h"
#include "startup/support/TransferQuiet.h"
#include "startup/update/AppUpdater.h"
#include "startup/update/HotfixUpdater.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup::test {

// The procedure with its check under way, as its routine has it before the request.
class CheckingVersionProcedure : public VersionProcedure {
 public:
  void StartCheck() { _VersionCheckStarted = true; }
};

class UpdaterFixture : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    RegisterStartupTypes();
    InitPackages();
    ASSERT_NE(GameLoginPanel::Instance(), nullptr);
    core::Messenger::AddListener<bool, std::int32_t, VersionInfo>(
        "ON_VERSION_CHECK_END", [this](bool result, std::int32_t type, const VersionInfo&) {
          bus.push_back("ON_VERSION_CHECK_END " + std::string(result ? "true " : "false ") + std::to_string(type));
        });
    core::Messenger::AddListener<>("ON_HOTFIX_START", [this] { bus.push_back("ON_HOTFIX_START"); });
    core::Messenger::AddListener<std::string>("ON_HOTFIX_END",
                                              [this](const std::string& arg) { bus.push_back("ON_HOTFIX_END " + arg); });
    core::Messenger::AddListener<std::string, std::string, std::string>(
        "ON_UPDATE_FIRST_PKG", [this](const std::string& kind, const std::string& patch, const std::string& message) {
          bus.push_back("ON_UPDATE_FIRST_PKG " + kind + " " + patch + " " + message);
        });
    // The hot fix's package steps send the four-string form under the same name.
    core::Messenger::AddListener<std::string, std::string, std::string, std::string>(
        "ON_UPDATE_FIRST_PKG",
        [this](const std::string& kind, const std::string& package, const std::string& result, const std::string&) {
          bus.push_back("ON_UPDATE_FIRST_PKG " + kind + " " + package + " " + result);
        });
    core::Messenger::AddListener<std::string, std::string>(
        "ON_DOWNLOAD_ZIP", [this](const std::string& event, const std::string& name) {
          bus.push_back("ON_DOWNLOAD_ZIP " + event + " " + name);
        });
  }

  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : logs->Lines()) std::fprintf(stderr, "  log: %s\n", line.message.substr(0, 300).c_str());
    }
    if (root != nullptr && step.IsRunning()) root->StopRoutine(step);
    vg::test::WaitForTransfersToEnd();
    core::BuiltinConfig::ResetForTests();
    LoginScreenFixture::TearDown();
  }

  // A procedure with its steps initialised; the reply must be set before a step is asked.
  void MakeProcedure() {
    procedure = engine::Object::Create<CheckingVersionProcedure>();
    for (const auto& updater : procedure->Updaters()) updater->Init(*procedure);
    procedure->StartCheck();
    app = dynamic_cast<AppUpdater*>(procedure->Updaters().at(0).get());
    hotfix = dynamic_cast<HotfixUpdater*>(procedure->Updaters().at(1).get());
  }

  void Run(engine::Routine routine) { step = root->StartRoutine(std::move(routine)); }

  // The login view when it shows a dialog with this title, else null.
  static LoginDialogController* Showing(int titleId) {
    LoginDialogController* view = LoginDialogController::Instance();
    if (view == nullptr || !view->node()->activeSelf() || view->TitleText() == nullptr) return nullptr;
    return view->TitleText()->text() == Text(titleId) ? view : nullptr;
  }
  // Runs frames until a dialog with this title shows; null when none came.
  LoginDialogController* WaitForDialog(int titleId, int maxFrames = 3000) {
    vg::test::RunFramesUntil(clock, [&] { return Showing(titleId) != nullptr; }, maxFrames, kDt);
    return Showing(titleId);
  }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    return vg::test::RunFramesUntil(clock, done, maxFrames, kDt);
  }
  std::string UpdateLabel() const {
    GameLoginPanel* panel = GameLoginPanel::Current();
    return panel != nullptr && panel->UpdateLabel() != nullptr ? panel->UpdateLabel()->text() : std::string();
  }

  engine::Ref<CheckingVersionProcedure> procedure;
  AppUpdater* app = nullptr;
  HotfixUpdater* hotfix = nullptr;
  engine::RoutineHandle step;
  std::vector<std::string> bus;
};

}  // namespace vg::startup::test
