#pragma once
// The login and loading screen: the first window of the client, up through the whole start-up
// and the scripts' login. It shows the versions, rotating tips, a loading bar that glides towards
// the targets the start-up steps set, or an update bar that follows a download step by step, the
// buttons of the notice, repair, help, privacy page and network check, and the consent view.
//
// Instance() creates the screen on first use from "login/prefabs/gameloginpanel.prefab" (its
// window opened, the splash's buttons hidden); a template that does not load leaves it null and
// logs why. The widgets are children of the template's root found by the paths below (a template
// may name others). Routines run on this component. Main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/loader/IAssetHandle.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Object.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace vg::startup {

// One glide of the loading bar.
struct LoadingSliderContext {
  engine::Ref<engine::Slider> Slider;
  engine::Ref<engine::Text> ProgressTxt;
  float TargetProgress = 0.0f;
  float Duration = 0.0f;
  float FinishDuration = 0.0f;
  int LanguageId = 0;
  float Speed = 0.0f;
  float Progress = 0.0f;
  bool Finished = false;
  bool Paused = false;
};

// The update bar.
struct UpdateSliderContext {
  engine::Ref<engine::Slider> Slider;
  engine::Ref<engine::Text> ProgressTxt;
  float MinStep = 0.005f;
  float Progress = 0.0f;
  std::deque<std::pair<std::string, float>> ProgressQueue;
  float LatestProgress = 0.0f;
};

class GameLoginPanel final : public engine::Behaviour {
 public:
  static constexpr const char* kPrefab = "login/prefabs/gameloginpanel.prefab";
  static constexpr int kDefaultLanguageId = 33637;

  // Settings the template may override.
  std::string privacy_url = "https://privacy.example.com/policy";
  std::vector<int> tipIds{33665, 33666, 33667, 33668, 33669, 33670};
  float m_RandomTipsTime = 2.5f;
  float m_DelayTime = 1.0f;

  // Paths of the widgets below the screen's node.
  std::string m_AppVersionPath = "AppVersion";
  std::string m_ResVersionPath = "ResVersion";
  std::string m_PrivacyPolicyTxtPath = "PrivacyBtn/Label";
  std::string m_UserUidPath = "UserUid";
  std::string m_AccountUidPath = "AccountUid";
  std::string m_GameTipsPath = "GameTips";
  std::string m_GDPRGOPath = "GDPR";
  std::string m_GDPRHideGOPath = "Main";
  std::string m_StartBtnPath = "GDPR/StartBtn";
  std::string m_sysBtnObjPath = "Main/NoticeBtn";
  std::string m_sfxAudioSourcePath = "Sfx";
  std::string m_LoadingSliderPath = "Main/LoadingSlider";
  std::string m_LoadingProgressTxtPath = "Main/LoadingSlider/Label";
  std::string m_UpdateSliderPath = "Main/UpdateSlider";
  std::string m_UpdateProgressTxtPath = "Main/UpdateSlider/Label";
  std::string m_RepairBtnPath = "Main/RepairBtn";
  std::string m_HelpBtnPath = "Main/HelpBtn";
  std::string m_PrivacyBtnPath = "PrivacyBtn";
  std::string m_NetBtnPath = "Main/NetBtn";

  // The screen, created when there is none; null when its template could not be made.
  static GameLoginPanel* Instance();
  // The screen when it exists, without creating it.
  static GameLoginPanel* Current();
  // Forgets the screen and its template handle without touching them (process reset).
  static void ResetForTests();

  void ShowLogin(const std::string& uid, const std::string& appVersion, const std::string& resVersion);
  void UpdateResVersion(const std::string& appVersion, const std::string& resVersion);
  void UpdateGameTips(const std::string& tips);
  // Closes the window, destroys the panel and its node, forgets the screen and releases the
  // template's handle.
  void Close();
  void SetSynBtnVisible(int code);
  engine::Routine WaitingLighting();
  // The start button hides the view, shows the main part again and runs the latest action.
  void ShowGdprView(std::function<void()> action);

  void SwitchToLoadingProgress();
  void SwitchToUpdateProgress();
  void SetLoadingProgressTip(int languageId);
  void SetLoadingProgressTip(const std::string& msg);
  void UpdateLoadingProgress(float targetProgress, float duration, float finishDuration);
  void QuickFinishLoadingProgress();
  void ForceFinishLoadingProgress();
  void PausedLoadingProgress(bool paused);
  engine::Routine WaitLoadingProgressFinish();
  void UpdateDownloadProgress(const std::string& msg, float progress, bool directUpdate);
  void ResetDownloadProgress();
  engine::Routine WaitUpdateProgressFinish();

  // Button handlers.
  void OnSysAnnounceClick();
  void OnFixResClick();
  static void OnHelpClick();
  void OnPrivacyClick();
  void OnNetCheckClick();

