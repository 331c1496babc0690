/*
 * Runs the login screen: creates the panel from its template, binds its buttons, rotates tips and
 * moves the loading and download bars. Instance() loads, sets up and caches the panel, and the
 * LoginTool functions at the end forward calls to it. Each bar is driven by a routine working on a
 * shared context: the panel's methods change the context and the routine draws from it once per
 * frame. Loading glides towards a target at a speed, while the download bar plays back a queue of
 * reported steps. The wait routines watch the same contexts.
 */
#include "startup/login/GameLoginPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "assets/manager/AssetManager.h"
#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/text/CompositeFormat.h"
#include "core/util/PlatformUtility.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Clock.h"
#include "sdk/hub/DataTrackMgr.h"
#include "startup/login/DialogViews.h"
#include "startup/login/FixResCtrl.h"
#include "startup/login/SimpleAudioManager.h"
#include "startup/login/SplashView.h"
#include "startup/login/SysAnnounceCtrl.h"
#include "startup/version/VersionInfoMgr.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIView.h"
#include "widgets/text/GlyphoraSettings.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

namespace {

constexpr const char* kPreloadEnd = "ON_PRELOAD_END";

// The one live panel and the asset handle it came from. Close and a failed Instance() clear both,
// while a panel destroyed in another way leaves its handle here for the next Instance() to
// release.
struct Statics {
  engine::Ref<GameLoginPanel> instance;
  std::shared_ptr<assets::IAssetHandle> handle;
};

Statics& S() {
  static Statics s;
  return s;
}

std::string Text(int id) { return widgets::VgLocalizeUtil::GetLocalizeString(id); }

// An empty path, a missing node or a missing component gives a null Ref. The callers test for
// null, so a template may lack widgets without breaking the panel.
template <class T>
engine::Ref<T> FindWidget(engine::Scenode* root, const std::string& path) {
  if (root == nullptr || path.empty()) return nullptr;
  engine::Scenode* found = root->FindChild(path);
  return found == nullptr ? nullptr : engine::Ref<T>(found->GetComponent<T>());
}

engine::Ref<engine::Scenode> FindNode(engine::Scenode* root, const std::string& path) {
  if (root == nullptr || path.empty()) return nullptr;
  return engine::Ref<engine::Scenode>(root->FindChild(path));
}

void SetActive(const engine::Ref<engine::Scenode>& node, bool active) {
  if (node != nullptr) node->SetActive(active);
}

void SetActive(engine::Component* component, bool active) {
  if (component != nullptr && component->node() != nullptr) component->node()->SetActive(active);
}

// The screen goes on its layer of the UI root when one is registered; before the root exists
// (the start-up's first screens) it shows where it is.
void OpenOnRoot(ui::UIView& view) {
  if (ui::UIManager::root() != nullptr) {
    view.Open();
  } else {
    view.Show(true);
  }
}

void CloseOnRoot(ui::UIView& view) {
  if (ui::UIManager::root() != nullptr) {
    view.Close();
  } else {
    view.Hide(true);
  }
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (label != nullptr) label->SetText(std::move(text));
}

}  // namespace

// Returns the panel only if it already exists, unlike Instance(), which creates it.
GameLoginPanel* GameLoginPanel::Current() { return S().instance.Get(); }

// Forgets the references without closing the panel, and also puts the shared LoadingStepInfo back
// to its defaults.
void GameLoginPanel::ResetForTests() {
  S() = Statics{};
  LoginTool::LoadingStepInfo = LoginTool::StepInfo{};
}

