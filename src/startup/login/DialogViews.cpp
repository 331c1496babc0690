/*
 * Creates the two dialog views on demand and drives their widgets from a DialogInfo. Instance()
 * returns the cached view or instantiates its template through MakeView; Show then resolves the
 * widgets once, stores the record and fills the labels. Button clicks come back through BindClick
 * to the OnClick handlers, which read the callbacks from the stored record. The login view also
 * keeps an asset handle next to its reference, and both are dropped together in Release.
 */
#include "startup/login/DialogViews.h"

#include <stdexcept>

#include "assets/manager/AssetManager.h"
#include "core/messaging/Messenger.h"
#include "engine/log/Logger.h"
#include "engine/packages/PackageAssets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Button.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/version/CustomErrorCode.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

namespace {

constexpr int kDefaultTitleId = 33620;

// The handle is kept for as long as the view may be needed. If the view's node is destroyed from
// outside, the handle stays and the next Instance() makes a new copy from the template already
// loaded.
struct LoginStatics {
  engine::Ref<LoginDialogController> controller;
  std::shared_ptr<assets::IAssetHandle> loadHandle;
};

LoginStatics& Login() {
  static LoginStatics s;
  return s;
}

engine::Ref<DialogController>& Splash() {
  static engine::Ref<DialogController> s;
  return s;
}

// The copy of a template under "GMLayer" (a scene root when there is none), and its view.
template <class View>
View* MakeView(const engine::ScenodeTemplate& source, const char* name) {
  // Find may come back empty; the copy is then created without a parent.
  engine::Ref<engine::Scenode> layer = engine::Scenode::Find(DialogViewBase::ROOT_OBJ_NAME);
  engine::Ref<engine::Scenode> copy = source.Instantiate(layer.Get());
  if (copy == nullptr) throw std::runtime_error(std::string("the template ") + name + " is not a node");
  View* view = copy->GetComponent<View>();
  if (view == nullptr) {
    // The copy is already in the scene at this point, so it is removed before throwing; otherwise
    // each failed attempt would leave another node behind.
    engine::Object::DestroyImmediate(copy.Get());
    throw std::runtime_error(std::string("the template ") + name + " has no dialog view");
  }
  copy->SetActive(true);
  return view;
}

// A missing node or a node without a Button is skipped, so a template may leave out buttons. The
// listener holds a Ref rather than a bare pointer, and a click arriving after the view is
// destroyed does nothing.
void BindClick(engine::Scenode* button, DialogViewBase* view, void (DialogViewBase::*handler)()) {
  auto* control = button != nullptr ? button->GetComponent<engine::Button>() : nullptr;
  if (control == nullptr) return;
  engine::Ref<DialogViewBase> self(view);
  control->onClick.Add([self, handler] {
    if (self != nullptr) (self.Get()->*handler)();
  });
}

}  // namespace

// Looks the widgets up once. The flag matters because a second pass would add every click listener
// again and run each callback twice. It is set only when a node exists, so an early call can be
// repeated later. Changes to the path fields after this point have no effect.
void DialogViewBase::Resolve() {
  if (m_Resolved || node() == nullptr) return;
  m_Resolved = true;
  auto text = [this](const std::string& path) -> engine::Ref<engine::Text> {
    engine::Scenode* found = node()->FindChild(path);
    return found != nullptr ? engine::Ref<engine::Text>(found->GetComponent<engine::Text>()) : nullptr;
  };
  auto child = [this](const std::string& path) { return engine::Ref<engine::Scenode>(node()->FindChild(path)); };
  m_Title = text(m_TitlePath);
  m_Content = text(m_ContentPath);
  m_ConfirmTxt = text(m_ConfirmTxtPath);
  m_CancelTxt = text(m_CancelTxtPath);
  m_CloseBtn = child(m_CloseBtnPath);
  m_ConfirmBtn = child(m_ConfirmBtnPath);
  m_CancelBtn = child(m_CancelBtnPath);
  BindClick(m_ConfirmBtn.Get(), this, &DialogViewBase::OnClickConfirm);
  BindClick(m_CancelBtn.Get(), this, &DialogViewBase::OnClickCancelBtn);
  BindClick(m_CloseBtn.Get(), this, &DialogViewBase::OnClickClose);
}

void DialogViewBase::Show(const DialogInfo& dialogInfo) {
  Resolve();
  // The view holds a single record, so a new dialog replaces the text and callbacks of the one
  // before. The copy also keeps the callbacks alive after the caller's DialogInfo is gone.
  m_dialogInfo = dialogInfo;
  auto set = [](const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
  };
  set(m_Title, m_dialogInfo.titleTxt.empty() ? DefaultTitle() : m_dialogInfo.titleTxt);
  set(m_Content, m_dialogInfo.contentTxt);
  set(m_ConfirmTxt, m_dialogInfo.confirmTxt);
  set(m_CancelTxt, m_dialogInfo.cancelTxt);
  Show();
}

