#pragma once
// The splash screen's component (help and clear-cache buttons over a background until the login
// screen takes over) and the consent helper: whether an EEA player must confirm the
// data-protection view before entering the game, kept across runs in the stored settings.

#include <functional>
#include <string>

#include "core/singleton/Singleton.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::startup {

class SplashView final : public engine::Behaviour {
 public:
  std::string m_EntranceId = "E001";
  std::string obj_ai_btnPath = "AiBtn";
  std::string obj_clear_btnPath = "ClearBtn";
  std::string obj_net_btnPath = "NetBtn";
  std::string BgObjPath = "Bg";

  static SplashView* Instance();
  static void ResetForTests();
  void OnClickAiHelpBtn();
  void OnClickClearCache();
  void OnClickNetBtn();
  void HideBtn();
  void Hide();

  void Awake() override;
  // The buttons are bound once the screen's children exist.
  void Start() override;
  void OnDestroy() override;

 private:
  void Resolve();
  bool m_Resolved = false;
  engine::Ref<engine::Scenode> obj_ai_btn;
  engine::Ref<engine::Scenode> obj_clear_btn;
  engine::Ref<engine::Scenode> BgObj;
};

class GdprHelper : public core::Singleton<GdprHelper> {
 public:
  static constexpr const char* GDPR_REQUEST_FLAG = "GDPR_REQUEST_FLAG";
  static constexpr const char* GDPR_IS_EAA_FLAG = "GDPR_IS_EAA_FLAG";
  static constexpr const char* GDPR_ALREADY_SHOW_FLAG = "GDPR_ALREADY_SHOW_FLAG";
  static constexpr int TRUE = 1;
  static constexpr int FALSE = 0;

  void Initialize() override;
  int NeedRequest() const { return _NeedRequest; }
  bool IsEaaUser() const { return _isEaaUser; }
  void RefreshUserRegion(int userRegion);
  void Show(std::function<void()> action);
  void Clear() override {}

 private:
  friend class core::Singleton<GdprHelper>;
  GdprHelper() = default;
  void EnterLuaLogic();

  int _NeedRequest = 1;
  bool _isEaaUser = false;
  bool _isNeedShowView = true;
  std::function<void()> luaCallback;
};

}  // namespace vg::startup
