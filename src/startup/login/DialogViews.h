#pragma once
// The two views of the start-up dialog: LoginDialogController on the login screen (template
// "login/prefabs/logindialogview.prefab" through the asset manager, texts from the main tables)
// and DialogController of the splash (built-in template "Splash/Prefab/DialogView", default title
// from the start-up texts). Each exists at most once, under the scene object "GMLayer", created
// on first use of Instance(); a failed creation is logged and Instance() answers null until a
// later call succeeds. A destroyed view counts as absent.
//
// Buttons: confirm runs confirmCB and hides; close runs closeCB and hides; cancel runs cancelCB,
// broadcasts "ON_BTN_RELEASE" ("fix_res", "202", true), then the login view hides only when
// closeDialog is set while the splash view always hides. Main thread.

#include <memory>
#include <string>

#include "assets/loader/IAssetHandle.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"
#include "startup/login/DialogInfo.h"

namespace vg::startup {

class DialogViewBase : public engine::Behaviour {
 public:
  static constexpr const char* ROOT_OBJ_NAME = "GMLayer";

  // Paths of the widgets below the view's node.
  std::string m_TitlePath = "Panel/Title";
  std::string m_ContentPath = "Panel/Content";
  std::string m_ConfirmBtnPath = "Panel/ConfirmBtn";
  std::string m_ConfirmTxtPath = "Panel/ConfirmBtn/Label";
  std::string m_CancelBtnPath = "Panel/CancelBtn";
  std::string m_CancelTxtPath = "Panel/CancelBtn/Label";
  std::string m_CloseBtnPath = "Panel/CloseBtn";

  void Show(const DialogInfo& dialogInfo);
  void Show();
  void Hide();
  void OnClickConfirm();
  void OnClickCancelBtn();
  void OnClickClose();

  const DialogInfo& Info() const { return m_dialogInfo; }
  engine::Text* TitleText() const { return m_Title.Get(); }
  engine::Text* ContentText() const { return m_Content.Get(); }
  engine::Text* ConfirmText() const { return m_ConfirmTxt.Get(); }
  engine::Text* CancelText() const { return m_CancelTxt.Get(); }
  engine::Scenode* ConfirmButton() const { return m_ConfirmBtn.Get(); }
  engine::Scenode* CancelButton() const { return m_CancelBtn.Get(); }
  engine::Scenode* CloseButton() const { return m_CloseBtn.Get(); }


 protected:
  virtual std::string DefaultTitle() const = 0;
  virtual bool CancelHides() const = 0;

 protected:
  void Resolve();

 private:

  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::Text> m_Content;
  engine::Ref<engine::Text> m_ConfirmTxt;
  engine::Ref<engine::Text> m_CancelTxt;
  engine::Ref<engine::Scenode> m_CloseBtn;
  engine::Ref<engine::Scenode> m_ConfirmBtn;
  engine::Ref<engine::Scenode> m_CancelBtn;
  DialogInfo m_dialogInfo;
  bool m_Resolved = false;
};

class LoginDialogController final : public DialogViewBase {
 public:
  static constexpr const char* PREFAB_PATH = "login/prefabs/logindialogview.prefab";
  static LoginDialogController* Instance();
  static void Release();
  static void ResetForTests();

 protected:
  std::string DefaultTitle() const override;
  bool CancelHides() const override { return Info().closeDialog; }
};

class DialogController final : public DialogViewBase {
 public:
  static constexpr const char* PREFAB_PATH = "Splash/Prefab/DialogView";
  static DialogController* Instance();
  static void Release();
  static void ResetForTests();

 protected:
  std::string DefaultTitle() const override;
  bool CancelHides() const override { return true; }
};

}  // namespace vg::startup