GameLoginPanel* GameLoginPanel::Instance() {
  if (S().instance != nullptr) return S().instance.Get();
  try {
    widgets::GlyphoraSettings::LoadSettings();
    // A handle can be left over from a panel that was destroyed without Close; it is released
    // before a new one takes its place.
    if (S().handle) {
      S().handle->Release();
      S().handle.reset();
    }
    S().handle = assets::AssetManager::InstantiateAsync(kPrefab, nullptr);
    if (!S().handle) throw std::runtime_error(std::string("no handle for ") + kPrefab);
    // Blocks until the template is loaded, so Instance() either returns a finished panel or null.
    if (!S().handle->IsDone()) S().handle->WaitForCompletion();
    engine::Ref<engine::Scenode> node = S().handle->GetScenode();
    if (node == nullptr) throw std::runtime_error(std::string("the template ") + kPrefab + " did not load");
    // Opening comes before the parent check that follows: a screen placed under a layer has a
    // parent by then, and only a screen still at the scene root is kept through scene loads.
    if (auto* view = node->GetComponent<ui::UIView>()) OpenOnRoot(*view);
    // The screen stays up through the start-up's scene loads until it is closed.
    if (node->parent() == nullptr) node->DontDestroyOnLoad();
    auto* panel = node->GetComponent<GameLoginPanel>();
    if (panel == nullptr) {
      engine::Object::DestroyImmediate(node.Get());
      throw std::runtime_error(std::string("the template ") + kPrefab + " has no GameLoginPanel");
    }
    panel->Setup();
    // Stored only after Setup has succeeded. Code running inside Setup must not call Instance(),
    // which would not find this panel yet and would start building a second one.
    S().instance = engine::Ref<GameLoginPanel>(panel);
    if (SplashView* splash = SplashView::Instance()) splash->HideBtn();
    core::GLog::Info("[GameLoginPanel] Instance finished!");
  } catch (const std::exception& error) {
    engine::Debug::LogError(std::string("[GameLoginPanel] Instance failed: ") + error.what());
    // Leaves both statics empty, so the next call tries the whole creation again.
    if (S().handle) S().handle->Release();
    S().handle.reset();
    S().instance = nullptr;
  }
  return S().instance.Get();
}

// Called by Instance() and again by Start, whichever comes first. The guard keeps each button from
// getting its listener twice, which would run the handler twice per click.
void GameLoginPanel::Setup() {
  if (m_SetUp) return;
  m_SetUp = true;
  ResolveWidgets();
  BindButton(m_sysBtnObjPath, &GameLoginPanel::OnSysAnnounceClick);
  BindButton(m_RepairBtnPath, &GameLoginPanel::OnFixResClick);
  BindButton(m_HelpBtnPath, &GameLoginPanel::OnHelpClickMember);
  BindButton(m_PrivacyBtnPath, &GameLoginPanel::OnPrivacyClick);
  BindButton(m_NetBtnPath, &GameLoginPanel::OnNetCheckClick);
}

// Reads the path fields once, during Setup. The Refs stay null for widgets that are not found.
void GameLoginPanel::ResolveWidgets() {
  engine::Scenode* root = node();
  m_AppVersion = FindWidget<engine::Text>(root, m_AppVersionPath);
  m_ResVersion = FindWidget<engine::Text>(root, m_ResVersionPath);
  m_PrivacyPolicyTxt = FindWidget<engine::Text>(root, m_PrivacyPolicyTxtPath);
  m_UserUid = FindWidget<engine::Text>(root, m_UserUidPath);
  m_AccountUid = FindWidget<engine::Text>(root, m_AccountUidPath);
  m_GameTips = FindWidget<engine::Text>(root, m_GameTipsPath);
  m_GDPRGO = FindNode(root, m_GDPRGOPath);
  m_GDPRHideGO = FindNode(root, m_GDPRHideGOPath);
  m_StartBtn = FindWidget<engine::Button>(root, m_StartBtnPath);
  m_sysBtnObj = FindNode(root, m_sysBtnObjPath);
  m_sfxAudioSource = FindWidget<engine::AudioSource>(root, m_sfxAudioSourcePath);
  m_LoadingSlider = FindWidget<engine::Slider>(root, m_LoadingSliderPath);
  m_LoadingProgressTxt = FindWidget<engine::Text>(root, m_LoadingProgressTxtPath);
  m_UpdateSlider = FindWidget<engine::Slider>(root, m_UpdateSliderPath);
  m_UpdateProgressTxt = FindWidget<engine::Text>(root, m_UpdateProgressTxtPath);
}