  // For tests and tools.
  const std::shared_ptr<LoadingSliderContext>& LoadingContext() const { return m_LoadingCtx; }
  const std::shared_ptr<UpdateSliderContext>& UpdateContext() const { return m_UpdateCtx; }
  engine::Text* GameTips() const { return m_GameTips.Get(); }
  engine::Text* AppVersionText() const { return m_AppVersion.Get(); }
  engine::Text* ResVersionText() const { return m_ResVersion.Get(); }
  engine::Text* UserUidText() const { return m_UserUid.Get(); }
  engine::Text* AccountUidText() const { return m_AccountUid.Get(); }
  engine::Scenode* GdprView() const { return m_GDPRGO.Get(); }
  engine::Scenode* GdprHideView() const { return m_GDPRHideGO.Get(); }
  engine::Button* StartButton() const { return m_StartBtn.Get(); }
  engine::Scenode* NoticeButton() const { return m_sysBtnObj.Get(); }
  engine::Slider* LoadingSlider() const { return m_LoadingSlider.Get(); }
  engine::Text* LoadingLabel() const { return m_LoadingProgressTxt.Get(); }
  engine::Slider* UpdateSlider() const { return m_UpdateSlider.Get(); }
  engine::Text* UpdateLabel() const { return m_UpdateProgressTxt.Get(); }
  engine::AudioSource* SfxSource() const { return m_sfxAudioSource.Get(); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Finds the widgets and binds the buttons once (a template wakes its root before its children
  // exist, so this runs on first use rather than in Awake).
  void Setup();
  void ResolveWidgets();
  void OnHelpClickMember() { OnHelpClick(); }
  void BindButton(const std::string& path, void (GameLoginPanel::*handler)());
  void ShowLoadingStep(LoadingSliderContext& ctx);
  void OnPreloadEnd();
  engine::Routine RunLoading(std::shared_ptr<LoadingSliderContext> ctx);
  engine::Routine RunUpdate(std::shared_ptr<UpdateSliderContext> ctx);

  engine::Ref<engine::Text> m_AppVersion;
  engine::Ref<engine::Text> m_ResVersion;
  engine::Ref<engine::Text> m_PrivacyPolicyTxt;
  engine::Ref<engine::Text> m_UserUid;
  engine::Ref<engine::Text> m_AccountUid;
  engine::Ref<engine::Text> m_GameTips;
  engine::Ref<engine::Scenode> m_GDPRGO;
  engine::Ref<engine::Scenode> m_GDPRHideGO;
  engine::Ref<engine::Button> m_StartBtn;
  engine::Ref<engine::Scenode> m_sysBtnObj;
  engine::Ref<engine::AudioSource> m_sfxAudioSource;
  engine::Ref<engine::Slider> m_LoadingSlider;
  engine::Ref<engine::Text> m_LoadingProgressTxt;
  engine::Ref<engine::Slider> m_UpdateSlider;
  engine::Ref<engine::Text> m_UpdateProgressTxt;

  std::vector<std::string> m_RandomTips;
  bool m_TipsBuilt = false;
  std::int64_t showIndex = 0;
  std::string m_CurrentTips;
  float m_CurrentTipsTime = 0.0f;
  int m_LanguageId = kDefaultLanguageId;

  std::shared_ptr<LoadingSliderContext> m_LoadingCtx;
  engine::RoutineHandle m_LoadingRoutine;
  std::shared_ptr<UpdateSliderContext> m_UpdateCtx;
  engine::RoutineHandle m_UpdateRoutine;

  std::function<void()> m_GdprAction;
  bool m_GdprListenerAdded = false;
  bool m_ListeningPreloadEnd = false;
  bool m_SetUp = false;
};

// The static facade of the screen for the start-up code and the scripts; every call goes
// through GameLoginPanel::Instance() and does nothing when the screen cannot be made.
class LoginTool {
 public:
  struct StepInfo {
    float target = 0.7f;
    float duration = 2.0f;
    float finishDuration = 0.5f;
  };
  // The standard glide of one start-up step (the scripts read and write it).
  static StepInfo LoadingStepInfo;

  static void ShowLoginPanel(const std::string& uid, const std::string& appVersion, const std::string& resVersion);
  static void CloseLoginPanel();
  static void UpdateLoginGameTips(const std::string& tips);
  static std::string GetPreloadUrlString();
  // Does nothing: the consent view is opened by GdprHelper.
  static void ShowGdprView(std::function<void()> action, const std::string& startTxt, const std::string& infoTxt);
  static void InitLoadingProgress();
  static void SetLoadingProgressTip(int languageId);
  static void SetLoadingProgressTipMsg(const std::string& tip);
  static void SwitchToUpdateProgress();
  static void SwitchToLoadingProgress();
  static void SetLoadingProgressUpdate(int languageId);
  static void UpdateLoadingProgress(float target, float duration, float finishDuration);
  static void QuickFinishLoadingProgress();
  static void ForceFinishLoadingProgress();
  static engine::Routine WaitLoadingProgressFinish();
  static engine::Routine WaitUpdateProgressFinish();
  static engine::Routine WaitingLighting();
  static void UpdateDownloadProgress(const std::string& msg, float progress, bool directUpdate);
  static void ResetDownloadProgress();
};

}  // namespace vg::startup
