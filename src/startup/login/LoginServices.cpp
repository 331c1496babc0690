#include "startup/login/LoginServices.h"

#include "core/startup/StartupBase.h"
#include "core/startup/SystemStartup.h"
#include "engine/base/ProcessReset.h"
#include "engine/resources/TypeRegistry.h"
#include "scripting/binding/ClassBinding.h"
#include "startup/devtest/IOSDownloadTest.h"
#include "startup/login/DialogViews.h"
#include "startup/login/FixResCtrl.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SimpleAudioManager.h"
#include "startup/login/SimpleLoadProcedure.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/login/SplashView.h"
#include "startup/login/SysAnnounceCtrl.h"
#include "startup/login/SysAnnounceView.h"
#include "widgets/text/L10NMgr.h"

namespace vg::startup {

namespace {

void ResetLoginScreens() {
  GameLoginPanel::ResetForTests();
  LoginDialogController::ResetForTests();
  DialogController::ResetForTests();
  SysAnnounceCtrl::ResetForTests();
  FixResCtrl::UnInitialize();
  GdprHelper::UnInitialize();
  SimpleAudioManager::ResetForTests();
  GlyphoraEffectMgr::ResetForTests();
  SplashView::ResetForTests();
}

// Script-facing members of the login screen's facade (the routines stay with the start-up code).
void ShowLoginPanel(std::string uid, std::string appVersion, std::string resVersion) {
  LoginTool::ShowLoginPanel(uid, appVersion, resVersion);
}
void CloseLoginPanel() { LoginTool::CloseLoginPanel(); }
void UpdateLoginGameTips(std::string tips) { LoginTool::UpdateLoginGameTips(tips); }
std::string GetPreloadUrlString() { return LoginTool::GetPreloadUrlString(); }
void InitLoadingProgress() { LoginTool::InitLoadingProgress(); }
void SetLoadingProgressTip(int languageId) { LoginTool::SetLoadingProgressTip(languageId); }
void SetLoadingProgressTipMsg(std::string tip) { LoginTool::SetLoadingProgressTipMsg(tip); }
void SwitchToUpdateProgress() { LoginTool::SwitchToUpdateProgress(); }
void SwitchToLoadingProgress() { LoginTool::SwitchToLoadingProgress(); }
void SetLoadingProgressUpdate(int languageId) { LoginTool::SetLoadingProgressUpdate(languageId); }
void UpdateLoadingProgress(float target, float duration, float finishDuration) {
  LoginTool::UpdateLoadingProgress(target, duration, finishDuration);
}
void QuickFinishLoadingProgress() { LoginTool::QuickFinishLoadingProgress(); }
void ForceFinishLoadingProgress() { LoginTool::ForceFinishLoadingProgress(); }
void UpdateDownloadProgress(std::string msg, float progress, bool directUpdate) {
  LoginTool::UpdateDownloadProgress(msg, progress, directUpdate);
}
void ResetDownloadProgress() { LoginTool::ResetDownloadProgress(); }
// The loading bar's current value; -1 without a screen (read by the demo scripts).
float LoadingProgress() {
  GameLoginPanel* panel = GameLoginPanel::Current();
  if (panel == nullptr || !panel->LoadingContext()) return -1.0f;
  return panel->LoadingContext()->Progress;
}

void BindLoginTool() {
  using scripting::BindClass;
  BindClass<LoginTool>("LoginTool")
      .Static<&ShowLoginPanel>("ShowLoginPanel")
      .Static<&CloseLoginPanel>("CloseLoginPanel")
      .Static<&UpdateLoginGameTips>("UpdateLoginGameTips")
      .Static<&GetPreloadUrlString>("GetPreloadUrlString")
      .Static<&InitLoadingProgress>("InitLoadingProgress")
      .Static<&SetLoadingProgressTip>("SetLoadingProgressTip")
      .Static<&SetLoadingProgressTipMsg>("SetLoadingProgressTipMsg")
      .Static<&SwitchToUpdateProgress>("SwitchToUpdateProgress")
      .Static<&SwitchToLoadingProgress>("SwitchToLoadingProgress")
      .Static<&SetLoadingProgressUpdate>("SetLoadingProgressUpdate")
      .Static<&UpdateLoadingProgress>("UpdateLoadingProgress")
      .Static<&QuickFinishLoadingProgress>("QuickFinishLoadingProgress")
      .Static<&ForceFinishLoadingProgress>("ForceFinishLoadingProgress")
      .Static<&UpdateDownloadProgress>("UpdateDownloadProgress")
      .Static<&ResetDownloadProgress>("ResetDownloadProgress")
      .Static<&LoadingProgress>("LoadingProgress");
}

}  // namespace

void RegisterLoginTypes() {
  engine::RegisterProcessReset("LoginScreens", &ResetLoginScreens);
  widgets::L10NMgr::SetStartupTextCopier(&SimpleLocalizeUtil::CopyLocalizeFileToPersistentDataPath);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<SimpleLoadProcedure, core::ProcedureBase>("SimpleLoadProcedure")
      .Attribute(core::StartupAttribute{2, false})
      .Field("key", &SimpleLoadProcedure::key);
  types.Register<GameLoginPanel, engine::Behaviour>("GameLoginPanel")
      .Field("privacy_url", &GameLoginPanel::privacy_url)
      .Field("tipIds", &GameLoginPanel::tipIds)
      .Field("m_RandomTipsTime", &GameLoginPanel::m_RandomTipsTime)
      .Field("m_DelayTime", &GameLoginPanel::m_DelayTime)
      .Field("m_LoadingSliderPath", &GameLoginPanel::m_LoadingSliderPath)
      .Field("m_UpdateSliderPath", &GameLoginPanel::m_UpdateSliderPath);
  types.Register<LoginDialogController, engine::Behaviour>("LoginDialogController");
  types.Register<DialogController, engine::Behaviour>("DialogController");
  types.Register<SysAnnounceView, engine::Behaviour>("SysAnnounceView").Field("top", &SysAnnounceView::top);
  types.Register<SimpleAudioManager, engine::Behaviour>("SimpleAudioManager")
      .Field("BGMAddress", &SimpleAudioManager::BGMAddress)
      .Field("m_AudioMixerPath", &SimpleAudioManager::m_AudioMixerPath)
      .Field("DefaultBGMVolume", &SimpleAudioManager::DefaultBGMVolume)
      .Field("minDB", &SimpleAudioManager::minDB)
      .Field("maxDB", &SimpleAudioManager::maxDB);
  types.Register<GlyphoraEffectMgr, engine::Behaviour>("GlyphoraEffectMgr");
  types.Register<SplashView, engine::Behaviour>("SplashView").Field("m_EntranceId", &SplashView::m_EntranceId);
  types.Register<IOSDownloadTest, engine::Behaviour>("IOSDownloadTest")
      .Field("enableTest", &IOSDownloadTest::enableTest)
      .Field("defaultUrl", &IOSDownloadTest::defaultUrl);
  BindLoginTool();
}

}  // namespace vg::startup