void GameLoginPanel::BindButton(const std::string& path, void (GameLoginPanel::*handler)()) {
  engine::Ref<engine::Button> button = FindWidget<engine::Button>(node(), path);
  if (button == nullptr) return;
  // The listener keeps a Ref, not the bare this pointer, so a click after the panel is destroyed
  // is ignored.
  engine::Ref<GameLoginPanel> self(this);
  button->onClick.Add([self, handler] {
    if (self != nullptr) (self.Get()->*handler)();
  });
}

void GameLoginPanel::Start() {
  // Covers a panel that was placed in a scene instead of being made by Instance(); otherwise the
  // guard makes it a no-op.
  Setup();
  UpdateResVersion(VersionInfoMgr::Version(), VersionInfoMgr::ResVersion());
  SetText(m_PrivacyPolicyTxt, Text(33618));
  // The flag pairs this registration with the removal in OnDestroy, so the listener is added once
  // and removed only if it was added.
  if (!m_ListeningPreloadEnd) {
    core::Messenger::AddListener<>(kPreloadEnd, core::MessengerCallback<>::Bind(*this, &GameLoginPanel::OnPreloadEnd));
    m_ListeningPreloadEnd = true;
  }
  if (!m_TipsBuilt) {
    m_TipsBuilt = true;
    // The tips are localised once here and kept as text; a later change of language does not reach
    // them.
    for (int id : tipIds) m_RandomTips.push_back(Text(id));
  }
  SwitchToLoadingProgress();
  if (m_sfxAudioSource != nullptr) {
    if (SimpleAudioManager* audio = SimpleAudioManager::Instance()) m_sfxAudioSource->SetVolume(audio->GetSFXVolume());
  }
}

// Shows the next tip when none is showing or when the current one has had its time. The timer also
// runs while there are no tips, so the first check does not depend on it.
void GameLoginPanel::Update() {
  m_CurrentTipsTime += engine::Time::deltaTime();
  if (m_RandomTips.empty()) return;
  if (m_CurrentTips.empty() || m_CurrentTipsTime >= m_RandomTipsTime) {
    // The index keeps growing and is wrapped by the remainder: with 5 tips, showIndex 7 picks
    // entry 2.
    const std::string& tip = m_RandomTips[static_cast<std::size_t>(showIndex % static_cast<std::int64_t>(m_RandomTips.size()))];
    ++showIndex;
    SetText(m_GameTips, tip);
    m_CurrentTips = tip;
    m_CurrentTipsTime = 0.0f;
  }
}

void GameLoginPanel::OnDestroy() {
  core::GLog::Debug("[GameLoginPanel] destroyed");
  if (m_ListeningPreloadEnd) {
    m_ListeningPreloadEnd = false;
    try {
      // Bind is given the same object and method as in Start, so that the bus can match the
      // registered callback.
      core::Messenger::RemoveListener<>(kPreloadEnd, core::MessengerCallback<>::Bind(*this, &GameLoginPanel::OnPreloadEnd));
    } catch (const core::Messenger::ListenerException&) {
      // the bus was cleared already
    }
  }
  // Clears the static only if it still refers to this panel, because a newer panel may have taken
  // its place by the time this one is destroyed.
  if (S().instance.Get() == this) S().instance = nullptr;
  FixResCtrl::UnInitialize();
}

// The login dialog view is given up once preloading ends. A dialog shown later creates it again
// through LoginDialogController::Instance().
void GameLoginPanel::OnPreloadEnd() { LoginDialogController::Release(); }

