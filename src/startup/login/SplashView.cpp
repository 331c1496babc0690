/*
 * Connects the splash screen's buttons to broadcasts and the repair dialog, and holds back a
 * continuation until the consent view is answered where one is needed. SplashView looks up its
 * children and binds their clicks once, through Resolve. GdprHelper reads its flags in Initialize,
 * on which RefreshUserRegion and Show rely; Show can run the continuation at once or park it in
 * luaCallback until EnterLuaLogic takes it.
 */
#include "startup/login/SplashView.h"

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Button.h"
#include "engine/storage/StoredSettings.h"
#include "startup/login/FixResCtrl.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/version/CustomErrorCode.h"

namespace vg::startup {

namespace {

engine::Ref<SplashView>& SplashInstance() {
  static engine::Ref<SplashView> s;
  return s;
}

}  // namespace

SplashView* SplashView::Instance() { return SplashInstance().Get(); }
void SplashView::ResetForTests() { SplashInstance() = nullptr; }

void SplashView::Awake() { SplashInstance() = engine::Ref<SplashView>(this); }

void SplashView::Start() { Resolve(); }

void SplashView::Resolve() {
  // Both Start and HideBtn come here, in either order; without the guard each button would get its
  // handler twice and react twice to one click.
  if (m_Resolved) return;
  m_Resolved = true;
  auto child = [this](const std::string& path) {
    return engine::Ref<engine::Scenode>(node() != nullptr && !path.empty() ? node()->FindChild(path) : nullptr);
  };
  obj_ai_btn = child(obj_ai_btnPath);
  obj_clear_btn = child(obj_clear_btnPath);
  BgObj = child(BgObjPath);
  engine::Ref<SplashView> self(this);
  auto bind = [&self](engine::Scenode* button, void (SplashView::*handler)()) {
    auto* control = button != nullptr ? button->GetComponent<engine::Button>() : nullptr;
    if (control == nullptr) return;
    // self is copied into the handler because the local one ends with Resolve, and it is checked
    // at each click because the view may be gone by then.
    control->onClick.Add([self, handler] {
      if (self != nullptr) (self.Get()->*handler)();
    });
  };
  bind(obj_ai_btn.Get(), &SplashView::OnClickAiHelpBtn);
  bind(obj_clear_btn.Get(), &SplashView::OnClickClearCache);
  bind(child(obj_net_btnPath).Get(), &SplashView::OnClickNetBtn);
}

void SplashView::OnDestroy() {
  FixResCtrl::UnInitialize();
  if (SplashInstance().Get() == this) SplashInstance() = nullptr;
}

void SplashView::OnClickAiHelpBtn() { core::Messenger::Broadcast<int>("ON_TQ_AI_HELP", 0); }
void SplashView::OnClickClearCache() { FixResCtrl::Instance().Show(0); }
void SplashView::OnClickNetBtn() {
  core::Messenger::Broadcast<std::string, std::string>("ON_CHECK_NET_STATUS", std::string(), std::string());
}

void SplashView::HideBtn() {
  Resolve();
  for (const auto* obj : {&obj_ai_btn, &obj_clear_btn, &BgObj}) {
    if (*obj != nullptr) (*obj)->SetActive(false);
  }
}

void SplashView::Hide() {
  if (node() != nullptr) node()->SetActive(false);
}

// ---- GdprHelper ----

void GdprHelper::Initialize() {
  _NeedRequest = engine::StoredSettings::GetInt(GDPR_REQUEST_FLAG, TRUE);
  _isEaaUser = engine::StoredSettings::GetInt(GDPR_IS_EAA_FLAG, FALSE) != 0;
  // Despite its name, the stored flag is TRUE while the view still has to be shown, which is also
  // the default; EnterLuaLogic sets it to FALSE.
  _isNeedShowView = engine::StoredSettings::GetInt(GDPR_ALREADY_SHOW_FLAG, TRUE) == TRUE;
}

void GdprHelper::RefreshUserRegion(int userRegion) {
  if (_NeedRequest != TRUE) return;
  engine::StoredSettings::SetInt(GDPR_REQUEST_FLAG, FALSE);
  engine::StoredSettings::SetInt(GDPR_IS_EAA_FLAG, userRegion);
  _isEaaUser = userRegion != 0;
}

void GdprHelper::Show(std::function<void()> action) {
  if (_isEaaUser && _isNeedShowView) {
    GameLoginPanel* panel = GameLoginPanel::Instance();
    if (panel != nullptr) {
      // Stored before the view opens, because the view's callback takes the continuation from
      // here.
      luaCallback = std::move(action);
      panel->ShowGdprView([] { GdprHelper::Instance().EnterLuaLogic(); });
      core::Messenger::Broadcast<>("ON_SHOW_GDPR_VIEW");
      return;
    }
    // Consent is never taken for granted: without the screen the continuation waits.
    core::GLog::Error("[GdprHelper] the consent view cannot be shown: the login screen is missing");
    return;
  }
  if (action) action();
}

void GdprHelper::EnterLuaLogic() {
  // Moved out and cleared before the call, so the continuation runs once and may itself store a
  // new one without having it erased afterwards.
  std::function<void()> callback = std::move(luaCallback);
  luaCallback = nullptr;
  if (callback) callback();
  // Written after the callback: if that throws, the flag keeps its old value and the view is due
  // again on the next start.
  engine::StoredSettings::SetInt(GDPR_ALREADY_SHOW_FLAG, FALSE);
  core::Messenger::Broadcast<std::string, std::string, bool>("ON_BTN_RELEASE", "gdpr_enter_game", CustomErrorCode::NONE,
                                                             true);
}

}  // namespace vg::startup