// Sets the visibility of every button on each call, because the same view is reused and the
// previous dialog may have hidden some of them.
void DialogViewBase::Show() {
  if (node() != nullptr) node()->SetActive(true);
  if (m_CloseBtn != nullptr) m_CloseBtn->SetActive(static_cast<bool>(m_dialogInfo.closeCB));
  if (m_CancelBtn != nullptr) m_CancelBtn->SetActive(!m_dialogInfo.onlyConfirm);
  if (m_ConfirmBtn != nullptr) m_ConfirmBtn->SetActive(true);
}

void DialogViewBase::Hide() {
  if (node() != nullptr) node()->SetActive(false);
}

void DialogViewBase::OnClickConfirm() {
  // The action is copied before it is called: it may show another dialog and so replace
  // m_dialogInfo, which would destroy the function while it is still running.
  if (DialogAction action = m_dialogInfo.confirmCB) action();
  Hide();
}

void DialogViewBase::OnClickClose() {
  if (DialogAction action = m_dialogInfo.closeCB) action();
  Hide();
}

void DialogViewBase::OnClickCancelBtn() {
  if (DialogAction action = m_dialogInfo.cancelCB) action();
  // Sent for every cancel click on either view, whatever dialog is shown, and after the dialog's
  // own cancel action.
  core::Messenger::Broadcast<std::string, std::string, bool>("ON_BTN_RELEASE", "fix_res", CustomErrorCode::FixRes_Close,
                                                             true);
  if (CancelHides()) Hide();
}

// ---- LoginDialogController ----

LoginDialogController* LoginDialogController::Instance() {
  // The fast path also covers a view destroyed from outside, since its Ref then compares equal to
  // null and a new one is made.
  LoginStatics& s = Login();
  if (s.controller != nullptr) return s.controller.Get();
  try {
    if (!s.loadHandle) s.loadHandle = assets::AssetManager::InstantiateAsync(PREFAB_PATH, nullptr);
    if (!s.loadHandle) throw std::runtime_error(std::string("no handle for ") + PREFAB_PATH);
    // Blocks until the asset is loaded, so the caller gets a usable view or null within the same
    // call.
    if (!s.loadHandle->IsDone()) s.loadHandle->WaitForCompletion();
    auto source = s.loadHandle->GetAssetObject().As<engine::ScenodeTemplate>();
    if (source == nullptr) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " did not load");
    s.controller = engine::Ref<LoginDialogController>(MakeView<LoginDialogController>(*source, PREFAB_PATH));
  } catch (const std::exception& error) {
    engine::Debug::LogError(std::string("[LoginDialogController] ") + error.what());
    // Dropping the handle makes the next call start a fresh load instead of meeting the same
    // failed one again.
    if (s.loadHandle) s.loadHandle->Release();
    s.loadHandle.reset();
    s.controller = nullptr;
  }
  return s.controller.Get();
}

// Can be called with no view or no handle. The node is given up before the handle of the template
// it was copied from.
void LoginDialogController::Release() {
  LoginStatics& s = Login();
  if (s.controller != nullptr && s.controller->node() != nullptr) engine::Object::Destroy(s.controller->node());
  s.controller = nullptr;
  if (s.loadHandle) s.loadHandle->Release();
  s.loadHandle.reset();
}

// Only forgets the references: the view's node is not destroyed and Release() is not called on the
// handle.
void LoginDialogController::ResetForTests() { Login() = LoginStatics{}; }

std::string LoginDialogController::DefaultTitle() const {
  return widgets::VgLocalizeUtil::GetLocalizeString(kDefaultTitleId);
}

// ---- DialogController ----

DialogController* DialogController::Instance() {
  // The built-in template comes from Resources::Load, so there is no asset handle to wait for or
  // give back as there is for the login view.
  if (Splash() != nullptr) return Splash().Get();
  try {
    auto source = engine::Resources::Load<engine::ScenodeTemplate>(PREFAB_PATH);
    if (source == nullptr) throw std::runtime_error(std::string("the built-in template ") + PREFAB_PATH + " is missing");
    Splash() = engine::Ref<DialogController>(MakeView<DialogController>(*source, PREFAB_PATH));
  } catch (const std::exception& error) {
    engine::Debug::LogError(std::string("[DialogController] ") + error.what());
    Splash() = nullptr;
  }
  return Splash().Get();
}

void DialogController::Release() {
  if (Splash() != nullptr && Splash()->node() != nullptr) engine::Object::Destroy(Splash()->node());
  Splash() = nullptr;
}

void DialogController::ResetForTests() { Splash() = nullptr; }

// Uses the start-up texts, so the splash dialog has a title even before the main localisation
// tables are loaded.
std::string DialogController::DefaultTitle() const {
  return SimpleLocalizeUtil::Instance().GetLocalizeString(kDefaultTitleId);
}

}  // namespace vg::startup