void GameLoginPanel::ShowLogin(const std::string& uid, const std::string& appVersion, const std::string& resVersion) {
  if (!uid.empty()) {
    const std::size_t cut = uid.find('\n');
    // Accepts exactly one line break, with the account part before it and the user part after it:
    // "12\n34" puts 12 in the account label and 34 in the user label. With no break or with more
    // than one, both labels keep their text.
    if (cut != std::string::npos && uid.find('\n', cut + 1) == std::string::npos) {
      SetText(m_AccountUid, uid.substr(0, cut));
      SetText(m_UserUid, uid.substr(cut + 1));
    }
  }
  UpdateResVersion(appVersion, resVersion);
}

void GameLoginPanel::UpdateResVersion(const std::string& appVersion, const std::string& resVersion) {
  SetText(m_AppVersion, "app v" + appVersion);
  SetText(m_ResVersion, "res v" + resVersion);
}

// Restarting the timer gives this text the full display time before the rotation replaces it. An
// empty text is replaced on the next Update.
void GameLoginPanel::UpdateGameTips(const std::string& tips) {
  SetText(m_GameTips, tips);
  m_CurrentTips = tips;
  m_CurrentTipsTime = 0.0f;
}

void GameLoginPanel::Close() {
  if (auto* view = GetComponent<ui::UIView>()) CloseOnRoot(*view);
  // Cleared before the node is destroyed, so an Instance() call from here on builds a new panel
  // instead of returning the closing one.
  if (S().instance.Get() == this) S().instance = nullptr;
  // The handle is moved out of the statics and released last, after the node made from it has been
  // given up for destruction.
  std::shared_ptr<assets::IAssetHandle> handle = std::move(S().handle);
  S().handle.reset();
  if (node() != nullptr) engine::Object::Destroy(node());
  if (handle) handle->Release();
}

// Only code 1 shows the announcement button; every other value hides it.
void GameLoginPanel::SetSynBtnVisible(int code) { SetActive(m_sysBtnObj, code == 1); }

engine::Routine GameLoginPanel::WaitingLighting() { co_await engine::WaitForSeconds{m_DelayTime}; }

void GameLoginPanel::ShowGdprView(std::function<void()> action) {
  SetActive(m_GDPRGO, true);
  SetActive(m_GDPRHideGO, false);
  // Stored before the early return below, so a repeated show replaces the action even though the
  // listener is already in place. Without a start button the action is kept but no click can run
  // it.
  m_GdprAction = std::move(action);
  if (m_StartBtn == nullptr || m_GdprListenerAdded) return;
  // One listener for every show: the latest action runs once per click.
  m_GdprListenerAdded = true;
  engine::Ref<GameLoginPanel> self(this);
  m_StartBtn->onClick.Add([self] {
    if (self == nullptr) return;
    GameLoginPanel& panel = *self.Get();
    SetActive(panel.m_GDPRGO, false);
    SetActive(panel.m_GDPRHideGO, true);
    if (panel.m_GdprAction) {
      // Runs a copy, because the action may call ShowGdprView again and replace m_GdprAction while
      // it is executing.
      std::function<void()> action = panel.m_GdprAction;
      action();
    }
  });
}

// Only one of the two bars is visible at a time; SwitchToUpdateProgress is the reverse. Neither
// touches the routines, so a hidden bar goes on advancing.
void GameLoginPanel::SwitchToLoadingProgress() {
  SetActive(m_LoadingSlider.Get(), true);
  SetActive(m_UpdateSlider.Get(), false);
}

void GameLoginPanel::SwitchToUpdateProgress() {
  SetActive(m_LoadingSlider.Get(), false);
  SetActive(m_UpdateSlider.Get(), true);
}

// With a glide in place only its context changes, and the new text appears together with the
// percentage at the next drawn step; a paused glide shows it after resuming. Before the first
// glide the label is written directly. m_LanguageId is updated in both cases because the next
// glide starts from it.
void GameLoginPanel::SetLoadingProgressTip(int languageId) {
  m_LanguageId = languageId;
  if (m_LoadingCtx) {
    m_LoadingCtx->LanguageId = languageId;
  } else {
    SetText(m_LoadingProgressTxt, Text(languageId));
  }
}

// Writes the label directly, so a running glide overwrites this text with its own at its next
// step.
void GameLoginPanel::SetLoadingProgressTip(const std::string& msg) { SetText(m_LoadingProgressTxt, msg); }

void GameLoginPanel::ShowLoadingStep(LoadingSliderContext& ctx) {
  if (ctx.Slider != nullptr) ctx.Slider->SetValue(ctx.Progress);
  // Rounds up, so 0.301 shows 31%. The small subtraction absorbs float error: 0.3f is slightly
  // above 0.3 and gives about 30.000001, which would otherwise be shown as 31% instead of 30%.
  const int percent = static_cast<int>(std::ceil(static_cast<double>(ctx.Progress) * 100.0 - 1e-4));
  SetText(ctx.ProgressTxt, core::FormatText("{0}{1}%", Text(ctx.LanguageId), percent));
}

// Starts a new glide from wherever the slider stands now, so consecutive targets join without a
// jump back. Each glide gets its own context, and the routine holds a share of it.
void GameLoginPanel::UpdateLoadingProgress(float targetProgress, float duration, float finishDuration) {
  auto ctx = std::make_shared<LoadingSliderContext>();
  ctx->Slider = m_LoadingSlider;
  ctx->ProgressTxt = m_LoadingProgressTxt;
  ctx->TargetProgress = targetProgress;
  ctx->Duration = duration;
  ctx->FinishDuration = finishDuration;
  ctx->LanguageId = m_LanguageId;
  ctx->Progress = m_LoadingSlider != nullptr ? m_LoadingSlider->value() : 0.0f;
  // From 0.2 to 0.8 in 3 seconds this gives 0.2 per second. A duration of zero or less gives speed
  // 0, which RunLoading takes as a jump to the target.
  ctx->Speed = duration > 0 ? (targetProgress - ctx->Progress) / duration : 0.0f;
  core::GLog::DebugFormat("[GameLoginPanel] LoadingSliderContext From {0} to {1} with speed {2}", ctx->Progress,
                          targetProgress, ctx->Speed);
  // The old routine is stopped before the new one starts; otherwise both would write to the same
  // slider and label.
  if (m_LoadingRoutine.IsRunning()) StopRoutine(m_LoadingRoutine);
  m_LoadingCtx = ctx;
  m_LoadingRoutine = StartRoutine(RunLoading(ctx));
}

// Advances the glide once per frame. While paused it keeps waking but neither moves nor draws, so
// resuming continues from the same value with no catching up for the time spent paused.
engine::Routine GameLoginPanel::RunLoading(std::shared_ptr<LoadingSliderContext> ctx) {
  while (!ctx->Finished) {
    if (!ctx->Paused) {
      // A glide without time reaches its target on its first step.
      const bool instant = ctx->Duration <= 0.0f && ctx->Speed == 0.0f;
      ctx->Progress += ctx->Speed * engine::Time::deltaTime();
      // The value is set to the target exactly, so a long frame cannot push the bar past it.
      if (instant || ctx->Progress >= ctx->TargetProgress) {
        ctx->Progress = ctx->TargetProgress;
        ctx->Finished = true;
      }
      ShowLoadingStep(*ctx);
    }
    // Leaves before the wait, so the routine ends in the same frame in which the target is drawn.
    if (ctx->Finished) break;
    co_await engine::NextFrame{};
  }
}

// Speeds up the running glide without ending it; RunLoading picks up the new speed at its next
// step. A paused glide stays paused. Without a glide, or after it has finished, nothing happens.
void GameLoginPanel::QuickFinishLoadingProgress() {
  if (!m_LoadingCtx || m_LoadingCtx->Finished) return;
  LoadingSliderContext& ctx = *m_LoadingCtx;
  if (ctx.FinishDuration > 0) {
    // The remaining distance is spread over the finish time: from 0.4 to 0.9 in 0.5 seconds gives
    // 1.0 per second.
    ctx.Speed = (ctx.TargetProgress - ctx.Progress) / ctx.FinishDuration;
  } else {
    // Duration and speed must both be zero, since that pair is what RunLoading tests to jump to
    // the target on its next unpaused step.
    ctx.Duration = 0.0f;
    ctx.Speed = 0.0f;
  }
  core::GLog::DebugFormat("[GameLoginPanel] ChangeSpeed: {0}", ctx.Speed);
}

// Draws the target at once, even while paused. Finished is set by hand because the stopped routine
// can no longer do it, and WaitLoadingProgressFinish waits for that flag.
void GameLoginPanel::ForceFinishLoadingProgress() {
  if (!m_LoadingCtx) return;
  m_LoadingCtx->Progress = m_LoadingCtx->TargetProgress;
  ShowLoadingStep(*m_LoadingCtx);
  m_LoadingCtx->Finished = true;
  if (m_LoadingRoutine.IsRunning()) StopRoutine(m_LoadingRoutine);
}

// The pause is kept in the glide's context. Without a context the call is dropped and not
// remembered for a later glide.
void GameLoginPanel::PausedLoadingProgress(bool paused) {
  if (m_LoadingCtx) m_LoadingCtx->Paused = paused;
}

engine::Routine GameLoginPanel::WaitLoadingProgressFinish() {
  // Keeps its own share of the context, so the condition does not depend on the panel's member
  // while it waits. With no glide started there is nothing to wait for and the routine ends at
  // once.
  std::shared_ptr<LoadingSliderContext> ctx = m_LoadingCtx;
  if (!ctx) co_return;
  engine::WaitUntil finished{[ctx] { return ctx->Finished; }};
  co_await finished;
}

// Only queues the step; RunUpdate draws it. The context is made on the first report and then
// reused, and the routine is started again whenever it is not running.
void GameLoginPanel::UpdateDownloadProgress(const std::string& msg, float progress, bool /*directUpdate*/) {
  if (!m_UpdateCtx) {
    m_UpdateCtx = std::make_shared<UpdateSliderContext>();
    m_UpdateCtx->Slider = m_UpdateSlider;
    m_UpdateCtx->ProgressTxt = m_UpdateProgressTxt;
  }
  m_UpdateCtx->ProgressQueue.emplace_back(msg, progress);
  m_UpdateCtx->LatestProgress = progress;
  if (!m_UpdateRoutine.IsRunning()) m_UpdateRoutine = StartRoutine(RunUpdate(m_UpdateCtx));
}

// Plays back at most one visible step per frame, so a burst of reports moves the bar over several
// frames. It has no end of its own and runs until ResetDownloadProgress stops it.
engine::Routine GameLoginPanel::RunUpdate(std::shared_ptr<UpdateSliderContext> ctx) {
  for (;;) {
    while (!ctx->ProgressQueue.empty()) {
      std::pair<std::string, float> step = std::move(ctx->ProgressQueue.front());
      ctx->ProgressQueue.pop_front();
      // Steps that advance by less than MinStep are dropped together with their message, except a
      // full value that is last in the queue, so the bar can always reach its end. If MinStep were
      // 0.01 and the bar stood at 0.50, then 0.505 would be skipped and 0.52 shown. The tolerance
      // keeps float error from rejecting a step of exactly MinStep.
      const bool qualifies = step.second - ctx->Progress >= ctx->MinStep - 1e-6f ||
                             (step.second >= 1.0f && ctx->ProgressQueue.empty());
      if (!qualifies) continue;
      // Never shows more than the most recent report, even when an older queued step was higher.
      ctx->Progress = std::min(step.second, ctx->LatestProgress);
      if (ctx->Slider != nullptr) ctx->Slider->SetValue(ctx->Progress);
      SetText(ctx->ProgressTxt, step.first);
      break;
    }
    co_await engine::NextFrame{};
  }
}

void GameLoginPanel::ResetDownloadProgress() {
  // The routine is stopped first so that it cannot draw over the cleared bar. The context is kept,
  // and the next UpdateDownloadProgress starts a new routine on it.
  if (m_UpdateRoutine.IsRunning()) StopRoutine(m_UpdateRoutine);
  m_UpdateRoutine = {};
  if (!m_UpdateCtx) return;
  m_UpdateCtx->Progress = 0.0f;
  if (m_UpdateCtx->Slider != nullptr) m_UpdateCtx->Slider->SetValue(0.0f);
  SetText(m_UpdateCtx->ProgressTxt, "");
}

// Waits in two stages: until the queued steps are taken, then until the bar is full or one second
// has passed. Without a context it ends at once.
engine::Routine GameLoginPanel::WaitUpdateProgressFinish() {
  std::shared_ptr<UpdateSliderContext> ctx = m_UpdateCtx;
  if (!ctx) co_return;
  engine::WaitUntil drained{[ctx] { return ctx->ProgressQueue.empty(); }};
  co_await drained;
  // The limit is measured in real time from the moment the queue is empty. A download whose last
  // shown step is 0.8 holds the caller for about one second instead of forever.
  const double noted = engine::Time::realtimeSinceStartupAsDouble();
  engine::WaitUntil caughtUp{[ctx, noted] {
    return ctx->Progress >= 1.0f || engine::Time::realtimeSinceStartupAsDouble() - noted >= 1.0;
  }};
  co_await caughtUp;
  // One more frame, so the last value drawn can be seen before the caller moves on.
  co_await engine::NextFrame{};
}

void GameLoginPanel::OnSysAnnounceClick() { SysAnnounceCtrl::Instance().Show(); }

// Passing 0 selects the default body text of the repair dialog.
void GameLoginPanel::OnFixResClick() { FixResCtrl::Instance().Show(0); }

// Needs no panel, which lets the start-up error dialogs use it for their help button as well.
void GameLoginPanel::OnHelpClick() { core::Messenger::Broadcast<int>("ON_TQ_AI_HELP", 0); }

void GameLoginPanel::OnPrivacyClick() {
  engine::Application::OpenURL(privacy_url);
  sdk::DataTrackMgr::TrackBtn("privacy_popup");
}

void GameLoginPanel::OnNetCheckClick() {
  core::Messenger::Broadcast<std::string, std::string>("ON_CHECK_NET_STATUS", std::string(), std::string());
}

// ---- LoginTool ----

LoginTool::StepInfo LoginTool::LoadingStepInfo;

namespace {

// Goes through Instance(), so the first LoginTool call of this kind creates the panel. When
// creation fails the call is skipped and the next one tries again.
template <class F>
void WithPanel(F&& call) {
  if (GameLoginPanel* panel = GameLoginPanel::Instance()) call(*panel);
}

}  // namespace

void LoginTool::ShowLoginPanel(const std::string& uid, const std::string& appVersion, const std::string& resVersion) {
  WithPanel([&](GameLoginPanel& p) { p.ShowLogin(uid, appVersion, resVersion); });
}
void LoginTool::CloseLoginPanel() {
  WithPanel([](GameLoginPanel& p) { p.Close(); });
}
void LoginTool::UpdateLoginGameTips(const std::string& tips) {
  WithPanel([&](GameLoginPanel& p) { p.UpdateGameTips(tips); });
}
void LoginTool::ShowGdprView(std::function<void()>, const std::string&, const std::string&) {}
void LoginTool::InitLoadingProgress() { SetLoadingProgressTip(33611); }
void LoginTool::SetLoadingProgressTip(int languageId) {
  WithPanel([&](GameLoginPanel& p) { p.SetLoadingProgressTip(languageId); });
}
void LoginTool::SetLoadingProgressTipMsg(const std::string& tip) {
  WithPanel([&](GameLoginPanel& p) { p.SetLoadingProgressTip(tip); });
}
void LoginTool::SwitchToUpdateProgress() {
  WithPanel([](GameLoginPanel& p) { p.SwitchToUpdateProgress(); });
}
void LoginTool::SwitchToLoadingProgress() {
  WithPanel([](GameLoginPanel& p) { p.SwitchToLoadingProgress(); });
}
// Starts the next loading step from LoadingStepInfo, which the caller fills in beforehand. The tip
// is set before the glide because UpdateLoadingProgress copies the panel's language id into the
// new context. A languageId of 0 keeps the current text.
void LoginTool::SetLoadingProgressUpdate(int languageId) {
  WithPanel([&](GameLoginPanel& p) {
    p.SwitchToLoadingProgress();
    if (languageId != 0) p.SetLoadingProgressTip(languageId);
    p.UpdateLoadingProgress(LoadingStepInfo.target, LoadingStepInfo.duration, LoadingStepInfo.finishDuration);
  });
}
void LoginTool::UpdateLoadingProgress(float target, float duration, float finishDuration) {
  WithPanel([&](GameLoginPanel& p) { p.UpdateLoadingProgress(target, duration, finishDuration); });
}
void LoginTool::QuickFinishLoadingProgress() {
  WithPanel([](GameLoginPanel& p) { p.QuickFinishLoadingProgress(); });
}
void LoginTool::ForceFinishLoadingProgress() {
  WithPanel([](GameLoginPanel& p) { p.ForceFinishLoadingProgress(); });
}
engine::Routine LoginTool::WaitLoadingProgressFinish() {
  // The three waiting routines end at once when no panel can be made, so a caller is not held up
  // by a missing screen.
  engine::Ref<GameLoginPanel> panel(GameLoginPanel::Instance());
  if (panel == nullptr) co_return;
  co_await panel->WaitLoadingProgressFinish();
}
engine::Routine LoginTool::WaitUpdateProgressFinish() {
  engine::Ref<GameLoginPanel> panel(GameLoginPanel::Instance());
  if (panel == nullptr) co_return;
  co_await panel->WaitUpdateProgressFinish();
}
engine::Routine LoginTool::WaitingLighting() {
  engine::Ref<GameLoginPanel> panel(GameLoginPanel::Instance());
  if (panel == nullptr) co_return;
  co_await panel->WaitingLighting();
}
void LoginTool::UpdateDownloadProgress(const std::string& msg, float progress, bool directUpdate) {
  WithPanel([&](GameLoginPanel& p) { p.UpdateDownloadProgress(msg, progress, directUpdate); });
}
void LoginTool::ResetDownloadProgress() {
  WithPanel([](GameLoginPanel& p) { p.ResetDownloadProgress(); });
}

std::string LoginTool::GetPreloadUrlString() {
  const core::BuiltinConfig& config = core::BuiltinConfig::Instance();
  std::string platform = core::PlatformUtility::GetPlatformName();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : platform) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Seconds from 0001-01-01 00:00 to now, local time: the Unix epoch is 62135596800 s after it.
  const engine::Clock& clock = engine::CurrentClock();
  const double unixSeconds = static_cast<double>(clock.UnixMicros()) / 1e6;
  // At Unix time 0 with an offset of 3600 seconds the result is 62135600400. The offset is asked
  // for the current moment, so a daylight saving change is followed.
  const double local = unixSeconds + clock.LocalOffsetSeconds(clock.UnixMicros() / 1000000) + 62135596800.0;
  try {
    // The template's placeholders follow this order: {0} channel, {1} platform in lower case, {2}
    // application version, {3} resource version, {4} stored player uid, empty if none is stored,
    // {5} local seconds. Reordering the arguments would change the meaning of configured
    // addresses.
    return core::FormatText(config.PreloadUrl(), config.Channel(), platform, VersionInfoMgr::Version(),
                            VersionInfoMgr::ResVersion(), engine::StoredSettings::GetString("player_uid", ""), local);
  } catch (const core::FormatError& error) {
    core::GLog::Error(std::string("[LoginTool] preload url format error: ") + error.what());
    // The caller still gets a string: the configured template with its placeholders left unfilled.
    return config.PreloadUrl();
  }
}

}  // namespace vg::startup
